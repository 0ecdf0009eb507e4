/*
 * Keeps a controller's expanded nodes in two tables: a map from node path to the implementation
 * last bound to it, which decides what is expanded, and a set of implementations that answers
 * quickly without a path. Callers ask the set first and go to the map on a miss, which may move
 * the set's key to the implementation now shown. A counter tells the controller whether to use
 * these tables, and the notify methods make instances' stored paths obsolete.
 */
#include "KelNavigControllerPrivateData.h"

#include "KelNavigController.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "arx_cst.h"

// Without a controller, NotifyAllPathsToUpdate returns at once.
KelNavigControllerPrivateData::KelNavigControllerPrivateData() : KelNavigControllerPrivateData(nullptr) {}

KelNavigControllerPrivateData::KelNavigControllerPrivateData(KelNavigController* controller)
    : _fastLookupCounter(0), _controller(controller), _pathUpdateDepth(0) {}

KelNavigControllerPrivateData::~KelNavigControllerPrivateData() {
  // First, so that the obsolete list never holds a destroyed controller.
  KelNavigInstancePrivateData::OnControllerDestruction(this);
  _controller = nullptr;
  _ExpandedNodesFromPath.RemoveAll();
  _ExpandedNodesFromImpl.RemoveAll();
}

template <class Path>
int KelNavigControllerPrivateData::AddToMapAndUpdateSet(const Path& path, KelBaseUnknown* implementation) {
  if (_ExpandedNodesFromPath.Insert(path, implementation)) {
    _ExpandedNodesFromImpl.Insert(implementation);
    return 1;
  }
  // Re-bound: the new implementation is found through its path until a lookup confirms it.
  void** bound = _ExpandedNodesFromPath.Locate(path);
  // Must come before the assignment below, since the old implementation is read from the slot that
  // is overwritten.
  _ExpandedNodesFromImpl.Remove(*bound);
  *bound = implementation;
  // No path was added, so GetNbExpandedNodes is unchanged although the binding moved.
  return 0;
}

// With path P bound to A, a lookup with B takes A out of the set, puts B in and returns 1, while P
// stays bound to A. The next fast lookup of B then succeeds without a path.
template <class Path>
int KelNavigControllerPrivateData::IsExpandedWithUpdate(const Path& path, KelBaseUnknown* implementation) {
  void** bound = _ExpandedNodesFromPath.Locate(path);
  if (!bound || !*bound) return 0;
  if (*bound == implementation) return 1;
  // The map keeps its entry; only the fast key moves to the implementation now shown.
  _ExpandedNodesFromImpl.Remove(*bound);
  _ExpandedNodesFromImpl.Insert(implementation);
  return 1;
}

template <class Path>
int KelNavigControllerPrivateData::RemoveFromMapAndSet(const Path& path, KelBaseUnknown* implementation) {
  // Located before anything is removed, because the binding is needed to clear a second key from
  // the set.
  void** bound = _ExpandedNodesFromPath.Locate(path);
  bool removed = _ExpandedNodesFromImpl.Remove(implementation);
  if (!bound || !*bound) return removed ? 1 : 0;
  // After a lookup has moved the key, the set may hold an implementation other than the bound one,
  // so both are tried.
  if (*bound != implementation && _ExpandedNodesFromImpl.Remove(*bound)) removed = true;
  if (_ExpandedNodesFromPath.Remove(path)) return 1;
  return removed ? 1 : 0;
}

int KelNavigControllerPrivateData::AddPathToMapAndUpdateSet(KelUnicodeString& path, KelBaseUnknown* implementation) {
  return AddToMapAndUpdateSet(path, implementation);
}

int KelNavigControllerPrivateData::AddPathToMapAndUpdateSet(KelNavigInstance* instance,
                                                            KelBaseUnknown* implementation) {
  return AddToMapAndUpdateSet(instance, implementation);
}

// A 0 here is not final: the path may still be bound, which IsNodeExpandedWithUpdate finds out.
int KelNavigControllerPrivateData::IsNodeExpandedFast(KelBaseUnknown* implementation) {
  return _ExpandedNodesFromImpl.Locate(implementation) ? 1 : 0;
}

int KelNavigControllerPrivateData::IsNodeExpandedWithUpdate(KelUnicodeString& path, KelBaseUnknown* implementation) {
  return IsExpandedWithUpdate(path, implementation);
}

int KelNavigControllerPrivateData::IsNodeExpandedWithUpdate(KelNavigInstance* instance,
                                                            KelBaseUnknown* implementation) {
  return IsExpandedWithUpdate(instance, implementation);
}

int KelNavigControllerPrivateData::RemoveNode(KelUnicodeString& path, KelBaseUnknown* implementation) {
  return RemoveFromMapAndSet(path, implementation);
}

int KelNavigControllerPrivateData::RemoveNode(KelNavigInstance* instance, KelBaseUnknown* implementation) {
  return RemoveFromMapAndSet(instance, implementation);
}

// The path stays in the map, so the node still counts and a lookup by path still finds it.
unsigned char KelNavigControllerPrivateData::RemoveNodeFromImplOnly(KelBaseUnknown* implementation) {
  return _ExpandedNodesFromImpl.Remove(implementation) ? 1 : 0;
}

void KelNavigControllerPrivateData::RemoveAllExpandedNodes() {
  _ExpandedNodesFromImpl.RemoveAll();
  _ExpandedNodesFromPath.RemoveAll();
}

// Counts paths, not implementations, because the set can lack the key of a path that is still
// expanded.
int KelNavigControllerPrivateData::GetNbExpandedNodes() { return _ExpandedNodesFromPath.Size(); }

int KelNavigControllerPrivateData::IncrementFastLookupCounter() { return ++_fastLookupCounter; }

// Pair each call with an increment: the count has no floor, and the controller's FastMode needs it
// above zero.
int KelNavigControllerPrivateData::DecrementFastLookupCounter() { return --_fastLookupCounter; }

int KelNavigControllerPrivateData::GetFastLookupCounter() { return _fastLookupCounter; }

void KelNavigControllerPrivateData::NotifyAllPathsToUpdate() {
  if (!_controller || !arx_cst::NewPathManagement() || !_controller->GetInstancesList()) return;
  // A mark, not a walk: each listed instance finds it when its path is next read.
  KelNavigInstancePrivateData::MarkInstancesObsolete(this);
}

// Resets this one instance immediately, unlike the deferred mark above.
void KelNavigControllerPrivateData::NotifyPathToUpdate(KelNavigInstance* instance) {
  if (!instance) return;
  if (KelNavigInstancePrivateData* paths = instance->GetPvtData()) paths->ResetPath();
}

KelNavigControllerPrivateData* KelNavigControllerPrivateData::GetPrivateDataFromController(
    KelNavigController* controller) {
  return controller ? controller->GetPvtData() : nullptr;
}

KelHashObject* KelNavigControllerPrivateData::GetAssociatedReferenceFromController(KelNavigController* controller) {
  return controller ? controller->GetElementsList() : nullptr;
}
