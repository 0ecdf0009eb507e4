// KelNavigController: drives one navigation tree. The application makes it over a navigation
// container and a parent command, and destroys it when the tree goes away. It keeps
// - the registries: instance -> the element that represents it; model object -> every element
//   that shows it (twins: one model object at several places);
// - the tree-wide modes the element extensions read;
// - its child command (under the parent command), the update list flushed at the end of the
//   application's transaction, the expanded-node memory and its private data.
//
//   auto controller = KelMake<KelNavigController>(container, parentCommand);
//   container->AddRoot(model);            // nodes appear, expanded to GetDepth()
//   controller->PutInUpdateList(model);   // after a change
//   app.EndTransaction();                 // refreshes what changed
//   controller = nullptr;                 // the tree goes, before its view
//
// Where the operations are:
//   KelNavigController.cpp           construction and destruction, the registries, the navigate
//                                    identifier, the selection sets and the redraw lock;
//   KelNavigControllerUpdate.cpp     the update list and the end of transaction (PutInUpdateList,
//                                    EndTransaction and its flush);
//   KelNavigControllerCallbacks.cpp  the view callbacks (WakeMeOnRep...), their subscriptions and
//                                    the callback statistics;
//   KelNavigControllerExpanded.cpp   the expanded-node memory (AddExpandedNode ... GetNbExpandedNodes)
//                                    and the node paths it files them under.
#ifndef KelNavigController_H
#define KelNavigController_H

#include <cstdint>

#include "KelArxExtraRegistrations.h"
#include "KelCommand.h"
#include "KelEventSubscriber.h"
#include "KelHashObject.h"
#include "KelINavigContainer.h"
#include "KelINavigElementEvents.h"
#include "KelListValKelUnicodeString.h"
#include "KelNavigPathMemory.h"
#include "KelUnicodeString.h"
#include "KelVar.h"

class KelHSO;
class KelPSO;
class KelNavigControllerPrivateData;
class KelNavigInstance;
class KelNavigSONotification;
class KelNavigUpdateQueue;

// The update types of update-list entries.
enum KelNavigControllerUpdateKind : int {
  KelNavigFullUpdate = 1,    // the element's Update
  KelNavigVisualUpdate = 2,  // its text and icon only
};

// How nodes open when they are made: the fix-depth mode (GetFixDepthMode / SetFixDepthMode), named.
enum class KelNavigExpansion : int {
  Remembered = 0,  // to the depth, and further where the expanded-node memory lists a node (default)
  FixedDepth = 1,  // to the depth only; the memory is not looked at (any nonzero fix-depth mode)
};

// Whether a model object shown at several places has one instance: the no-duplicate mode, named.
enum class KelNavigDuplicates : int {
  Allowed = 0,  // each place has its own instance and node (default)
  Shared = 1,   // places share the first place's instance; its node too when the view takes several fathers
};

// The update type stamped on new update-list entries, a KelNavigControllerUpdateKind; the redraw
// object sets it to KelNavigVisualUpdate while it asks for a visual refresh.
extern int KelNavigControllerUpdateType;

// The callback statistics, process-wide, printed at unload when the debug trace stream is active.
struct KelArxCallbackStatistics {
  int total = 0;
  int select = 0;
  int extSelect = 0;
  int action = 0;
  int expand = 0;
  int deleteLoop = 0;
  int methods = 0;
  int deleteTransaction = 0;
};

class KelNavigController : public KelEventSubscriber {
  KEL_DECLARE_CLASS(KelNavigController)
 public:
  // A tree over `container` (may be null) whose child command hangs below `father` (may be null).
  KelNavigController(const KelINavigContainer_var& container, KelCommand* father);
  ~KelNavigController() override;
  KelNavigController(const KelNavigController&) = delete;
  KelNavigController& operator=(const KelNavigController&) = delete;

  // Registries.
  void AddElement(KelNavigInstance* instance, const KelBaseUnknown_var& element, int mode);
  // Registers an element that has no instance of its own (a link) for an instance that shows it
  // (one the view hides between the link's child and its father), with the count the caller took
  // on the instance; the element's delete event takes the registration out and gives the count back.
  void AddInstanceLessElement(KelNavigInstance* instance, const KelBaseUnknown_var& element);
  KelBaseUnknown* GetAssociatedElement(KelNavigInstance* instance);
  KelListValKelBaseUnknown_var* GetAssociatedElements(const KelBaseUnknown_var& object) const;
  KelNavigInstance* GetFirstTwinInstance(KelNavigInstance* instance, const char* name);
  KelHashObject*& GetElementsList() { return _elementsList; }
  KelHashObject*& GetInstancesList() { return _instancesList; }
  KelHashObject*& GetUpdateList() { return _liste_update; }
  KelNavigControllerPrivateData* GetPvtData() { return _pvtData; }
  KelINavigContainer* GetContainer() const { return _container.get(); }
  unsigned int GetId() const { return _id; }
  static KelListPtrKelBaseUnknown* GetControllerList() { return _ControllerList; }
  // Counts, process-wide, the elements unregistered and the controllers destroyed: code that calls
  // into the model compares it before and after, and has to look whether its node is still shown
  // only when it moved.
  static unsigned long GetRemovalCount() { return _removalCount; }

