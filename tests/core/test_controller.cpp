// The controller's construction, registries, modes, view callbacks and selection sets.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "CoreControllerFixture.h"
#include "KelCallbackManager.h"
#include "KelCommand.h"
#include "KelINavigateObject2.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstancePrivateData.h"
#include "KelNavigSONotification.h"
#include "arx_cst.h"

namespace {

using ControllerTest = CoreControllerFixture;

// The parts of an element a caller may hand over: the answering extension, its main object or a
// TIE on it.
struct Way {
  const char* name;
  KelBaseUnknown_var (*handOver)(CoreTestElement*);
};
const Way kWays[] = {
    {"extension", [](CoreTestElement* e) { return KelBaseUnknown_var(e); }},
    {"main object", [](CoreTestElement* e) { return KelBaseUnknown_var(e->GetImpl(0)); }},
    {"tie", [](CoreTestElement* e) { return KelBaseUnknown_var(KelINavigElement_var(e)); }},
};

TEST_F(ControllerTest, NumbersGrowAndTheGlobalListGoesWithTheLastController) {
  const unsigned int first = controller->GetId();
  auto* second = new KelNavigController(KelINavigContainer_var(), nullptr);
  EXPECT_EQ(second->GetId(), first + 1);
  ASSERT_NE(KelNavigController::GetControllerList(), nullptr);
  EXPECT_EQ(KelNavigController::GetControllerList()->Size(), 2);
  EXPECT_EQ((*KelNavigController::GetControllerList())[1], controller.get());
  DestroyController();
  EXPECT_EQ(KelNavigController::GetControllerList()->Size(), 1);
  second->Release();
  EXPECT_EQ(KelNavigController::GetControllerList(), nullptr);
  MakeController();  // numbers are never given again; a new list is made
  EXPECT_EQ(controller->GetId(), first + 2);
  EXPECT_EQ(KelNavigController::GetControllerList()->Size(), 1);
}

TEST_F(ControllerTest, ConstructionAttachesTheContainerAndSubscribesToTheEndOfTransaction) {
  DestroyController();
  journal.clear();
  EXPECT_EQ(application->GetNbSubscriptions(1), 0);
  static const GUID kOtherNavigation = {0x1234, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  container->navigateIID = &kOtherNavigation;
  MakeController();
  EXPECT_EQ(journal, CoreJournal{"container:SetController"});
  EXPECT_EQ(application->GetNbSubscriptions(1), 1);
  ASSERT_NE(controller->GetNavigateIID(), nullptr);
  EXPECT_EQ(*controller->GetNavigateIID(), kOtherNavigation);
  static const GUID kLater = {0x9999, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  controller->SetNavigateIID(kLater);  // set at most once
  EXPECT_EQ(*controller->GetNavigateIID(), kOtherNavigation);
  EXPECT_EQ(controller->GetContainer()->GetImpl(1), container);
  journal.clear();
  DestroyController();
  EXPECT_EQ(application->GetNbSubscriptions(1), 0);
  // The last thing the controller does with its container: tell it that it lets it go.
  EXPECT_EQ(journal, CoreJournal{"container:Dispose(0)"});
}

TEST_F(ControllerTest, TheNavigateIdentifierNamesTheNavigationOfTheTreesObjects) {
  CoreBindAlternateNavigation();
  DestroyController();
  container->navigateIID = &IID_CoreAlternateNavigation;
  MakeController();
  KelNavigInstance* instance = nullptr;
  AddRegisteredElement(KitModelObject::New({"own"}), "n", &instance);
  std::unique_ptr<KelListValKelUnicodeString> through(instance->GetInformation(controller->GetNavigateIID()));
  ASSERT_NE(through, nullptr);
  EXPECT_EQ(*through, KelListValKelUnicodeString(std::vector<KelUnicodeString>{"ALT"}.data(), 1));
  std::unique_ptr<KelListValKelUnicodeString> own(instance->GetInformation(nullptr));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->Size(), 1);
  EXPECT_EQ((*own)[1], "own");
}

TEST_F(ControllerTest, WithoutApplicationNoSubscriptionIsMade) {
  DestroyController();
  application.reset();
  MakeController();  // must not crash without the application's main object
  EXPECT_EQ(KelApplication::MainApplication(), nullptr);
}

TEST_F(ControllerTest, ModesKeepWhatTheyAreGiven) {
  EXPECT_EQ(controller->GetDepth(), 1);
  EXPECT_EQ(controller->GetFixDepthMode(), 0);
  EXPECT_EQ(controller->GetDereferenceMode(), 1);
  EXPECT_EQ(controller->GetExtensionMode(), 0);
  EXPECT_EQ(controller->GetOrderedList(), 1);
  EXPECT_EQ(controller->GetActivatorsVisibility(), 1);
  EXPECT_EQ(controller->GetDataCreateSubscribe(), 1);
  controller->SetDepth(-1);
  controller->SetFixDepthMode(7);
  controller->SetDereferenceMode(0);
  controller->SetExtensionMode(3);
  controller->SetOrderedList(0);
  controller->SetActivatorsVisibility(256);
  controller->SetDataCreateSubscribe(0);
  EXPECT_EQ(controller->GetDepth(), -1);
  EXPECT_EQ(controller->GetFixDepthMode(), 7);
  EXPECT_EQ(controller->GetDereferenceMode(), 0);
  EXPECT_EQ(controller->GetExtensionMode(), 3);
  EXPECT_EQ(controller->GetOrderedList(), 0);
  EXPECT_EQ(controller->GetActivatorsVisibility(), 256);
  EXPECT_EQ(controller->GetDataCreateSubscribe(), 0);
  EXPECT_EQ(controller->GetSelectedObjects(), nullptr);
  EXPECT_EQ(KelNavigController::IsRedrawLocked(), 0);
  EXPECT_STREQ(controller->IsA(), "KelNavigController");
  EXPECT_TRUE(controller->IsAKindOf("KelEventSubscriber"));
  EXPECT_STREQ(KelNavigController::MetaObject()->GetModuleName(), "Arborix");
}

TEST_F(ControllerTest, AddElementRegistersBothWaysAndOnlySubscribesWithoutInstance) {
  KitModelObject_var model = KitModelObject::New({"a"});
  CoreTestElement* lone = CoreTestElement::Make(&journal, "lone");
  controller->AddElement(nullptr, KelBaseUnknown_var(lone), 0);
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(lone), 1);
  EXPECT_EQ(controller->GetInstancesList()->Size(), 0);

  KelNavigInstance* instance = nullptr;
  CoreTestElement* element = AddRegisteredElement(model, "n1", &instance);
  EXPECT_EQ(controller->GetAssociatedElement(instance), element->GetImpl(0));
  std::unique_ptr<KelListValKelBaseUnknown_var> shown(controller->GetAssociatedElements(KelBaseUnknown_var(model)));
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->Size(), 1);
  EXPECT_TRUE((*shown)[1]->IsEqual(element));
  // The copy is the caller's: deleting it leaves the registry as it was.
  shown.reset();
  shown.reset(controller->GetAssociatedElements(KelBaseUnknown_var(model)));
  EXPECT_EQ(shown->Size(), 1);

