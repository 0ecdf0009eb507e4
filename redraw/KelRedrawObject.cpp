#include "KelRedrawObject.h"

#include <memory>
#include <vector>

#include "KelARXTrace.h"
#include "KelArxKept.h"
#include "KelArxNodeRefresh.h"
#include "KelArxTracesStream.h"
#include "KelEnvironment.h"
#include "KelErrorReport.h"
#include "KelIGraphLink.h"
#include "KelIGraphNode.h"
#include "KelINavigElement.h"
#include "KelIRedrawEvent.h"
#include "KelNavigController.h"
#include "KelNavigInstance.h"
#include "KelRecord.h"
#include "KelRedrawObjectEvtRedrawNotificationEvt.h"

KEL_IMPLEMENT_CLASS(KelRedrawObject, KelEventSubscriber, KelTypeOfClass_CodeExtension, "KelBaseUnknown", "Arborix")

namespace {

using ElementList = KelListValKelBaseUnknown_var;

// Calls `visit` with each controller of the process: those of the list when the walk starts, each
// held while the walk lasts, so that an update that lets the application drop one (or the last
// one, and the list with it) cannot pull it away under the walk.
template <class Visit>
void ForEachController(Visit visit) {
  const KelListPtrKelBaseUnknown* list = KelNavigController::GetControllerList();
  if (!list || list->Size() < 1) return;
  std::vector<KelBaseUnknown_var> held;
  held.reserve(list->Size());
  for (KelBaseUnknown* controller : *list)
    if (controller) held.emplace_back(controller);
  for (const KelBaseUnknown_var& controller : held) visit(static_cast<KelNavigController*>(controller.get()));
}

// The elements that show `object` in `controller`, or null when it does not show it.
std::unique_ptr<ElementList> ElementsShowing(KelNavigController* controller, KelBaseUnknown* object) {
  return std::unique_ptr<ElementList>(controller->GetAssociatedElements(KelBaseUnknown_var(object)));
}

// Calls `visit(controller, elements)` for each controller that shows `object`, locked or not,
// with the elements that show it there.
template <class Visit>
void ForEachTreeShowing(KelBaseUnknown* object, Visit visit) {
  ForEachController([&](KelNavigController* controller) {
    if (const std::unique_ptr<ElementList> elements = ElementsShowing(controller, object)) visit(controller, *elements);
  });
}

// Keeps the controller's depth across an element update, which may change it.
// The node face of an element handle, or null when it is no node of the library's.
KelArxNodeRefresh* NodeOf(const KelBaseUnknown_var& handle) {
  const KelINavigElement_var element(handle.get());
  return element ? KelArxNodeRefresh::Of(element->GetImpl(1)) : nullptr;
}

// UpdateText then UpdateIcon (both always), the controller's depth kept; true when either changed something.
bool RefreshTextAndIcon(KelNavigController* controller, KelArxNodeRefresh* node) {
  const KelArxKept depth(controller->GetDepth(), [controller](int kept) { controller->SetDepth(kept); });
  const int textChanged = node->UpdateText();
  const int iconChanged = node->UpdateIcon();
  return textChanged != 0 || iconChanged != 0;
}

// The container's one view refresh after changes made at once.
bool RefreshView(KelNavigController* controller) {
  KelINavigContainer* container = controller->GetContainer();
  if (!container) return false;
  container->Update();
  container->SetMarked(0);
  return true;
}

void TraceController(KelNavigController* controller, const char* head) {
  if (KelARXTrace* out = KelARXTrace::GetARXTraceOutAct()) out->PrintController(controller, head, "\n");
}

bool SynchronousNodeVisu() {
  static const bool synchronous = KelGetEnv("ARX_REDRAW_NODE_VISU_SYNCHRO") != nullptr;
  return synchronous;
}

// Whether input was being captured when the first synchronous refresh ran; looked at once.
bool CaptureSeen() {
  static const bool seen = [] {
    const KelRecord* record = KelRecord::GetMain();
    return record && record->IsCapture();
  }();
  return seen;
}

}  // namespace

const char* KelRedrawObject::EvtRedrawNotification() { return KelRedrawObjectEvtRedrawNotificationEvt::ClassName(); }

const char* KelRedrawObject::GetRedrawNotification() { return EvtRedrawNotification(); }

void KelRedrawObject::Redraw() {
  KelBaseUnknown* object = GetImpl(0);
  ForEachController([&](KelNavigController* controller) {
    const bool locked = controller->IsControllerLockForRedraw() != 0;
    TraceController(controller, "KelRedrawObject::Redraw");
    if (locked || !object) return;
    if (ElementsShowing(controller, object)) {
      controller->PutInUpdateList(object);
      return;
    }
    if (!KelArxTracesStream::IsActive()) return;
    KelArxTracesHold hold;
    KelArxTracesLine() << "[E] Failed to launch redraw on " << static_cast<const void*>(object) << " of component "
                       << object->IsA() << " because it seems to be unknown by KelNavigController";
  });
}

