// KelNodeExtension: the navigation behaviour of one node of the tree, an extension of the view's
// node component. The component's main object is a KelNavigAdaptor, which keeps the node's
// instance (not counted) and its marked flag; the view answers KelIGraphNode on the same
// component. The extension answers KelINavigElement, KelINavigNodeCtrl and KelINavigModify
// through TIEs, and the core reaches it through KelArxNodeRefresh.
//
//   container->AddRoot(model);     // the container extension builds the root node
//   view.Expand(rootNode);         // ProcessAfterExpand: Dereference(controller depth)
//   controller->PutInUpdateList(model); app.EndTransaction();   // Update: text, children, icon
//
// An extension whose main object is no KelNavigAdaptor is detached: its operations do nothing.
//
// Where the operations are:
//   KelNodeExtension.cpp        bindings and destruction, the parts an operation takes and the
//                               checks that the node is still shown, the accessors, the hooks'
//                               calls, selection, removal, and the text and icon refresh;
//   KelNodeExtensionUpdate.cpp  Update (text, children, icon in turn) and the children update,
//                               collapsed (the recount) and expanded (matching the model's
//                               children with the node's links);
//   KelNodeExtensionCreate.cpp  the creation of a child's node and link (CreateNode and its steps),
//                               and the node's display state;
//   KelNodeExtensionExpand.cpp  expand and collapse (Dereference, Undereference, the view's expand
//                               and action events) and the Opening of nodes to a depth
//                               (KelNodeOpening.h).
// The children update's parts are classes of their own: KelNodeFreshChildren (the model's
// children), KelNodeShownInstance (what a child node shows), KelNodeChildMatching with
// KelNodeOldChildTable (old links against fresh children) and KelNodeReorderTable (the reorder).
#ifndef KelNodeExtension_H
#define KelNodeExtension_H

#include "KelArxLastClass.h"
#include "KelArxNodeRefresh.h"
#include "KelContainerExtension.h"
#include "KelIGraphContainer.h"
#include "KelIGraphFactory.h"
#include "KelIGraphNode.h"
#include "KelINavigContainer.h"
#include "KelINavigNodeCtrl.h"
#include "KelNavigAdaptor.h"
#include "KelNavigController.h"
#include "KelUnicodeString.h"

#include <memory>

class KelINavigateObject;
class KelListPtrKelNavigInstance;
class KelNavigController;
class KelNavigInstance;
class KelNodeInstanceHold;

class KelNodeExtension : public KelBaseUnknown, public KelArxNodeRefresh {
  KEL_DECLARE_CLASS(KelNodeExtension)
 public:
  // A new extension, not yet attached; the runtime's creator of it.
  KelNodeExtension() : _noUpdateElem(0), _selectCount(0) {}
  ~KelNodeExtension() override;
  static KelBaseUnknown* CreateItself() { return new KelNodeExtension; }
  // Objects of this class (and of classes built on it) answer the element interfaces through TIEs.
  static void RegisterBindings();

  // KelINavigElement, KelINavigNodeCtrl and KelINavigModify as the node implements them (see those
  // interfaces).
  virtual void Update();
  virtual void ProcessAfterSelect();
  virtual void ProcessAfterExtSelect();
  virtual void ProcessAfterAction();
  virtual void ProcessAfterExpand();
  virtual void ProcessAfterMethod();
  KelNavigInstance* GetAssociatedInstance() override;
  virtual void SetMarked(int flag);
  virtual int GetMarked();
  virtual void Dereference(int levels);
  virtual void Undereference();
  virtual void PutAssociatedInstance(KelNavigInstance* instance);
  virtual void GetExpansionMode(KelINavigNodeCtrl::ExpansionMode& mode) const;
  virtual void UpdateElem(KelNavigInstance* instance);
  virtual HRESULT ModifyShortHelp(KelUnicodeString& help);
  virtual void Select(int mode);
  virtual int IsSelected();
  virtual void Remove(int mode);
  // The navigation container of the node's view, with one reference; null when detached, without
  // view node, or when the node has left its view.
  virtual KelINavigContainer* GetFatherContainer();
  // Not counted; null when the node is detached, out of its view or its controller is gone.
  KelNavigController* GetController() override;

  int UpdateChildren() override;
  int UpdateText() override;
  int UpdateIcon() override;
  // The select count (0, 1 or 2) offered to applications: AddRefForSelect raises it, ReleaseForSelect lowers
  // it.
  int AddRefForSelect();
  int ReleaseForSelect();

 private:
  friend class KelContainerExtension;