  // The same element added twice for one object is listed twice.
  instance->AddRef();
  controller->AddElement(instance, KelBaseUnknown_var(element), 0);
  shown.reset(controller->GetAssociatedElements(KelBaseUnknown_var(model)));
  EXPECT_EQ(shown->Size(), 2);
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(element), 2);
  EXPECT_EQ(controller->GetAssociatedElements(KelBaseUnknown_var()), nullptr);
  EXPECT_EQ(controller->GetAssociatedElements(KelBaseUnknown_var(KitModelObject::New({"x"}))), nullptr);
  lone->Release();
  // Two registrations handed over two counts; the destruction gives both back (the fixture
  // checks that nothing is left alive).
}

// The element is handed over as the answering extension, its main object or a TIE on it: each
// subscribes the element's component once, and a publication reaches the element. A component
// that answers no element events subscribes nothing.
TEST_F(ControllerTest, AnElementSubscribesWhicheverOfItsPartsIsHandedOver) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    CoreTestElement* element = CoreTestElement::Make(&journal, way.name);
    controller->AddElement(nullptr, way.handOver(element), 0);
    EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(element), 1);
    journal.clear();
    element->PublishAction();
    EXPECT_EQ(journal, CoreJournal{std::string(way.name) + ":ProcessAfterAction"});
    element->Release();
  }
  KelBaseUnknown_var plain = KelMake<KelBaseUnknown>();
  controller->AddElement(nullptr, plain, 0);
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(plain.get()), 0);
}

