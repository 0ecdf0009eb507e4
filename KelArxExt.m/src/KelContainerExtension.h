// KelContainerExtension: the navigation behaviour of the root level of one tree, an extension of
// the view container's component (main object: a KelNavigAdaptor). It answers KelINavigContainer
// (and so KelINavigElement) through a TIE. The controller attaches itself with SetController; the
// application adds the tree's first level with AddRoot and refreshes the whole tree with UpdateAll.
//
//   auto controller = KelMake<KelNavigController>(KelINavigContainer_var(view.GetContainer()), nullptr);
//   KelINavigContainer_var(view.GetContainer())->AddRoot(model);
//
// UpdateAll, UpdateIfNotDone, SetNoMarkedTree and Update are virtual: a derived container may
// replace each step of the tree-wide update.
#ifndef KelContainerExtension_H
#define KelContainerExtension_H

#include "KelINavigContainer.h"
#include "KelSysSimpleHashTable.h"

class KelNavigAdaptor;
class KelNavigController;
class KelNavigInstance;

class KelContainerExtension : public KelBaseUnknown {
  KEL_DECLARE_CLASS(KelContainerExtension)
 public:
  KelContainerExtension() = default;
  ~KelContainerExtension() override;
  // The runtime's creator of the extension, and the bindings of its interfaces (made at load).
  static KelBaseUnknown* CreateItself() { return new KelContainerExtension; }
  static void RegisterBindings();

  // Refreshes the view (not the elements).
  virtual void Update();
  virtual void Remove(int) {}
  virtual KelINavigContainer* GetFatherContainer() { return nullptr; }
  // The attached controller while it lives, else null.
  virtual const KelNavigController* GetController();
  virtual void ProcessAfterSelect() {}
  virtual void ProcessAfterExtSelect() {}
  virtual void ProcessAfterAction() {}
  virtual void ProcessAfterExpand() {}
  virtual void ProcessAfterMethod() {}
  virtual KelNavigInstance* GetAssociatedInstance() { return nullptr; }
  virtual void SetMarked(int flag) { _marked = flag; }
  virtual int GetMarked() { return _marked; }
  virtual void AddRoot(const KelBaseUnknown_var& object);
  virtual void RemoveRoot(const KelBaseUnknown_var& object);
  virtual void RemoveAllRoots();
  // The roots' model objects in the view's order, or null when there is none; the caller deletes it.
  virtual KelListValKelBaseUnknown_var* GetAllRoots();
  virtual void SetController(const KelNavigController* controller);
  // How many times a container of this class was given a controller. Until it changes or a
  // controller goes (KelNavigController::GetRemovalCount), a navigation interface for which
  // AnswersItsController holds answers the same controller.
  static unsigned long GetAttachmentCount() { return _attachments; }
  // Whether `navigation` is this very class's TIE on an extension of this very class, whose
  // GetController answers what SetController gave while that controller lives.
  static bool AnswersItsController(KelINavigContainer* navigation);
  // Updates every element below the roots once, shared nodes and cycles included.
  virtual void UpdateAll();

 protected:
  // Updates the element if it is not marked, then, through this same virtual function, each of
  // its children: the first call walks from a list of the nodes whose children are still to go,
  // and the calls it makes only add to that list, so that a deep tree takes no deeper stack.
  virtual void UpdateIfNotDone(const KelINavigElement_var& element);
  virtual void SetNoMarkedTree(const KelINavigElement_var& element);
  void InternalSetNoMarkedTree(const KelINavigElement_var& element, KelSysSimpleHashTable& visited);

 private:
  // The main object, or null when the extension is detached.
  KelNavigAdaptor* Adaptor();
  // Chooses the controller's navigate interface from the view container's class name.
  void ChooseNavigateInterface(KelNavigController& controller);

  // The nodes of the running update walk whose children are still to go; null outside a walk.
  struct Walk;
  Walk* _walk = nullptr;

  const KelNavigController* _controller = nullptr;
  int _marked = 0;
  static unsigned long _attachments;
};

#endif
