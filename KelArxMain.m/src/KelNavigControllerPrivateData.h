// KelNavigControllerPrivateData: one per controller: the registry of expanded nodes (by
// concatenated node path, the authoritative record, and by model-object implementation, the fast
// key), the count of navigation transactions in progress, and the path-update scope depth.
#ifndef KelNavigControllerPrivateData_H
#define KelNavigControllerPrivateData_H

#include <cstdint>

#include "KelBaseUnknown.h"
#include "KelHashObject.h"
#include "KelNavigPathMemory.h"
#include "KelPointerSet.h"
#include "KelUnicodeString.h"

class KelNavigController;
class KelNavigInstance;

class KelNavigControllerPrivateData {
 public:
  // Private data of no controller, or of `controller`; destroying it withdraws it from the obsolete-path
  // list.
  KelNavigControllerPrivateData();
  explicit KelNavigControllerPrivateData(KelNavigController* controller);
  KelNavigControllerPrivateData(const KelNavigControllerPrivateData&) = default;
  KelNavigControllerPrivateData& operator=(const KelNavigControllerPrivateData&) = default;
  ~KelNavigControllerPrivateData();

  // The expanded-node registry: add a node's path, ask whether a node is expanded, remove, empty, count.
  int AddPathToMapAndUpdateSet(KelUnicodeString& path, KelBaseUnknown* implementation);
  int IsNodeExpandedFast(KelBaseUnknown* implementation);
  int IsNodeExpandedWithUpdate(KelUnicodeString& path, KelBaseUnknown* implementation);
  int RemoveNode(KelUnicodeString& path, KelBaseUnknown* implementation);
  // The same with the instance's concatenated node path (force flag 0, no identifier), found
  // from its father's without being made.
  int AddPathToMapAndUpdateSet(KelNavigInstance* instance, KelBaseUnknown* implementation);
  int IsNodeExpandedWithUpdate(KelNavigInstance* instance, KelBaseUnknown* implementation);
  int RemoveNode(KelNavigInstance* instance, KelBaseUnknown* implementation);
  unsigned char RemoveNodeFromImplOnly(KelBaseUnknown* implementation);
  void RemoveAllExpandedNodes();
  int GetNbExpandedNodes();

  // The fast-lookup counter: a started transaction counts up, its end counts down; the current count.
  int IncrementFastLookupCounter();
  int DecrementFastLookupCounter();
  int GetFastLookupCounter();

  // Marks every path of the controller, or one instance's path, as to be computed again.
  void NotifyAllPathsToUpdate();
  void NotifyPathToUpdate(KelNavigInstance* instance);

  // The private data of a controller, or null for a null controller.
  static KelNavigControllerPrivateData* GetPrivateDataFromController(KelNavigController* controller);

  // Development aid: writes the controller's tree, from the root of its first instance, to
  // "c:/temp/ARX_graph_dump.txt" (diagnostics/KelNavigControllerPrivateDataDump.cpp).
  void DumpGraph();

  // Read access for the debug trace stream's controller record.
  const KelPointerSet& GetExpandedNodesFromImpl() const { return _ExpandedNodesFromImpl; }
  const KelNavigPathMemory& GetExpandedNodesFromPath() const { return _ExpandedNodesFromPath; }
  KelNavigController* GetController() const { return _controller; }
  unsigned int GetPathUpdateDepth() const { return _pathUpdateDepth; }
  // When NotifyAllPathsToUpdate last ran, in the process-wide count of such marks; 0 never.
  std::uint64_t GetPathsObsoleteAt() const { return _pathsObsoleteAt; }
  void SetPathsObsoleteAt(std::uint64_t mark) { _pathsObsoleteAt = mark; }

 private:
  friend class KelNavigPathUpdateScope;
  static KelHashObject* GetAssociatedReferenceFromController(KelNavigController* controller);
  template <class Path>
  int AddToMapAndUpdateSet(const Path& path, KelBaseUnknown* implementation);
  template <class Path>
  int IsExpandedWithUpdate(const Path& path, KelBaseUnknown* implementation);
  template <class Path>
  int RemoveFromMapAndSet(const Path& path, KelBaseUnknown* implementation);

  KelPointerSet _ExpandedNodesFromImpl;       // NOLINT(bugprone-reserved-identifier): a documented name
  KelNavigPathMemory _ExpandedNodesFromPath;  // NOLINT(bugprone-reserved-identifier): a documented name
  int _fastLookupCounter;
  KelNavigController* _controller;
  unsigned int _pathUpdateDepth;
  std::uint64_t _pathsObsoleteAt = 0;
};

#endif