TEST_F(ControllerTest, EveryRegistrationsCountIsGivenBackOnceWhateverTheOrder) {
  KitModelObject_var model = KitModelObject::New({"twin"});
  KelNavigInstance* instance = nullptr;
  CoreTestElement* first = AddRegisteredElement(model, "first", &instance);
  CoreTestElement* second = CoreTestElement::Make(&journal, "second");
  elements.push_back(KelBaseUnknown_var::Adopt(second));
  second->SetInstance(instance);
  instance->AddRef();  // a second element for the same instance hands over a second count
  controller->AddElement(instance, KelBaseUnknown_var(second), 0);
  first->PublishDelete();  // the instance leaves the registry; the second element still holds its count
  EXPECT_EQ(controller->GetAssociatedElement(instance), nullptr);
  EXPECT_EQ(KelNavigInstance::MetaObject()->GetAliveCount(), 1);
  second->PublishDelete();  // gives back the last count
  EXPECT_EQ(KelNavigInstance::MetaObject()->GetAliveCount(), 0);
  second->PublishDelete();  // nothing left to give back, and no callback any more
}

// The element's own delete callback unregisters what its registration registered, without asking
// the element again: an element that names another instance by then still gives back the one it
// was registered with.
TEST_F(ControllerTest, APublishedDeleteUnregistersTheInstanceTheElementWasRegisteredWith) {
  KitModelObject_var model = KitModelObject::New({"a"});
  KelNavigInstance* registered = nullptr;
  CoreTestElement* element = AddRegisteredElement(model, "n1", &registered);
  auto* named = new KelNavigInstance(KelBaseUnknown_var(model), nullptr);
  element->SetInstance(named);
  element->PublishDelete();
  EXPECT_EQ(controller->GetAssociatedElement(registered), nullptr);
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(element), 0);
  EXPECT_EQ(KelNavigInstance::MetaObject()->GetAliveCount(), 1) << "only the instance the test holds is left";
  element->SetInstance(nullptr);
  named->Release();
}

// The element table's values are read as the lists they are documented to be, under the null key too.
TEST_F(ControllerTest, AnInstanceWithoutModelObjectIsFiledUnderTheNullKey) {
  CoreTestElement* element = CoreTestElement::Make(&journal, "n");
  elements.push_back(KelBaseUnknown_var::Adopt(element));
  auto* instance = new KelNavigInstance(KelBaseUnknown_var(), nullptr);
  element->SetInstance(instance);
  controller->AddElement(instance, KelBaseUnknown_var(element), 0);
  auto* filed = static_cast<KelListValKelBaseUnknown_var*>(controller->GetElementsList()->Get(nullptr));
  ASSERT_NE(filed, nullptr);
  ASSERT_EQ(filed->Size(), 1);
  EXPECT_TRUE((*filed)[1] == KelBaseUnknown_var(element));
  EXPECT_EQ(filed->Locate(KelBaseUnknown_var(element)), 1);
}

TEST_F(ControllerTest, TheElementTableHoldsForEachModelObjectTheListOfItsElements) {
  KitModelObject_var model = KitModelObject::New({"shown twice"});
  const std::vector<CoreTestElement*> made{AddRegisteredElement(model, "first"), AddRegisteredElement(model, "second")};
  auto* list = static_cast<KelListValKelBaseUnknown_var*>(controller->GetElementsList()->Get(model->GetImpl(0)));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Size(), 2);
  EXPECT_TRUE((*list)[1] == KelBaseUnknown_var(made[0]));
  EXPECT_TRUE((*list)[2] == KelBaseUnknown_var(made[1]));
  const KelListValKelBaseUnknown_var copy(*list);  // what an application may do with it
  EXPECT_TRUE(copy == *list);
  made[0]->PublishDelete();  // the view deleted the node
  ASSERT_EQ(list->Size(), 1);
  EXPECT_TRUE((*list)[1] == KelBaseUnknown_var(made[1]));
  made[1]->PublishDelete();
  EXPECT_EQ(list->Size(), 0);
}

