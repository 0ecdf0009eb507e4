// The container extension: attachment to a controller and the root operations.
#include "KelContainerExtension.h"

#include <cstring>
#include <memory>
#include <optional>
#include <typeinfo>

#include "KelArxAdaptorOf.h"
#include "KelArxKept.h"
#include "KelErrorReport.h"
#include "KelIGraphContainer.h"
#include "KelIGraphFactory.h"
#include "KelNavigController.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KelNavigPathUpdateScope.h"
#include "KelNodeExtension.h"
#include "KelNodeInstanceHold.h"

KEL_IMPLEMENT_CLASS(KelContainerExtension, KelBaseUnknown, KelTypeOfClass_DataExtension, "KelNull", "Arborix")

namespace {

constexpr const char* kSource = "KelArxExt.m/src/KelContainerExtension";
constexpr const char kNavigatePrefix[] = "KelINavigateObject";
// The name is built in a buffer of this size; the last seven characters of the whole text go.
constexpr std::size_t kNameBuffer = 128;
constexpr std::size_t kCut = 7;

// The model object a root node shows, or null.
KelBaseUnknown* RootObject(const KelBaseUnknown_var& rootNode) {
  const KelINavigElement_var element(rootNode.get());
  KelNavigInstance* instance = element ? element->GetAssociatedInstance() : nullptr;
  return instance ? instance->GetReference().get() : nullptr;
}

}  // namespace

unsigned long KelContainerExtension::_attachments = 0;

void KelContainerExtension::RegisterBindings() { KelBindTie<TIEKelINavigContainer<KelContainerExtension>>(); }

KelContainerExtension::~KelContainerExtension() {
  _controller = nullptr;
  _marked = 0;
}

KelNavigAdaptor* KelContainerExtension::Adaptor() {
  KelBaseUnknown* main = GetImpl(0);
  return main == this ? nullptr : KelArxAdaptorOf(main);
}

const KelNavigController* KelContainerExtension::GetController() {
  // The controller does not tell its container when it goes: answer it only while it lives.
  if (!_controller) return nullptr;
  const KelListPtrKelBaseUnknown* live = KelNavigController::GetControllerList();
  auto* controller = static_cast<KelBaseUnknown*>(const_cast<KelNavigController*>(_controller));
  return live && live->Locate(controller) ? _controller : nullptr;
}

void KelContainerExtension::ChooseNavigateInterface(KelNavigController& controller) {
  const KelIGraphContainer_var container(this);
  if (!container) return;
  const KelMetaClass* meta = container->GetImpl(0)->GetMetaObject();
  const char* className = meta ? meta->GetName() : nullptr;
  if (!className || !*className) return;
  const std::size_t length = sizeof kNavigatePrefix - 1 + std::strlen(className);
  // A name that does not fit the buffer names no navigate interface: the tree is then navigated
  // through KelINavigateObject.
  if (length >= kNameBuffer) return;
  char name[kNameBuffer];
  std::memcpy(name, kNavigatePrefix, sizeof kNavigatePrefix - 1);
  std::memcpy(name + sizeof kNavigatePrefix - 1, className, length - (sizeof kNavigatePrefix - 1));
  name[length - kCut] = '\0';
  const KelMetaClass* navigate = QueryMetaObject(name);
  if (navigate && navigate->GetTypeOfClass() == KelTypeOfClass_Interface)
    controller.SetNavigateIID(navigate->GetClassId());
}

bool KelContainerExtension::AnswersItsController(KelINavigContainer* navigation) {
  if (!navigation || typeid(*navigation) != typeid(TIEKelINavigContainer<KelContainerExtension>)) return false;
  KelBaseUnknown* implementation = navigation->GetImpl(1);
  return implementation && typeid(*implementation) == typeid(KelContainerExtension);
}

void KelContainerExtension::SetController(const KelNavigController* controller) {
  if (controller && !controller->GetNavigateIID())
    ChooseNavigateInterface(*const_cast<KelNavigController*>(controller));
  ++_attachments;
  _controller = controller;
  KelNavigAdaptor* adaptor = Adaptor();
  if (adaptor && controller && !adaptor->GetData()) adaptor->SetData(const_cast<KelNavigController*>(controller));
}

