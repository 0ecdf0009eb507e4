/*
 * Sets up a text view on one navigation adaptor component, sends user gestures to its elements and
 * reads its state back. The constructor registers the bindings, ties the class names from the
 * options to the container, node and link extensions, makes the component and configures the
 * container extension found on it. That extension holds the tables, counters and journal which the
 * queries read. The gestures all pass through Publish, which turns away elements of other views
 * before it dispatches. Elements are handed out as component pointers, and the destructor clears
 * the container while the view can still be queried.
 */
#include "KelTextView.h"

#include <algorithm>
#include <mutex>

#include "KelArxElementExtensions.h"
#include "KelCallbackManager.h"
#include "KelDictionary.h"
#include "KelErrorReport.h"
#include "KelNavigAdaptor.h"
#include "KelTextViewGraphContainer.h"
#include "KelTextViewGraphLink.h"
#include "KelTextViewGraphNode.h"
#include "KelTextViewNotifications.h"
#include "KelTextViewRender.h"

namespace {

// The class a view main object stands for: the application's own when it made one on the
// adaptor, else made here on the adaptor.
KelMetaClass* StandIn(const std::string& name) {
  // A class of this name may exist without deriving from the adaptor. It is then not used as it
  // stands, and the name goes on to RetrieveMetaObject below.
  KelMetaClass* meta = QueryMetaObject(name.c_str());
  if (meta && meta->IsAKindOf(KelNavigAdaptor::MetaObject())) return meta;
  return RetrieveMetaObject(name.c_str(), KelTypeOfClass_Implementation, KelNavigAdaptor::MetaObject(), "KelNull",
                            "ArborixTextView", sizeof(KelNavigAdaptor));
}

// Takes the vector by value, so sorting leaves the container's own table as it is.
template <class Element>
std::vector<KelBaseUnknown*> InCreationOrder(std::vector<Element*> elements) {
  std::sort(elements.begin(), elements.end(),
            [](const Element* a, const Element* b) { return a->GetNumber() < b->GetNumber(); });
  std::vector<KelBaseUnknown*> components;
  components.reserve(elements.size());
  // The tables hold extension objects; GetImpl(0) gives the component, the pointer by which
  // callers know an element.
  for (Element* element : elements) components.push_back(element->GetImpl(0));
  return components;
}

// Searches by number and not by index, because numbers stay with their elements: once link 2 has
// left, 2 gives null and 4 still finds the fourth link made.
template <class Element>
KelBaseUnknown* Numbered(const std::vector<Element*>& elements, unsigned number) {
  for (Element* element : elements)
    if (element->GetNumber() == number) return element->GetImpl(0);
  return nullptr;
}

}  // namespace

KelTextView::KelTextView(const KelTextViewOptions& options) {
  static std::once_flag bound;
  // The bindings do not depend on the options, so one registration serves all views, even when
  // several threads make their first view at once.
  std::call_once(bound, [] {
    KelTextViewGraphContainer::RegisterBindings();
    KelTextViewGraphNode::RegisterBindings();
    KelTextViewGraphLink::RegisterBindings();
  });
  // Stays outside the call_once because it depends on the options: a later view may ask for it
  // when the first did not.
  if (options.nodesAnswerInit) KelTextViewGraphNode::RegisterInitBinding();
  // The names must be tied to the extensions before the component is made below, since the
  // constructor then asks that component for KelIGraphContainer.
  KelFillDictionary::RegisterExtension(options.containerClass.c_str(), KelTextViewGraphContainer::MetaObject());
  KelFillDictionary::RegisterExtension(options.nodeClass.c_str(), KelTextViewGraphNode::MetaObject());
  KelFillDictionary::RegisterExtension(options.linkClass.c_str(), KelTextViewGraphLink::MetaObject());
  // The default classes show a working tree with no more setup: the library's element extensions
  // are bound to them. An application that names classes of its own binds its own extensions.
  const KelTextViewOptions defaults;
  // Null stands for a class the application named itself, and each of the three is decided alone.
  // The pointer returned points into the options' own string, which outlives the call below.
  const auto whenDefault = [](const std::string& name, const std::string& defaultName) {
    return name == defaultName ? name.c_str() : nullptr;
  };
  KelArxBindElementExtensions(whenDefault(options.nodeClass, defaults.nodeClass),
                              whenDefault(options.linkClass, defaults.linkClass),
                              whenDefault(options.containerClass, defaults.containerClass));

  _component = KelMake<KelNavigAdaptor>(StandIn(options.containerClass));
  KelIGraphContainer_var container(_component.get());
  // The component may answer the interface through some other extension bound to its class. Only
  // the view's own type has the tables and counters used here, hence the cast and its check.
  _container = dynamic_cast<KelTextViewGraphContainer*>(container.get());
  if (!_container) {
    const std::string text = "KelTextView: class " + options.containerClass +
                             " answers KelIGraphContainer with another extension; give the view a class of its own";
    KelFatalErrorSimple(text.c_str(), "view/KelTextView", __LINE__);
  }
  _container->Configure(options, StandIn(options.nodeClass), StandIn(options.linkClass));
}