// A delete takes out of the model object's list the first handle on the deleted element's
// component, whichever of its parts was handed over and wherever that handle stands; the other
// elements keep their handles and their order.
TEST_F(ControllerTest, ADeleteTakesTheFirstHandleOnTheDeletedElementOutOfItsModelObjectsList) {
  for (const Way& c : kWays) {
    SCOPED_TRACE(c.name);
    KitModelObject_var model = KitModelObject::New({c.name});
    CoreTestElement* first = AddRegisteredElement(model, "first");
    CoreTestElement* twin = CoreTestElement::Make(&journal, "twin");
    elements.push_back(KelBaseUnknown_var::Adopt(twin));
    auto* instance = new KelNavigInstance(KelBaseUnknown_var(model), nullptr);
    twin->SetInstance(instance);
    twin->SetController(controller);
    controller->AddElement(instance, c.handOver(twin), 0);
    CoreTestElement* last = AddRegisteredElement(model, "last");
    auto* list = static_cast<KelListValKelBaseUnknown_var*>(controller->GetElementsList()->Get(model->GetImpl(0)));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Size(), 3);
    twin->PublishDelete();  // its handle stands between two others
    ASSERT_EQ(list->Size(), 2);
    EXPECT_TRUE((*list)[1] == KelBaseUnknown_var(first));
    EXPECT_TRUE((*list)[2] == KelBaseUnknown_var(last));
    EXPECT_EQ(controller->GetAssociatedElement(instance), nullptr);
    last->PublishDelete();  // the last handle
    ASSERT_EQ(list->Size(), 1);
    EXPECT_TRUE((*list)[1] == KelBaseUnknown_var(first));
    first->PublishDelete();
    EXPECT_EQ(list->Size(), 0);
  }
}

TEST_F(ControllerTest, AddElementWithANullElementRaisesTheNullHandleErrorBeforeRegistering) {
  auto* instance = new KelNavigInstance(KelBaseUnknown_var(KitModelObject::New({"a"})), nullptr);
  EXPECT_THROW(controller->AddElement(instance, KelBaseUnknown_var(), 0), KelNullHandleError);
  EXPECT_EQ(controller->GetInstancesList()->Size(), 0);
  instance->Release();
}

TEST_F(ControllerTest, NamedModesAreTheIntegerModes) {
  EXPECT_EQ(controller->GetExpansion(), KelNavigExpansion::Remembered);
  EXPECT_EQ(controller->GetDuplicates(), KelNavigDuplicates::Allowed);
  // The fix-depth mode read by name: any nonzero value is a fixed depth.
  const struct {
    int fixDepthMode;
    KelNavigExpansion expansion;
  } readCases[] = {{0, KelNavigExpansion::Remembered},
                   {1, KelNavigExpansion::FixedDepth},
                   {7, KelNavigExpansion::FixedDepth},
                   {-1, KelNavigExpansion::FixedDepth}};
  for (const auto& c : readCases) {
    controller->SetFixDepthMode(c.fixDepthMode);
    EXPECT_EQ(controller->GetExpansion(), c.expansion) << "fix-depth mode " << c.fixDepthMode;
  }
  for (KelNavigExpansion expansion : {KelNavigExpansion::FixedDepth, KelNavigExpansion::Remembered}) {
    controller->SetExpansion(expansion);
    EXPECT_EQ(controller->GetFixDepthMode(), static_cast<int>(expansion));
  }
  controller->SetNoDuplicate();
  EXPECT_EQ(controller->GetDuplicates(), KelNavigDuplicates::Shared);
}