  // The interface through which model objects are navigated; null means KelINavigateObject.
  const GUID* GetNavigateIID() const { return _navigateIID; }
  // Set at most once, while the container is given its controller; later calls change nothing.
  void SetNavigateIID(const GUID& navigateIID);

  // Modes: stored as given, read by the next operation that needs them.
  int GetDepth() const { return _depth; }
  void SetDepth(int depth) { _depth = depth; }
  int GetFixDepthMode() { return _fixDepthMode; }
  void SetFixDepthMode(int mode) { _fixDepthMode = mode; }
  int GetDereferenceMode() const { return _dereferenceMode; }
  void SetDereferenceMode(int mode) { _dereferenceMode = mode; }
  int GetExtensionMode() const { return _extensionMode; }
  void SetExtensionMode(int mode) { _extensionMode = mode; }
  int GetOrderedList() const { return _orderedList; }
  void SetOrderedList(int ordered) { _orderedList = ordered; }
  void SetNoDuplicate() { _noDuplicate = 1; }
  // The same modes by name: SetExpansion stores the value's number as the fix-depth mode.
  KelNavigExpansion GetExpansion() {
    return GetFixDepthMode() ? KelNavigExpansion::FixedDepth : KelNavigExpansion::Remembered;
  }
  void SetExpansion(KelNavigExpansion expansion) { SetFixDepthMode(static_cast<int>(expansion)); }
  // Shared once SetNoDuplicate was called; nothing sets it back.
  KelNavigDuplicates GetDuplicates() const {
    return _noDuplicate ? KelNavigDuplicates::Shared : KelNavigDuplicates::Allowed;
  }
  int GetActivatorsVisibility() const { return _activatorsVisibility; }
  void SetActivatorsVisibility(int visibility) { _activatorsVisibility = visibility; }
  int GetDataCreateSubscribe() const { return _dataCreateSubscribe; }
  void SetDataCreateSubscribe(int subscribe) { _dataCreateSubscribe = subscribe; }

  // Update list and end of transaction. An end of transaction called again while this
  // controller's flush runs (an element's update, or a model read during it, ends the
  // application's transaction) is left to the running one: it returns at once, and what was put
  // into the update list meanwhile is flushed by the running flush, once (what the container's
  // final refresh puts there waits for the next end of transaction).
  void PutInUpdateList(KelBaseUnknown* object);
  static void EndTransaction(KelCommand* command, int kind, void* controller);

  // View callbacks (the platform's callback signature).
  void WakeMeOnRepMulti(const char* eventName, void* publisher, KelNotification* notification, void* data, int number);
  void WakeMeOnRepSelect(const char* eventName, void* publisher, KelNotification* notification, void* data, int number);
  void WakeMeOnRepExtSelect(const char* eventName, void* publisher, KelNotification* notification, void* data,
                            int number);
  void WakeMeOnRepAction(const char* eventName, void* publisher, KelNotification* notification, void* data, int number);
  void WakeMeOnRepExpand(const char* eventName, void* publisher, KelNotification* notification, void* data, int number);
  void WakeMeOnRepMethods(const char* eventName, void* publisher, KelNotification* notification, void* data,
                          int number);
  void WakeMeOnRepDelete(const char* eventName, void* publisher, KelNotification* notification, void* data, int number);
  void WakeMeOnRepEdit(const char*, void*, KelNotification*, void*, int) {}
  void WakeMeOnDataCreate(const char*, void*, KelNotification*, void*, int) {}
  void WakeMeOnDataDelete(const char*, void*, KelNotification*, void*, int) {}
  void WakeMeOnDataModify(const char*, void*, KelNotification*, void*, int) {}
  static const KelArxCallbackStatistics& GetCallbackStatistics();

  // Selection sets and the redraw lock.
  void AttachToHSO(KelHSO* set);
  void AttachToPSO(KelPSO* set);
  KelListValKelBaseUnknown_var* GetSelectedObjects() const { return nullptr; }
  unsigned char IsControllerLockForRedraw();
  static unsigned char IsRedrawLocked() { return 0; }
  static unsigned char _LockRedraw;  // NOLINT(bugprone-reserved-identifier): a documented name

  // Expanded-node memory, in fast mode (a transaction is started) or plain mode.
  int AddExpandedNode(KelNavigInstance* instance);
  int RemoveExpandedNode(KelNavigInstance* instance);
  int ListedExpandedNode(KelNavigInstance* instance);
  int GetNbExpandedNodes();