void KelRedrawObject::CBRedraw(const char*, void*, KelNotification*, void*, int) { Redraw(); }

HRESULT KelRedrawObject::RedrawNodeVisu() {
  if (!SynchronousNodeVisu()) {
    // A new update-list entry asks for text and icon only; an entry already there keeps its type.
    const KelArxKept visual = KelArxKeptVariable(KelNavigControllerUpdateType, int{KelNavigVisualUpdate});
    Redraw();
    return S_OK;
  }
  if (CaptureSeen())
    KelSysLogAbend("Capture ODT with ARX_REDRAW_NODE_VISU_SYNCHRO variable is forbidden", "redraw/KelRedrawObject",
                   __LINE__);
  HRESULT result = E_FAIL;
  ForEachTreeShowing(GetImpl(0), [&](KelNavigController* controller, const ElementList& elements) {
    bool changed = false;
    for (const KelBaseUnknown_var& handle : elements)
      if (KelArxNodeRefresh* node = NodeOf(handle)) changed = RefreshTextAndIcon(controller, node) || changed;
    if (changed && RefreshView(controller)) result = S_OK;
  });
  return result;
}

HRESULT KelRedrawObject::RedrawChildren() {
  HRESULT result = E_FAIL;
  ForEachTreeShowing(GetImpl(0), [&](KelNavigController* controller, const ElementList& elements) {
    for (const KelBaseUnknown_var& handle : elements)
      if (KelArxNodeRefresh* node = NodeOf(handle)) node->UpdateChildren();
    if (RefreshView(controller)) result = S_OK;
  });
  return result;
}

HRESULT KelRedrawObject::RedrawChildrenVisu() {
  HRESULT result = E_FAIL;
  ForEachTreeShowing(GetImpl(0), [&](KelNavigController* controller, const ElementList& elements) {
    // The nodes just below each node of the object, as the view holds them.
    for (const KelBaseUnknown_var& handle : elements) {
      const KelIGraphNode_var node(handle.get());
      if (!node) continue;
      for (int k = 1; k <= node->GetNbChildLinks(); ++k) {
        const auto link = KelIGraphLink_var::Adopt(node->GetChildLink(k));
        if (!link) continue;
        const auto child = KelBaseUnknown_var::Adopt(link->GetChildNode());
        if (KelArxNodeRefresh* childNode = NodeOf(child)) RefreshTextAndIcon(controller, childNode);
      }
    }
    if (RefreshView(controller)) result = S_OK;
  });
  return result;
}

HRESULT KelRedrawObject::RedrawParent() {
  HRESULT result = E_FAIL;
  KelBaseUnknown* object = GetImpl(0);
  ForEachController([&](KelNavigController* controller) {
    const bool locked = controller->IsControllerLockForRedraw() != 0;
    TraceController(controller, "KelRedrawObject::RedrawParent");
    if (locked) return;
    const std::unique_ptr<ElementList> elements = ElementsShowing(controller, object);
    if (!elements) return;
    for (const KelBaseUnknown_var& handle : *elements) {
      const KelIGraphNode_var node(handle.get());
      if (!node) continue;
      const int fathers = node->GetNbFatherLinks();
      for (int k = 1; k <= fathers; ++k) {
        const auto link = KelIGraphLink_var::Adopt(node->GetFatherLink(k));
        if (!link) continue;
        const auto father = KelBaseUnknown_var::Adopt(link->GetFatherNode());
        const KelINavigElement_var fatherElement(father.get());
        KelNavigInstance* instance = fatherElement ? fatherElement->GetAssociatedInstance() : nullptr;
        if (!instance) continue;
        const KelIRedrawEvent_var redraw(instance->GetReference().get());
        if (!redraw) continue;
        redraw->Redraw();
        result = S_OK;
      }
    }
  });
  return result;
}

int KelRedrawObject::AddObjectSubscription(KelBaseUnknown* subscriber, const char* notificationName,
                                           KelCallbackMethod method, void* clientData) {
  auto* listener = dynamic_cast<KelEventSubscriber*>(subscriber);
  return listener ? KelCallbackManager::Get().Add(listener, GetImpl(0), notificationName, method, clientData) : 0;
}

int KelRedrawObject::RemoveObjectSubscriptionsOn(KelBaseUnknown* subscriber, const char* notificationName,
                                                 void* clientData) {
  auto* listener = dynamic_cast<KelEventSubscriber*>(subscriber);
  return listener ? KelCallbackManager::Get().RemoveOn(listener, GetImpl(0), notificationName, clientData) : 0;
}

int KelRedrawObject::RemoveObjectSubscriptions(KelBaseUnknown* subscriber) {
  auto* listener = dynamic_cast<KelEventSubscriber*>(subscriber);
  return listener ? KelCallbackManager::Get().RemoveSubscriber(listener, GetImpl(0)) : 0;
}