TEST_F(ControllerTest, TwinsAreAnsweredOnlyInNoDuplicateMode) {
  KitModelObject_var model = KitModelObject::New({"shared"}, true);
  KelNavigInstance* first = nullptr;
  AddRegisteredElement(model, "n1", &first);
  auto* twin = new KelNavigInstance(KelBaseUnknown_var(model), nullptr);
  EXPECT_EQ(controller->GetFirstTwinInstance(twin, "KelIGraphNode"), nullptr);
  controller->SetNoDuplicate();
  EXPECT_EQ(controller->GetFirstTwinInstance(twin, "KelIGraphNode"), first);
  EXPECT_EQ(controller->GetFirstTwinInstance(first, nullptr), first);
  EXPECT_EQ(controller->GetFirstTwinInstance(nullptr, nullptr), nullptr);
  // A twin whose reference is another pointer into the same component is a twin too.
  CoreBindAlternateNavigation();
  const KelBaseUnknown_var throughTie = KelINavigateObject2_var(model);
  const KelBaseUnknown_var throughExtension =
      KelBaseUnknown_var::Adopt(KelQueryInterface(model.get(), IID_CoreAlternateNavigation));
  for (const KelBaseUnknown_var& reference : {throughTie, throughExtension}) {
    ASSERT_TRUE(reference);
    ASSERT_NE(reference.get(), static_cast<KelBaseUnknown*>(model.get())) << "another pointer than the main object";
    auto* other = new KelNavigInstance(reference, nullptr);
    EXPECT_EQ(controller->GetFirstTwinInstance(other, nullptr), first) << reference->IsA();
    other->Release();
  }
  auto* stranger = new KelNavigInstance(KelBaseUnknown_var(KitModelObject::New({"other"})), nullptr);
  EXPECT_EQ(controller->GetFirstTwinInstance(stranger, nullptr), nullptr);
  stranger->Release();
  twin->Release();
}

// The delete event reaches the controller through the element's callback, or straight from a
// caller of the delete callback.
struct DeleteWay {
  const char* name;
  void (*deliver)(KelNavigController* controller, CoreTestElement* element);
};

void PrintTo(const DeleteWay& way, std::ostream* os) { *os << way.name; }

class DeleteWays : public ControllerTest, public ::testing::WithParamInterface<DeleteWay> {};

