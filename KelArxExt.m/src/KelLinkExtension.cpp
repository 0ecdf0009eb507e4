/*
 * Turns navigation calls on a tree link into calls on the view's graph objects, keeping no state
 * in the extension: the marked flag sits in the adaptor, and the controller is looked up through
 * the father container on each call. Operations that need the component first go through Attached
 * and stop when it gives null. Selection events pass from the link to the graph node its component
 * answers, then to that node's KelINavigModify.
 */
#include "KelLinkExtension.h"

#include "KelArxAdaptorOf.h"
#include "KelArxAnswersItself.h"
#include "KelArxLastClass.h"
#include "KelErrorReport.h"
#include "KelIGraphContainer.h"
#include "KelIGraphLink.h"
#include "KelIGraphNode.h"
#include "KelINavigModify.h"
#include "KelNavigInstanceLessElements.h"

KEL_IMPLEMENT_CLASS(KelLinkExtension, KelBaseUnknown, KelTypeOfClass_DataExtension, "KelNull", "Arborix")

void KelLinkExtension::RegisterBindings() {
  KelBindTie<TIEKelINavigElement<KelLinkExtension>>();
  KelBindTie<TIEKelINavigModify<KelLinkExtension>>();
  // A link has no instance: a link answered by this very class need not be made to say so.
  KelNavigInstanceLessElements::Declare(&KelTieCreator<TIEKelINavigElement<KelLinkExtension>, KelLinkExtension>,
                                        MetaObject());
}

void KelLinkExtension::UpdateNewLink(KelBaseUnknown* link) {
  KelArxLastClass once;
  UpdateNewLink(link, once);
}

void KelLinkExtension::UpdateNewLink(KelBaseUnknown* link, KelArxLastClass& known) {
  KelBaseUnknown* main = link->GetImpl(0);
  // Both interfaces must resolve to exactly this class: an application's own binding or a derived
  // extension makes the answer 0, and the link is updated. The adaptor test is repeated for each
  // link, since known keeps only the class's answer.
  if (KelArxAdaptorOf(main) && known.Of(main->GetMetaObject(), [](KelMetaClass* linkClass) -> unsigned {
        return KelArxClassAnswersWith<TIEKelINavigElement<KelLinkExtension>>(linkClass, MetaObject()) &&
               KelArxClassAnswersWith<TIEKelINavigModify<KelLinkExtension>>(linkClass, MetaObject());
      }))
    return;
  if (const KelINavigElement_var element{link}) element->Update();
}

KelNavigAdaptor* KelLinkExtension::Attached(const char* expression, int line) {
  KelBaseUnknown* main = GetImpl(0);
  // A main object equal to the extension itself means that it hangs on no component.
  auto* adaptor = main == this ? nullptr : KelArxAdaptorOf(main);
  if (!adaptor) KelSysCheckFailureSimple(expression, "KelArxExt.m/src/KelLinkExtension", line);
  return adaptor;
}

void KelLinkExtension::Update() {
  if (!Attached("GetImpl()", 41)) return;
  KelNavigInstance* instance = GetAssociatedInstance();
  // The instance is null unless a derived class overrides GetAssociatedInstance.
  KelArxCallAnswerer<TIEKelINavigModify<KelLinkExtension>>(*this,
                                                           [instance](auto& modify) { modify.UpdateElem(instance); });
}

KelINavigContainer* KelLinkExtension::GetFatherContainer() {
  if (!Attached("GetImpl()", 65)) return nullptr;
  const KelIGraphNode_var node(this);
  if (!node) return nullptr;
  const KelIGraphContainer_var container = KelIGraphContainer_var::Adopt(node->GetGraphContainer());
  // Detach hands the reference to the caller, who has to release it, as GetController does through
  // Adopt.
  return container ? KelINavigContainer_var(container.get()).Detach() : nullptr;
}

const KelNavigController* KelLinkExtension::GetController() {
  const KelINavigContainer_var container = KelINavigContainer_var::Adopt(GetFatherContainer());
  return container ? container->GetController() : nullptr;
}

void KelLinkExtension::ProcessAfterSelect() {
  if (!Attached("GetImpl()", 107)) return;
  const KelIGraphNode_var node(this);
  if (!node) return;
  // The container hears of the selection before the node is selected; without a container the node
  // is selected all the same.
  if (const KelIGraphContainer_var container = KelIGraphContainer_var::Adopt(node->GetGraphContainer()))
    container->OnLinkSelect();
  if (const KelINavigModify_var modify{node.get()}) modify->Select(1);
}

void KelLinkExtension::ProcessAfterExtSelect() {
  if (!Attached("GetImpl()", 146)) return;
  const KelIGraphNode_var node(this);
  if (!node) return;
  if (const KelINavigModify_var modify{node.get()}) modify->Select(1);
}

void KelLinkExtension::SetMarked(int flag) {
  if (KelNavigAdaptor* adaptor = Attached("adapter", 199)) adaptor->SetMarked(flag);
}

// A detached link answers -1, not 0, so a walk that tests for 0, as UpdateIfNotDone does, takes it
// for already marked.
int KelLinkExtension::GetMarked() {
  KelNavigAdaptor* adaptor = Attached("adapter", 209);
  return adaptor ? adaptor->GetMarked() : -1;
}

void KelLinkExtension::Select(int mode) {
  if (!Attached("GetImpl()", 222)) return;
  if (const KelIGraphLink_var link{this}) link->Select(mode);
}

int KelLinkExtension::IsSelected() {
  if (!Attached("GetImpl()", 241)) return 0;
  const KelIGraphLink_var link(this);
  return link ? link->IsSelected() : 0;
}