  // Operations kept for callers that expect them; they have no effect.
  void Intersect(KelListValKelUnicodeString*, const KelListValKelUnicodeString*) {}
  void Spy() {}

 private:
  // What the element's own callback knows of it, from its class and its registration.
  struct KnownElement {
    bool instanceLess;             // its KelINavigElement never has an instance
    KelNavigInstance* registered;  // the instance its registration names, or null
  };
  // Unregisters the element's instance and, once no registration lists it, the element's callbacks.
  // With `known` (from the element's own callback, so the element answers KelINavigElementEvents),
  // the registered instance stands for the element's own while the instance table lists it, and
  // the element is not asked.
  int RemoveElement(const KelBaseUnknown_var& element, const KnownElement* known = nullptr);
  // RemoveElement's first part: takes the element's instance out of the registries and gives
  // back its count; 1 when there was an instance.
  int UnregisterInstance(const KelBaseUnknown_var& element, KelNavigInstance* instance);
  void TellParentAboutSet(void* set);
  // Subscribes the controller to the element, whose main object is `main` (null with a null handle).
  void AddRepSubscriptions(const KelBaseUnknown_var& element, KelBaseUnknown* main, KelNavigInstance* instance);
  // `answersEvents`: the element is known to answer KelINavigElementEvents (its own callback runs).
  // `mayBeListed`: the instance may be in the instance table; false right after the removal took
  // it out, when nothing registered an instance since.
  void RemoveRepSubscriptions(const KelBaseUnknown_var& element, KelNavigInstance* instance, bool answersEvents,
                              bool mayBeListed);
  // The delete event's work once the publisher's event interface is known; `known` as for
  // RemoveElement.
  void ForgetDeletedElement(const KelBaseUnknown_var& element, const KnownElement* known);
  // Prints a registration change on the debug trace stream; called only while the stream is active.
  void TraceElement(const char* verb, const char* failure, KelBaseUnknown* key, const KelBaseUnknown_var& element,
                    KelNavigInstance* instance);
  template <void (KelINavigElement::*Operation)()>
  void ForwardToElement(void* publisher);

  void AddDataSubscriptions(KelNavigInstance*, int) {}
  void RemoveDataSubscriptions(KelNavigInstance*) {}
  void AddRedrawSubscription(KelNavigInstance*, int) {}
  void RemoveRedrawSubscription(KelNavigInstance*) {}
  int Locate(KelNavigInstance*) { return 0; }

  void LockControllerForRedraw() { _CtrlerInLock = this; }
  static void UnlockControllerForRedraw() { _CtrlerInLock = nullptr; }
  static void LockRedraw() {}
  static void UnlockRedraw() {}
  static void ThisRedrawIsForbidden() {}

  void Flush(int& toBeUpdated);
  bool FastMode();
  // Gives `use` the key the plain table knows the instance by: the instance itself (its cached
  // concatenated path, found without being made) or, without the new path management, its direct
  // path; the empty string for a null instance.
  template <class Use>
  auto WithPlainKey(KelNavigInstance* instance, Use use);
  KelUnicodeString DirectPath(KelNavigInstance* instance);

  KelINavigContainer_var _container;
  KelHashObject* _elementsList = nullptr;
  KelHashObject* _instancesList = nullptr;
  KelArxExtraRegistrations _extraRegistrations;
  // Whether an instance-less element was ever registered for an instance: only then does an
  // instance-less element's delete event look for the instance its registration names.
  bool _instanceLessRegistered = false;
  // Counts the insertions into the instance table, so that a removal knows whether one ran meanwhile.
  std::uint64_t _instanceInserts = 0;
  int _noDuplicate = 0;
  int _depth = 1;
  KelHSO* _hso = nullptr;
  KelPSO* _pso = nullptr;
  GUID* _navigateIID = nullptr;
  int _orderedList = 1;
  int _extensionMode = 0;
  int _activatorsVisibility = 1;
  int _dataCreateSubscribe = 1;
  KelCommand* _childCommand = nullptr;
  KelHashObject* _liste_update = nullptr;  // model object -> its entry in _updateQueue
  KelNavigUpdateQueue* _updateQueue = nullptr;
  KelNavigSONotification* _soNotification = nullptr;
  KelNavigPathMemory* _expandedPaths = nullptr;
  int _fixDepthMode = 0;
  int _dereferenceMode = 1;
  unsigned int _id;
  KelNavigControllerPrivateData* _pvtData = nullptr;
  bool _flushing = false;  // an end of transaction of this controller is running

  static KelListPtrKelBaseUnknown* _ControllerList;  // NOLINT(bugprone-reserved-identifier): a documented name
  static unsigned int _IdCounter;                    // NOLINT(bugprone-reserved-identifier): a documented name
  static unsigned long _removalCount;
  static KelNavigController* _CtrlerInLock;  // NOLINT(bugprone-reserved-identifier): a documented name
};

#endif
