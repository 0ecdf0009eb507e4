// KelTextView: the reference text view. It shows the tree the library builds through the view's
// factory and container as indented text, and lets a program act as the user would.
//
//   KelTextView view;                                 // container class "KelTextViewContainer"
//   KelIGraphFactory_var factory(view.GetContainer());
//   ... the library makes nodes and links and puts them into the view ...
//   view.Select(node);                                // publishes KelTextViewSelectNotification
//   std::string text = view.Render();
//
// Render format: one line per shown node, two spaces of indent per level, then the activator
// marker -- "[-]" expanded, "[+]" collapsed, "[ ]" activator hidden -- then the node's strings,
// each after a blank. A node met again on its own chain of fathers ends in " (cycle)" and is not
// followed; a selected node ends in " *". Children are drawn only below an expanded node; a
// node not yet added (AddGraphNode) or hidden (SetHidden) is not drawn, nor what hangs below it
// there; a node with several fathers is drawn under each. For instance:
//
//   [-] Garden
//     [+] Roses *
//     [-] Tools
//       [ ] Rake
//       [-] Shed
//         [-] Tools (cycle)
//   [+] Kitchen
//
// Journal: when the options switch it on, each call the library makes on the view adds a line,
// the node or link named by its creation number in this view:
//   CreateGraphNode(node2, father node1, mode 1)    CreateGraphNode(node1, no father, mode 0)
//   CreateGraphLink(link1, node1 -> node2)          AddGraphNode(node2)
//   SetText(node2, a b)                             SetDisplayState(node2, 1)
//   ReorderChildLinks(node1, 2 1)                   ReorderChildLinks(node1, 2 2) rejected
//   Select(node2, 1)   Select(link1, 1)             SetIcon / SetHighlight / SetShortHelp /
//   SetEditable / SetHidden(node2, <value>)         InitGraphNode(node2)
//   RemoveChildLinks(node1)   RemoveChildLink(link1)   RemoveGraphNode(node2)
//   UpdateView()   OnLinkSelect()
// Getters and SetUserData are not written.
#ifndef KelTextView_H
#define KelTextView_H

#include <string>
#include <vector>

#include "KelTextViewOptions.h"
#include "KelVar.h"

class KelNotification;
class KelTextViewGraphContainer;

class KelTextView {
 public:
  // A view with the given options (default: the default classes, one father per node, no journal).
  explicit KelTextView(const KelTextViewOptions& options = {});
  // Takes everything out of the view (each element publishes its removed notification) and lets
  // go of the container.
  ~KelTextView();
  KelTextView(const KelTextView&) = delete;
  KelTextView& operator=(const KelTextView&) = delete;

  // The container component's main object; no reference is given.
  KelBaseUnknown* GetContainer() const;

  // What a user does to a node or link of this view, given as a pointer to any interface of its
  // component. Each publishes one notification on the component and changes nothing in the view:
  // the library answers through its own calls. Each gives how many callbacks ran. Delete is the
  // user's request (KelTextViewDeleteNotification); an element that left the view publishes the
  // subclass KelTextViewRemovedNotification.
  int Select(KelBaseUnknown* element);
  int ExtendSelect(KelBaseUnknown* element);
  int Action(KelBaseUnknown* element);
  int Expand(KelBaseUnknown* element);
  int Delete(KelBaseUnknown* element);
  int Edit(KelBaseUnknown* element);
  int Methods(KelBaseUnknown* element);

  // The visible tree, in the format described above.
  std::string Render() const;

  // Main objects of the view's components; no reference is given.
  std::vector<KelBaseUnknown*> Roots() const;
  std::vector<KelBaseUnknown*> Nodes() const;   // every node the view holds, in creation order
  std::vector<KelBaseUnknown*> Links() const;   // every link the view holds, in creation order
  KelBaseUnknown* Node(unsigned number) const;  // by creation number; null once it left the view
  KelBaseUnknown* Link(unsigned number) const;
  // The creation number of a node or link of this view, 0 for anything else.
  unsigned NumberOf(KelBaseUnknown* element) const;
  int NodeCount() const;
  int LinkCount() const;
  int UpdateViewCount() const;
  int OnLinkSelectCount() const;
  // Accepted ReorderChildLinks calls, whatever the journal.
  int ReorderCount() const;

  // The journal's lines, emptying it, and the options the view was made with.
  const std::vector<std::string>& Journal() const;
  void ClearJournal();
  const KelTextViewOptions& Options() const;

 private:
  int Publish(KelBaseUnknown* element, const KelVar<KelNotification>& notification, const char* action);

  KelBaseUnknown_var _component;
  KelTextViewGraphContainer* _container;
};

#endif