TEST_P(DeleteWays, ADeleteNotificationUnregistersTheElementAndDropsItsCallback) {
  KitModelObject_var model = KitModelObject::New({"a"});
  KelNavigInstance* instance = nullptr;
  CoreTestElement* element = AddRegisteredElement(model, "n1", &instance);
  ASSERT_EQ(KelCallbackManager::Get().CountCallbacks(element), 1);
  GetParam().deliver(controller, element);
  EXPECT_EQ(controller->GetAssociatedElement(instance), nullptr);
  EXPECT_EQ(KelCallbackManager::Get().CountCallbacks(element), 0);
  std::unique_ptr<KelListValKelBaseUnknown_var> shown(controller->GetAssociatedElements(KelBaseUnknown_var(model)));
  ASSERT_NE(shown, nullptr);  // the emptied list stays in the registry
  EXPECT_EQ(shown->Size(), 0);
  journal.clear();
  element->PublishAction();  // no longer reaches the controller
  EXPECT_TRUE(journal.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Core, DeleteWays,
    ::testing::Values(DeleteWay{"Published", [](KelNavigController*, CoreTestElement* e) { e->PublishDelete(); }},
                      DeleteWay{"DirectCall",
                                [](KelNavigController* c, CoreTestElement* e) {
                                  c->WakeMeOnRepDelete(nullptr, static_cast<KelBaseUnknown*>(e), nullptr, nullptr, 0);
                                }}),
    [](const ::testing::TestParamInfo<DeleteWay>& info) { return std::string(info.param.name); });

// Marking every path obsolete costs no walk, yet it applies to exactly the instances the
// controller listed when it was made: one listed later keeps its path, one the controller lets
// go of later still learns it.
TEST_F(ControllerTest, APathMarkAppliesToTheInstancesListedWhenItIsMade) {
  ASSERT_TRUE(arx_cst::NewPathManagement()) << "plain entries run with every switch unset";
  KitModelObject_var model = KitModelObject::New({"a"});
  KelNavigInstance* early = nullptr;
  AddRegisteredElement(model, "n1", &early);
  early->AddRef();  // outlives the controller
  auto* late = new KelNavigInstance(KelBaseUnknown_var(model), nullptr);
  for (KelNavigInstance* each : {early, late}) KelNavigInstancePrivateData::GetNodePath(each, 0, nullptr);

  controller->GetPvtData()->NotifyAllPathsToUpdate();
  CoreTestElement* element = CoreTestElement::Make(&journal, "n2");
  elements.push_back(KelBaseUnknown_var::Adopt(element));
  element->SetInstance(late);
  element->SetController(controller);
  controller->AddElement(late, KelBaseUnknown_var(element), 0);
  EXPECT_EQ(late->GetPvtData()->IsPathToUpdate(), 0);

  DestroyController();
  EXPECT_EQ(early->GetPvtData()->IsPathToUpdate(), 1);
  model->ResetCalls();
  EXPECT_EQ(KelNavigInstancePrivateData::GetNodePath(early, 0, nullptr).Str(), "a");
  EXPECT_EQ(model->GetIdentifiersCalls(), 1);
  early->Release();
}

struct NotificationCase {
  const char* name;
  void (CoreTestElement::*publish)();
  const char* expected;  // the element operation called, or "" for none
};

// GoogleTest shows a case by its name, never by the bytes of the struct (padding included).
void PrintTo(const NotificationCase& c, std::ostream* os) { *os << c.name; }

class ControllerRouting : public CoreControllerFixture, public ::testing::WithParamInterface<NotificationCase> {};

TEST_P(ControllerRouting, EachKindReachesItsElementOperation) {
  CoreTestElement* element = AddRegisteredElement(KitModelObject::New({"a"}), "n1");
  journal.clear();
  (element->*GetParam().publish)();
  if (*GetParam().expected)
    EXPECT_EQ(journal, CoreJournal{std::string("n1:") + GetParam().expected});
  else
    EXPECT_TRUE(journal.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ControllerRouting,
    ::testing::Values(NotificationCase{"select", &CoreTestElement::PublishSelect, "ProcessAfterSelect"},
                      NotificationCase{"extselect", &CoreTestElement::PublishExtSelect, "ProcessAfterExtSelect"},
                      NotificationCase{"action", &CoreTestElement::PublishAction, "ProcessAfterAction"},
                      NotificationCase{"expand", &CoreTestElement::PublishExpand, "ProcessAfterExpand"},
                      NotificationCase{"methods", &CoreTestElement::PublishMethods, "ProcessAfterMethod"},
                      NotificationCase{"other", &CoreTestElement::PublishOther, ""}),
    [](const ::testing::TestParamInfo<NotificationCase>& info) { return info.param.name; });

// The kind of a notification is the publisher's to say: one notification class reaches another
// operation for an element of a class that names it otherwise, whichever class was sorted first.
TEST_F(ControllerTest, TheSameNotificationClassIsSortedByEachElementsOwnNames) {
  CoreTestElement* plain = AddRegisteredElement(KitModelObject::New({"a"}), "n1");
  CoreTestElement* swapped = CoreTestElement::Make(&journal, "n2", "CoreSwappedNode");
  elements.push_back(KelBaseUnknown_var::Adopt(swapped));
  ASSERT_NE(dynamic_cast<CoreSwappedElement*>(swapped), nullptr);
  controller->AddElement(nullptr, KelBaseUnknown_var(swapped), 0);
  journal.clear();
  for (int round = 0; round < 2; ++round) {
    plain->PublishAction();
    swapped->PublishAction();
    plain->PublishExpand();
    swapped->PublishExpand();
  }
  const CoreJournal once{"n1:ProcessAfterAction", "n2:ProcessAfterExpand", "n1:ProcessAfterExpand",
                         "n2:ProcessAfterAction"};
  CoreJournal twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(journal, twice);
}

// A parent command that records the sets it is told about.
class SetWatcher : public KelCommand {
 public:
  std::vector<void*> sets;

 protected:
  int HandleNotification(KelCommand*, KelNotification* notification) override {
    if (auto* so = dynamic_cast<KelNavigSONotification*>(notification)) sets.push_back(so->GetXSO());
    return 1;
  }
};

TEST_F(ControllerTest, AnAttachedSetTakesSelectionsAwayWhileActionsStillReachTheElement) {
  DestroyController();
  auto* parent = new SetWatcher;
  MakeController(parent);
  CoreTestElement* element = AddRegisteredElement(KitModelObject::New({"a"}), "n1");
  int highlighted = 0;
  controller->AttachToHSO(reinterpret_cast<KelHSO*>(&highlighted));
  EXPECT_EQ(parent->sets, std::vector<void*>{&highlighted});
  journal.clear();
  element->PublishSelect();
  element->PublishExtSelect();
  element->PublishAction();
  EXPECT_EQ(journal, CoreJournal{"n1:ProcessAfterAction"});
  controller->AttachToHSO(nullptr);  // sets it free again
  EXPECT_EQ(parent->sets, (std::vector<void*>{&highlighted, nullptr}));
  journal.clear();
  element->PublishSelect();
  EXPECT_EQ(journal, CoreJournal{"n1:ProcessAfterSelect"});

  int preselected = 0;
  controller->AttachToPSO(reinterpret_cast<KelPSO*>(&preselected));
  EXPECT_EQ(parent->sets.back(), &preselected);
  journal.clear();
  element->PublishSelect();
  EXPECT_TRUE(journal.empty());
  DestroyController();
  KelCommandDeletion(parent);
}

TEST_F(ControllerTest, WithoutFatherCommandASetIsRememberedAndNothingIsSent) {
  CoreTestElement* element = AddRegisteredElement(KitModelObject::New({"a"}), "n1");
  int highlighted = 0;
  controller->AttachToHSO(reinterpret_cast<KelHSO*>(&highlighted));
  journal.clear();
  element->PublishSelect();
  EXPECT_TRUE(journal.empty());
}

TEST_F(ControllerTest, ADeleteArrivingDuringAnotherCallbackResetsNoPathAndCountsNoTransaction) {
  KelNavigInstance* watchedInstance = nullptr;
  CoreTestElement* outer = AddRegisteredElement(KitModelObject::New({"a"}), "outer", &watchedInstance);
  CoreTestElement* inner = AddRegisteredElement(KitModelObject::New({"b"}), "inner");
  KelNavigInstance* innerInstance = inner->GetAssociatedInstance();
  unsigned char pathObsoleteAfterNestedDelete = 1;
  outer->react = [&](const std::string& operation) {
    if (operation != "ProcessAfterAction") return;
    // The outer callback reads a path (valid from here on), then the nested delete arrives.
    KelNavigInstancePrivateData::GetConcanetedNodePath(watchedInstance, 0, nullptr);
    inner->PublishDelete();
    pathObsoleteAfterNestedDelete = watchedInstance->GetPvtData()->IsPathToUpdate();
  };
  const KelArxCallbackStatistics before = KelNavigController::GetCallbackStatistics();
  outer->PublishAction();
  const KelArxCallbackStatistics after = KelNavigController::GetCallbackStatistics();
  EXPECT_EQ(pathObsoleteAfterNestedDelete, 0);
  EXPECT_EQ(after.total, before.total + 2);
  EXPECT_EQ(after.action, before.action + 1);
  EXPECT_EQ(after.deleteLoop, before.deleteLoop + 1);
  EXPECT_EQ(after.deleteTransaction, before.deleteTransaction);
  EXPECT_EQ(controller->GetAssociatedElement(innerInstance), nullptr);

  // A delete on its own is a transaction of its own, and resets the paths first.
  CoreTestElement* lone = AddRegisteredElement(KitModelObject::New({"c"}), "lone");
  KelNavigInstancePrivateData::GetConcanetedNodePath(watchedInstance, 0, nullptr);
  lone->PublishDelete();
  EXPECT_EQ(KelNavigController::GetCallbackStatistics().deleteTransaction, after.deleteTransaction + 1);
  EXPECT_EQ(watchedInstance->GetPvtData()->IsPathToUpdate(), 1);
}

}  // namespace