void KelContainerExtension::AddRoot(const KelBaseUnknown_var& object) {
  auto* controller = const_cast<KelNavigController*>(GetController());
  if (!controller) return;
  const KelIGraphFactory_var factory(this);
  if (!factory) return;
  // Held across the model's and the application's code, which may let them go.
  const KelBaseUnknown_var controllerHeld(controller);
  const KelBaseUnknown_var self(GetImpl(0));
  // The instance's first count stays with the controller's registration.
  KelNodeInstanceHold instance(new KelNavigInstance(object, nullptr), KelNodeInstanceHold::Take);
  const KelIGraphNode_var node =
      KelIGraphNode_var::Adopt(factory->CreateGraphNode(nullptr, instance.Get(), controller->GetExtensionMode()));
  if (!node) return;
  const KelIGraphContainer_var container(factory->GetImpl(0));
  const auto activators = static_cast<unsigned char>(controller->GetActivatorsVisibility());
  KelNavigInstance* root = instance.Get();
  const KelINavigNodeCtrl_var control(node.get());
  const KelINavigElement_var element(node.get());
  const int depth = controller->GetDepth();
  int depthAfterUpdate = depth;
  const unsigned long removals = KelNavigController::GetRemovalCount();
  try {
    KelNodeExtension::UpdateGraphNodeState(*node, activators, KelINavigNodeCtrl::AlwaysExpandable, 0, 0);
    controller->AddElement(root, node, 1);
    instance.Release();  // the registration keeps it
    if (control) control->PutAssociatedInstance(root);
    const KelArxKept kept(depth, [controller](int value) { controller->SetDepth(value); });
    if (element) element->Update();
    depthAfterUpdate = controller->GetDepth();
  } catch (...) {
    // A root that could not be made leaves nothing behind: the view's removal unregisters it.
    try {
      if (container) container->RemoveGraphNode(node);
    } catch (...) {
      // The first error is the one reported.
    }
    throw;
  }
  // The root's update (and its opening) run the model's code, which may remove the roots or drop
  // the tree.
  const auto stillThere = [&] {
    if (KelNavigController::GetRemovalCount() == removals) return true;
    const KelIGraphContainer_var now = KelIGraphContainer_var::Adopt(node->GetGraphContainer());
    return now && now.get() == container.get() && controller->GetAssociatedElement(root);
  };
  if (!stillThere()) return;

  std::optional<int> levels;
  if (depth - 1 != 0 && depthAfterUpdate != 0)
    levels = depth - 1;
  else if (controller->GetNbExpandedNodes() && !controller->GetFixDepthMode() && controller->ListedExpandedNode(root))
    levels = depth;
  // Shown in the view also when its opening fails: it is made, only what lies below may be missing.
  const auto show = [&] {
    if (!stillThere()) return;
    container->AddGraphNode(nullptr, node);
    SetMarked(1);
  };
  if (levels && element) {
    if (auto* extension = dynamic_cast<KelNodeExtension*>(element->GetImpl(1))) extension->_noUpdateElem = 1;
    try {
      if (control) control->Dereference(*levels);
    } catch (...) {
      show();
      throw;
    }
  }
  show();
}

void KelContainerExtension::RemoveRoot(const KelBaseUnknown_var& object) {
  if (!Adaptor()) return;
  const KelIGraphContainer_var container(this);
  if (!container) return;
  const std::unique_ptr<KelListValKelBaseUnknown_var> roots(container->GetRootNodes());
  for (int position = 1; roots && position <= roots->Size(); ++position) {
    const KelBaseUnknown_var& root = (*roots)[position];
    KelBaseUnknown* shown = RootObject(root);
    if (shown && object && shown->IsEqual(object.get())) {
      container->RemoveGraphNode(KelIGraphNode_var(root.get()));
      break;
    }
  }
  container->UpdateView();
}

void KelContainerExtension::RemoveAllRoots() {
  if (!Adaptor()) return;
  auto* controller = const_cast<KelNavigController*>(GetController());
  if (!controller) {
    // The paths to invalidate belong to the controller: without one, nothing is removed.
    KelSysCheckFailureSimple("GetController() != NULL", kSource, __LINE__);
    return;
  }
  KelNavigControllerPrivateData* data = controller->GetPvtData();
  std::optional<KelNavigPathUpdateScope> scope;
  if (data) {
    scope.emplace(data);
    if (scope->IsOutermost()) data->NotifyAllPathsToUpdate();
  }
  const KelIGraphContainer_var container(this);
  if (!container) return;
  const std::unique_ptr<KelListValKelBaseUnknown_var> roots(container->GetRootNodes());
  for (int position = 1; roots && position <= roots->Size(); ++position)
    container->RemoveGraphNode(KelIGraphNode_var((*roots)[position].get()));
}

KelListValKelBaseUnknown_var* KelContainerExtension::GetAllRoots() {
  const KelIGraphContainer_var container(this);
  if (!container) return nullptr;
  const std::unique_ptr<KelListValKelBaseUnknown_var> roots(container->GetRootNodes());
  std::unique_ptr<KelListValKelBaseUnknown_var> objects;
  for (int position = 1; roots && position <= roots->Size(); ++position) {
    KelBaseUnknown* shown = RootObject((*roots)[position]);
    if (!shown) continue;
    if (!objects) objects = std::make_unique<KelListValKelBaseUnknown_var>();
    objects->Append(KelBaseUnknown_var(shown));
  }
  return objects.release();
}
