// KelNavigControllerPrivateData: one per controller: the registry of expanded nodes (by
// concatenated node path, the authoritative record, and by model-object implementation, the fast
// key), the count of navigation transactions in progress, and the path-update scope depth.
#ifndef KelNavigControllerPrivateData_H
#define KelNavigControllerPrivateData_H

#include <cstdint>

#include "KelBaseUnknown.h"
#include "KelHashObject.h"
#include "KelPointerSet.h"
#include "KelStringPointerMap.h"
#include "KelUnicodeString.h"

class KelNavigController;
class KelNavigInstance;

class KelNavigControllerPrivateData {
 public:
  KelNavigControllerPrivateData();
  explicit KelNavigControllerPrivateData(KelNavigController* controller);
  KelNavigControllerPrivateData(const KelNavigControllerPrivateData&) = default;
  KelNavigControllerPrivateData& operator=(const KelNavigControllerPrivateData&) = default;
  ~KelNavigControllerPrivateData();

  int AddPathToMapAndUpdateSet(KelUnicodeString& path, KelBaseUnknown* implementation);
  int IsNodeExpandedFast(KelBaseUnknown* implementation);
  int IsNodeExpandedWithUpdate(KelUnicodeString& path, KelBaseUnknown* implementation);
  int RemoveNode(KelUnicodeString& path, KelBaseUnknown* implementation);
  unsigned char RemoveNodeFromImplOnly(KelBaseUnknown* implementation);
  void RemoveAllExpandedNodes();
  int GetNbExpandedNodes();

  int IncrementFastLookupCounter();
  int DecrementFastLookupCounter();
  int GetFastLookupCounter();

  void NotifyAllPathsToUpdate();
  void NotifyPathToUpdate(KelNavigInstance* instance);

  static KelNavigControllerPrivateData* GetPrivateDataFromController(KelNavigController* controller);

  // Development aid: writes the controller's tree, from the root of its first instance, to
  // "c:/temp/ARX_graph_dump.txt" (diagnostics/KelNavigControllerPrivateDataDump.cpp).
  void DumpGraph();

  // Read access for the debug trace stream's controller record.
  const KelPointerSet& GetExpandedNodesFromImpl() const { return _ExpandedNodesFromImpl; }
  const KelStringPointerMap& GetExpandedNodesFromPath() const { return _ExpandedNodesFromPath; }
  KelNavigController* GetController() const { return _controller; }
  unsigned int GetPathUpdateDepth() const { return _pathUpdateDepth; }
  // When NotifyAllPathsToUpdate last ran, in the process-wide count of such marks; 0 never.
  std::uint64_t GetPathsObsoleteAt() const { return _pathsObsoleteAt; }
  void SetPathsObsoleteAt(std::uint64_t mark) { _pathsObsoleteAt = mark; }

 private:
  friend class KelNavigPathUpdateScope;
  static KelHashObject* GetAssociatedReferenceFromController(KelNavigController* controller);

  KelPointerSet _ExpandedNodesFromImpl; // NOLINT(bugprone-reserved-identifier): a documented name
  KelStringPointerMap _ExpandedNodesFromPath; // NOLINT(bugprone-reserved-identifier): a documented name
  int _fastLookupCounter;
  KelNavigController* _controller;
  unsigned int _pathUpdateDepth;
  std::uint64_t _pathsObsoleteAt = 0;
};

#endif
