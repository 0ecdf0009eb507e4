// Small navigation elements for the redraw tests, bound to text-view classes of their own: a node
// element that answers the node face the redraw object uses, and a container whose Update
// refreshes the view. Each records what it is asked into a shared journal, as "<text>:<operation>"
// (a node's text is its model object's first identification string) or "container:<operation>".
//
//   RedrawTestTree tree;
//   KelBaseUnknown* root = tree.AddNode(rootModel, nullptr);
//   KelBaseUnknown* child = tree.AddNode(childModel, root);
#ifndef RedrawTestElements_H
#define RedrawTestElements_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KelArxNodeRefresh.h"
#include "KelNavigAdaptor.h"
#include "KelNavigController.h"
#include "KelTextView.h"
#include "KitElementOperations.h"

using RedrawJournal = std::vector<std::string>;

class RedrawTestNode : public KelBaseUnknown, public KitElementOperations, public KelArxNodeRefresh {
  KEL_DECLARE_CLASS(RedrawTestNode)
 public:
  static KelBaseUnknown* CreateItself() { return new RedrawTestNode; }

  void Attach(RedrawJournal* journal, KelNavigInstance* instance, KelNavigController* controller);
  // What UpdateIcon answers (nonzero: the icon changed).
  int iconChange = 0;
  // When set, UpdateText changes the controller's depth to this value.
  int depthSetByUpdate = 0;

  // Run after Update and UpdateChildren were journaled.
  std::function<void()> onUpdate;
  std::function<void()> onUpdateChildren;

  // KelINavigElement, through the TIE.
  void Update();
  void SetMarked(int flag) { static_cast<KelNavigAdaptor*>(GetImpl(0))->SetMarked(flag); }
  int GetMarked() { return static_cast<KelNavigAdaptor*>(GetImpl(0))->GetMarked(); }

  // The node face: the text is the model object's identification strings; the view tells
  // (SetMarked(0)) when it did not change.
  int UpdateText() override;
  int UpdateIcon() override;
  int UpdateChildren() override;
  KelNavigInstance* GetAssociatedInstance() override { return _instance; }
  KelNavigController* GetController() override { return _controller; }

 private:
  void Note(const std::string& operation);

  RedrawJournal* _journal = nullptr;
  KelNavigInstance* _instance = nullptr;
  KelNavigController* _controller = nullptr;
};

class RedrawTestContainer : public KelBaseUnknown, public KitContainerOperations {
  KEL_DECLARE_CLASS(RedrawTestContainer)
 public:
  static KelBaseUnknown* CreateItself() { return new RedrawTestContainer; }
  RedrawJournal* journal = nullptr;

  void Update();
  void SetMarked(int flag);
  int GetMarked() { return static_cast<KelNavigAdaptor*>(GetImpl(0))->GetMarked(); }
};

// A text view with the test elements bound, a controller over it, and nodes made by hand the way
// the library's node creation makes them: instance, view node, link, registration.
class RedrawTestTree {
 public:
  explicit RedrawTestTree(RedrawJournal* journal);
  ~RedrawTestTree();
  RedrawTestTree(const RedrawTestTree&) = delete;
  RedrawTestTree& operator=(const RedrawTestTree&) = delete;

  // How a node is made: as the library makes it, or with one of its steps left out (for trees
  // that break an invariant on purpose).
  enum class Making { Registered, Unregistered, NotInView };
  // A node for `model` below `father` (a root when null), shown expanded; its component, held by
  // the view. An unregistered node's instance count stays the caller's.
  KelBaseUnknown* AddNode(const KelBaseUnknown_var& model, KelBaseUnknown* father, Making making = Making::Registered);
  static RedrawTestNode* NodeElement(KelBaseUnknown* node);
  // Destroys the controller first, then the view.
  void Destroy();

  std::unique_ptr<KelTextView> view;
  KelVar<KelNavigController> controller;

 private:
  RedrawJournal* _journal;
};

#endif