  // What a node operation works with, taken once: the main object, the view node, its container
  // with the container's navigation interface, and the controller; each null when missing (and
  // all that follow it).
  struct Parts {
    KelNavigAdaptor* adaptor = nullptr;
    KelIGraphNode_var node;
    KelIGraphContainer_var container;
    KelINavigContainer_var navigation;
    KelNavigController* controller = nullptr;
    // Set when the node was found to answer KelINavigNodeCtrl with this extension itself, of
    // this very class (no hook overridden), so that the operations it runs need not ask again.
    bool ownControl = false;
    // Set with ownControl when the node answers KelINavigModify with this extension too; only
    // for an extension of this very class, whose UpdateElem hook does nothing.
    bool ownModify = false;
    // Set by the creation of a node that may expand it at once: the collapsed recount leaves the
    // children list it read from the model here, for the expansion to build the children from,
    // instead of deleting it. Emptied when an application's hook runs in between.
    std::unique_ptr<KelListValKelBaseUnknown_var>* recounted = nullptr;
    KelNavigInstance* Instance() const {
      return adaptor ? static_cast<KelNavigInstance*>(adaptor->GetData()) : nullptr;
    }
  };
  Parts TakeParts();
  // The parts of a node being made, from what its creation holds: its main object (null: none),
  // its view node and the father's container with its navigation interface (taken again when the
  // node is in another).
  static Parts PartsOfNewNode(KelNavigAdaptor* adaptor, const KelIGraphNode_var& node,
                              const KelIGraphContainer_var& fatherContainer,
                              const KelINavigContainer_var& fatherNavigation, KelNavigController* fatherController);
  // Takes again what may have changed since the parts were taken: the container, and the controller.
  static void RefreshParts(Parts& parts);

  // What the children of one father node are made with: its view node, and its container with
  // the container's navigation interface and factory, taken once for all the children and again
  // only when the father has moved to another container meanwhile. The controller is asked again
  // once a controller went or one was attached (a child's update may detach it), and held.
  class FatherParts {
   public:
    // `known`: the father's parts as the caller took them, which outlive these; Refresh takes the
    // navigation interface from them when it finds the father in their container.
    FatherParts(const KelIGraphNode_var& node, const Parts& known) : _node(node), _known(known) {}
    const KelIGraphNode_var& Node() const { return _node; }
    // Takes the father's container as it is now (null when it has none).
    void Refresh();
    // The container Refresh took, the controller attached to it now (held until another is
    // answered, or these parts go), and the container's factory.
    const KelIGraphContainer_var& Container() const { return _container; }
    const KelINavigContainer_var& Navigation() const { return _navigation; }
    // Inline: asked twice per child, and nearly always the one kept.
    KelNavigController* Controller() {
      if (_controllerKept && KelNavigController::GetRemovalCount() == _controllerRemovals &&
          KelContainerExtension::GetAttachmentCount() == _controllerAttachments)
        return _controller;
      return TakeController();
    }
    const KelIGraphFactory_var& Factory() const { return _factory; }
    // What the classes of the children's nodes and links answer, learnt once for all of them.
    KelArxLastClass& NodeClass() { return _nodeClass; }
    KelArxLastClass& LinkClass() { return _linkClass; }

   private:
    KelNavigController* TakeController();

    const KelIGraphNode_var& _node;
    const Parts& _known;
    KelIGraphContainer_var _container;
    KelINavigContainer_var _navigation;
    KelIGraphFactory_var _factory;
    bool _taken = false;
    unsigned long _takenAt = 0;  // the removal count when the container was taken
    KelNavigController* _controller = nullptr;
    KelBaseUnknown_var _controllerHeld;
    // Whether _controller stands until one of the two counts changes: the navigation interface
    // is the library's own container's (KelContainerExtension::AnswersItsController).
    bool _controllerKept = false;
    unsigned long _controllerRemovals = 0;
    unsigned long _controllerAttachments = 0;
    KelArxLastClass _nodeClass;
    KelArxLastClass _linkClass;
  };

  // A node that a creation asks to open, with what its opening needs; `extension` is null when
  // nothing is asked. The node's link is brought up to date once the node is open.
  struct OpenRequest {
    KelNodeExtension* extension = nullptr;
    Parts parts;
    int levels = 0;
    KelIGraphLink_var link;
    std::unique_ptr<KelListValKelBaseUnknown_var> recounted;
    KelNavigInstance* held = nullptr;  // one count on the node's instance, for the opening
    bool listed = false;               // found in the expanded-node memory by its creation
  };
  // Opens nodes to a depth from a list of nodes still to open, not by recursion (in
  // KelNodeExtensionExpand.cpp).
  class Opening;

