/*
 * Builds an application, a journaled container and a controller over it, in that order, and takes
 * them down from the other end: controller, elements, container, application. The check for live
 * objects comes last, when the fixture has let go of all of them.
 */
#include "CoreControllerFixture.h"

#include "KelMetaClass.h"

void CoreControllerFixture::SetUp() {
  application = std::make_unique<KelApplication>();
  container = CoreTestContainer::Make(&journal);
  MakeController();
  // Setting up may leave entries, such as the container's SetController, so each test starts with
  // an empty journal.
  journal.clear();
}

void CoreControllerFixture::MakeController(KelCommand* father) {
  KelINavigContainer_var handle(container);
  controller = KelMake<KelNavigController>(handle, father);
}

void CoreControllerFixture::DestroyController() { controller = nullptr; }

void CoreControllerFixture::TearDown() {
  DestroyController();
  elements.clear();
  // Make left the creation's reference with the fixture, which gives it back by hand.
  if (container) container->Release();
  container = nullptr;
  application.reset();
  EXPECT_TRUE(KelLiveObjectClasses().empty()) << KelLiveObjectReport();
}

CoreTestElement* CoreControllerFixture::AddRegisteredElement(const KitModelObject_var& model, const std::string& name,
                                                             KelNavigInstance** instance) {
  CoreTestElement* element = CoreTestElement::Make(&journal, name);
  elements.push_back(KelBaseUnknown_var::Adopt(element));
  auto* made = new KelNavigInstance(KelBaseUnknown_var(model), nullptr);
  element->SetInstance(made);
  element->SetController(controller);
  controller->AddElement(made, KelBaseUnknown_var(element), 0);  // the instance's count goes to the controller
  if (instance) *instance = made;
  return element;
}