// Clearing in the body, before the members go, lets callbacks that run during the removal still
// ask this view for its counts and drawing.
KelTextView::~KelTextView() { _container->Clear(); }

KelBaseUnknown* KelTextView::GetContainer() const { return _component.get(); }

// Returns what Dispatch returns, or 0 after a check failure when the element is not part of this
// view.
int KelTextView::Publish(KelBaseUnknown* element, const KelVar<KelNotification>& notification, const char* action) {
  const KelTextViewGraphNode* node = KelTextViewGraphContainer::NodeOf(element);
  const KelTextViewGraphLink* link = node ? nullptr : KelTextViewGraphContainer::LinkOf(element);
  // A link is placed through its father node. One without a father, such as a link already taken
  // out, belongs to no view and is refused.
  const bool ours = node ? node->GetContainer() == _container
                         : link && link->Father() && link->Father()->GetContainer() == _container;
  if (!ours) {
    const std::string text = std::string(action) +
                             ": the element is no node or link of this view; give a pointer into a component "
                             "the view shows";
    KelSysCheckFailureSimple(text.c_str(), "view/KelTextView", __LINE__);
    return 0;
  }
  // The pointer given may be any interface of the component, so the component itself is fetched to
  // act as publisher.
  KelBaseUnknown_var publisher(element->GetImpl(0));  // alive while it publishes
  return KelCallbackManager::Get().Dispatch(publisher, notification.get());
}

// Only publishes the gesture. The node's selection is not changed here; that is left to whoever
// receives the notification.
int KelTextView::Select(KelBaseUnknown* element) {
  return Publish(element, KelMake<KelTextViewSelectNotification>(), "Select");
}
int KelTextView::ExtendSelect(KelBaseUnknown* element) {
  return Publish(element, KelMake<KelTextViewExtSelectNotification>(), "ExtendSelect");
}
int KelTextView::Action(KelBaseUnknown* element) {
  return Publish(element, KelMake<KelTextViewActionNotification>(), "Action");
}
int KelTextView::Expand(KelBaseUnknown* element) {
  return Publish(element, KelMake<KelTextViewExpandNotification>(), "Expand");
}
// Publishes the wish to delete and removes nothing from the container itself.
int KelTextView::Delete(KelBaseUnknown* element) {
  return Publish(element, KelMake<KelTextViewDeleteNotification>(), "Delete");
}
int KelTextView::Edit(KelBaseUnknown* element) {
  return Publish(element, KelMake<KelTextViewEditNotification>(), "Edit");
}
int KelTextView::Methods(KelBaseUnknown* element) {
  return Publish(element, KelMake<KelTextViewMethodsNotification>(), "Methods");
}

std::string KelTextView::Render() const { return KelTextViewRender::Draw(*_container); }

// Keeps the container's order of roots, unlike Nodes and Links, which sort by creation number.
std::vector<KelBaseUnknown*> KelTextView::Roots() const {
  std::vector<KelBaseUnknown*> roots;
  roots.reserve(_container->Roots().size());
  for (KelTextViewGraphNode* root : _container->Roots()) roots.push_back(root->GetImpl(0));
  return roots;
}

std::vector<KelBaseUnknown*> KelTextView::Nodes() const { return InCreationOrder(_container->NodeTable()); }

std::vector<KelBaseUnknown*> KelTextView::Links() const { return InCreationOrder(_container->LinkTable()); }

KelBaseUnknown* KelTextView::Node(unsigned number) const { return Numbered(_container->NodeTable(), number); }

KelBaseUnknown* KelTextView::Link(unsigned number) const { return Numbered(_container->LinkTable(), number); }

// Gives 0 for an element of another view and for one that has left, so callers can use it to ask
// whether an element is still shown.
unsigned KelTextView::NumberOf(KelBaseUnknown* element) const {
  if (const KelTextViewGraphNode* node = KelTextViewGraphContainer::NodeOf(element))
    return node->GetContainer() == _container ? node->GetNumber() : 0;
  const KelTextViewGraphLink* link = KelTextViewGraphContainer::LinkOf(element);
  return link && link->Father() && link->Father()->GetContainer() == _container ? link->GetNumber() : 0;
}

int KelTextView::NodeCount() const { return static_cast<int>(_container->NodeTable().size()); }

int KelTextView::LinkCount() const { return static_cast<int>(_container->GetLinkCount()); }

int KelTextView::UpdateViewCount() const { return _container->GetUpdateViewCount(); }

int KelTextView::OnLinkSelectCount() const { return _container->GetOnLinkSelectCount(); }

int KelTextView::ReorderCount() const { return _container->GetReorderCount(); }

// Refers to the container's own list: ClearJournal empties it under the caller, and it must not be
// used after the view is gone.
const std::vector<std::string>& KelTextView::Journal() const { return _container->Journal().Entries(); }

void KelTextView::ClearJournal() { _container->Journal().Clear(); }

const KelTextViewOptions& KelTextView::Options() const { return _container->Options(); }
