/*
 * Provides a text view whose nodes and container journal the update calls they get, so a test can
 * compare the exact order of a redraw's work. AddNode builds each node by hand and attaches the
 * tree's shared journal, the navigation instance and the controller to its element. A redraw then
 * comes in through the element's update methods, which note the call first and then do the work or
 * run the test's hook.
 */
#include "RedrawTestElements.h"

#include "KelDictionary.h"
#include "KelIGraphContainer.h"
#include "KelIGraphFactory.h"
#include "KelIGraphLink.h"
#include "KelIGraphNode.h"
#include "KelINavigContainer.h"
#include "KelINavigElement.h"
#include "KelINavigateObject.h"
#include "KelNavigInstance.h"

KEL_IMPLEMENT_CLASS(RedrawTestNode, KelBaseUnknown, KelTypeOfClass_DataExtension, "KelNull", "RedrawTests")
KEL_IMPLEMENT_CLASS(RedrawTestContainer, KelBaseUnknown, KelTypeOfClass_DataExtension, "KelNull", "RedrawTests")

namespace {

KelTextViewOptions TestViewOptions() {
  // The bindings and dictionary entries serve the whole process, so a static initialiser makes
  // them once, however many trees are built.
  static const bool bound = [] {
    KelBindTie<TIEKelINavigElement<RedrawTestNode>>();
    KelFillDictionary::RegisterExtension("RedrawTestViewNode", RedrawTestNode::MetaObject());
    KelBindTie<TIEKelINavigContainer<RedrawTestContainer>>();
    KelFillDictionary::RegisterExtension("RedrawTestView", RedrawTestContainer::MetaObject());
    return true;
  }();
  (void)bound;
  KelTextViewOptions options;
  options.containerClass = "RedrawTestView";
  options.nodeClass = "RedrawTestViewNode";
  options.acceptsSeveralFathers = true;
  return options;
}

// Gives "?" when there is no instance, no navigation interface or no string, so a journal line can
// still be written; the list counts from 1.
std::string FirstString(KelNavigInstance* instance) {
  const KelINavigateObject_var navigate(instance ? instance->GetReference().get() : nullptr);
  if (!navigate) return "?";
  const std::unique_ptr<KelListValKelUnicodeString> strings(navigate->GetIdentifiers());
  return strings && strings->Size() > 0 ? (*strings)[1].ConvertToChar() : "?";
}

}  // namespace

// Must come before UpdateText, which uses the instance unchecked; the pointers are only borrowed.
void RedrawTestNode::Attach(RedrawJournal* journal, KelNavigInstance* instance, KelNavigController* controller) {
  _journal = journal;
  _instance = instance;
  _controller = controller;
}

void RedrawTestNode::Note(const std::string& operation) {
  if (_journal) _journal->push_back(FirstString(_instance) + ":" + operation);
}

void RedrawTestNode::Update() {
  // Noted before the hook runs, so that what the hook sets off stands after it: "x:Update", then
  // "y:UpdateText" when x's hook refreshes y.
  Note("Update");
  if (onUpdate) onUpdate();
}

int RedrawTestNode::UpdateText() {
  Note("UpdateText");
  if (depthSetByUpdate) _controller->SetDepth(depthSetByUpdate);
  const KelIGraphNode_var node(this);
  const KelINavigateObject_var navigate(_instance->GetReference().get());
  const std::unique_ptr<KelListValKelUnicodeString> strings(navigate ? navigate->GetIdentifiers() : nullptr);
  // The mark is raised before SetText and lowered by the view if the text stays the same. Changing
  // "a" to "a renamed" leaves it at 1, and a second call with the same strings answers 0.
  SetMarked(1);
  if (strings) node->SetText(strings.get());
  const int changed = GetMarked();
  SetMarked(0);
  return changed;
}

int RedrawTestNode::UpdateIcon() {
  Note("UpdateIcon");
  return iconChange;
}

int RedrawTestNode::UpdateChildren() {
  Note("UpdateChildren");
  if (onUpdateChildren) onUpdateChildren();
  return 0;
}

void RedrawTestContainer::Update() {
  if (journal) journal->push_back("container:Update");
  if (KelIGraphContainer_var view{this}) view->UpdateView();
}

void RedrawTestContainer::SetMarked(int flag) {
  if (journal) journal->push_back("container:SetMarked(" + std::to_string(flag) + ")");
  static_cast<KelNavigAdaptor*>(GetImpl(0))->SetMarked(flag);
}

RedrawTestTree::RedrawTestTree(RedrawJournal* journal)
    : view(std::make_unique<KelTextView>(TestViewOptions())), _journal(journal) {
  const KelINavigContainer_var container(view->GetContainer());
  // Set before the controller is made, so that the journal is in place for its first call to the
  // container.
  static_cast<RedrawTestContainer*>(container->GetImpl(1))->journal = journal;
  controller = KelMake<KelNavigController>(container, nullptr);
}

RedrawTestTree::~RedrawTestTree() { Destroy(); }

void RedrawTestTree::Destroy() {
  // A second call finds both empty and does nothing, so a test may call Destroy itself before the
  // destructor does.
  controller = nullptr;
  view.reset();
}

KelBaseUnknown* RedrawTestTree::AddNode(const KelBaseUnknown_var& model, KelBaseUnknown* father, Making making) {
  KelIGraphFactory_var factory(view->GetContainer());
  KelIGraphContainer_var graph(view->GetContainer());
  const KelIGraphNode_var fatherNode(father);
  KelNavigInstance* fatherInstance = father ? NodeElement(father)->GetAssociatedInstance() : nullptr;
  auto* instance = new KelNavigInstance(model, fatherInstance);
  const auto node = KelIGraphNode_var::Adopt(factory->CreateGraphNode(fatherNode, instance, 0));
  // The element needs its instance and controller before registration makes the node known to the
  // controller.
  NodeElement(node)->Attach(_journal, instance, controller);
  if (fatherNode) KelIGraphLink_var::Adopt(factory->CreateGraphLink(fatherNode, node));
  if (making != Making::NotInView) graph->AddGraphNode(KelIGraphNode_var(), node);
  // The instance's count goes to the controller.
  if (making != Making::Unregistered) controller->AddElement(instance, KelBaseUnknown_var(node), 0);
  node->SetDisplayState(1);
  const KelINavigateObject_var navigate(model.get());
  const std::unique_ptr<KelListValKelUnicodeString> strings(navigate ? navigate->GetIdentifiers() : nullptr);
  // Set directly and not through UpdateText, so this first text adds no journal line.
  if (strings) node->SetText(strings.get());
  // The local count ends on return; the raw pointer stays valid only while something else, such as
  // the view, holds the node.
  return node->GetImpl(0);
}

RedrawTestNode* RedrawTestTree::NodeElement(KelBaseUnknown* node) {
  // The cast holds only for nodes of a view made with TestViewOptions, where this interface is
  // bound to RedrawTestNode.
  const KelINavigElement_var element(node);
  return static_cast<RedrawTestNode*>(element->GetImpl(1));
}