  // Whether the node is still where `parts` took it: in the same view container and, when there
  // was a controller, with `instance` still registered by it. A call into the model or the
  // application may have taken it out; when nothing was removed since `removals`
  // (KelNavigController::GetRemovalCount() before the call), nothing is looked at.
  // Inline: a node operation asks it after each call into the model, and nearly always nothing
  // was removed meanwhile.
  static bool StillShown(const Parts& parts, KelNavigInstance* instance, unsigned long removals) {
    if (!parts.node || !instance) return false;
    return KelNavigController::GetRemovalCount() == removals || StillShownAfterRemovals(parts, instance);
  }
  // StillShown once something was removed: the container and the registration are looked at.
  static bool StillShownAfterRemovals(const Parts& parts, KelNavigInstance* instance);
  // A count on the node's instance when its controller registers it (none otherwise: only then
  // is it surely alive), held across calls into the model.
  static KelNodeInstanceHold HoldInstance(const Parts& parts);
  // Whether the model object of `instance` is that of one of its fathers: opening it again would
  // not end.
  static bool OnItsOwnPath(const KelNavigInstance& instance);
  // Whether one of the live controllers registers `instance` (which is not dereferenced).
  static bool RegisteredByLiveController(const KelListPtrKelBaseUnknown& live, KelNavigInstance* instance);
  // Whether the node may skip its interfaces and run its update and opening on parts its caller
  // already holds: it is of this very class (no hook overridden) and answers KelINavigElement and
  // KelINavigNodeCtrl itself, so no application code can run in between.
  bool MayRunOnHeldParts();
  // What a node whose main object is of `mainClass` answers with this very class's TIEs: the two
  // of MayRunOnHeldParts (RunsOnHeldParts) and KelINavigModify (ModifiesItself).
  enum OwnAnswer : unsigned { RunsOnHeldParts = 1, ModifiesItself = 2 };
  static unsigned OwnAnswers(KelMetaClass* mainClass);
  // The node's main object, or null when the extension is detached.
  KelNavigAdaptor* Adaptor();
  // The controller attached to a view container, through its navigation interface; not counted, or null.
  static KelNavigController* ControllerOf(KelINavigContainer* navigation);
  // The expansion mode the node's KelINavigNodeCtrl gives (ExpandableIfChildren when it has none);
  // `ownControl`: the node is known to answer it with this extension.
  KelINavigNodeCtrl::ExpansionMode ExpansionModeOfNode(bool ownControl);
  // The node's KelINavigModify hooks: this extension's own, unless the application bound others.
  void ModifyUpdateElem(KelNavigInstance* instance);
  void ModifySelect(int mode);
  // Calls the node's UpdateElem hook, keeping the controller's depth and the marked flag.
  void CallUpdateElem(KelNavigAdaptor& adaptor, KelNavigController& controller, KelNavigInstance* instance);

  // Update of this class on parts taken and held by the caller.
  void UpdateWith(const Parts& parts);
  // Dereference of this class, with the parts already taken (null: taken now).
  void DereferenceWith(int levels, const Parts* known);
  // `navigate`: the model object's navigation interface when the caller holds it (null: asked).
  int UpdateText(const Parts& parts, KelINavigateObject* navigate = nullptr);
  int UpdateIcon(const Parts& parts);
  int UpdateChildren(const Parts& parts, KelINavigateObject* navigate = nullptr);
  // Makes the child's node under the father node. When the new node is to open at once, a node
  // of the library's own class is left in `request` for the caller to open; any other is opened
  // through its control. What was made for a child whose creation fails is taken out again.
  void CreateNode(FatherParts& father, KelNavigInstance* fatherInstance, KelNavigInstance* childInstance, int levels,
                  OpenRequest& request);
  // The steps of CreateNode, in their order, on what they share (in KelNodeExtensionCreate.cpp).
  struct NewNode;
  // Takes the father's container, controller and factory, and the child's twin; false when the
  // father has no container or controller to make the node in.
  static inline bool TakeFather(NewNode& made);
  // Makes the node (or takes the shared twin's) and its link; false when the view makes no node.
  static inline bool MakeNodeAndLink(NewNode& made);
  // Registers the link for the instances between the child and the father node's instance.
  static inline void RegisterLinkAbove(NewNode& made);
  // Shows the twin instead of the child, when there is one.
  static inline void TakeTwin(NewNode& made);
  // Registers the node's instance, which keeps the caller's count.
  static inline void RegisterNode(NewNode& made);
  // Updates the node and puts it in the view; false when the update took the node or its father out.
  static inline bool UpdateAndShow(NewNode& made, OpenRequest& request);
  // Whether the new node opens at once, and to how many levels.
  static inline bool OpensAtOnce(NewNode& made, int levels, int& openLevels);
  // Opens the new node, or leaves it in `request` for the caller (then true).
  inline bool Open(NewNode& made, int openLevels, OpenRequest& request);
  // Opens what a creation asked for, when it asked.
  static void OpenRequested(OpenRequest& request);
  // Leaves a request unopened and gives back its count; `shown`: the node stays in the view, and
  // its link is brought up to date.
  static void Decline(OpenRequest& request, bool shown);
  static void UpdateGraphNodeState(KelIGraphNode& node, unsigned char activatorsVisible,
                                   KelINavigNodeCtrl::ExpansionMode mode, int childCount, unsigned char expanded);
  int UpdateCollapsedChildren(const Parts& parts, KelINavigateObject* navigate);
  // The child instances of `instance` for an expansion: from the list the creation's recount read
  // when there is one, else from the instance's Dereference.
  static KelListPtrKelNavigInstance* ChildInstances(const Parts& parts, KelNavigInstance& instance);
  int UpdateExpandedChildren(const Parts& parts, KelNavigInstance* instance);

  unsigned int _noUpdateElem : 1;
  unsigned int _selectCount : 2;
  int _nb_children = -1;
};

#endif
