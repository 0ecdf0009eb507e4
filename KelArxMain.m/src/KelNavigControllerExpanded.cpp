// The controller's memory of expanded nodes: the fast registry of its private data while a
// navigation transaction is started, the plain table of paths otherwise.
#include <memory>
#include <string>
#include <vector>

#include "KelArxTracesStream.h"
#include "KelErrorReport.h"
#include "KelINavigateObject.h"
#include "KelNavigController.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "arx_cst.h"

namespace {

unsigned int HashPath(void* item) { return item ? static_cast<KelUnicodeString*>(item)->ComputeHashKey() : 0; }

int ComparePaths(void* a, void* b) {
  return a && b && *static_cast<KelUnicodeString*>(a) == *static_cast<KelUnicodeString*>(b) ? 0 : 1;
}

// The identification strings of a navigate object, concatenated; empty when it gives none.
KelUnicodeString JoinedIdentifiers(KelINavigateObject* navigate) {
  KelUnicodeString component;
  const std::unique_ptr<KelListValKelUnicodeString> strings(navigate->GetIdentifiers());
  if (strings)
    for (const KelUnicodeString& s : *strings) component += s;
  return component;
}

KelUnicodeString ConcatenatedPath(KelNavigInstance* instance) {
  return KelNavigInstancePrivateData::GetConcanetedNodePath(instance, 0, nullptr);
}

}  // namespace

void KelNavigController::EmptyPathTable(KelHashTable* table) {
  for (void* item = table->Next(nullptr); item;) {
    void* next = table->Next(item);
    table->Remove(item);
    delete static_cast<KelUnicodeString*>(item);
    item = next;
  }
}

bool KelNavigController::FastMode() {
  if (!arx_cst::FastLookup()) return false;
  if (!_pvtData) KelFatalErrorSimple("privateData", "KelArxMain.m/src/KelNavigController", __LINE__);
  return _pvtData->GetFastLookupCounter() > 0;
}

KelUnicodeString KelNavigController::PlainPath(KelNavigInstance* instance) {
  if (arx_cst::NewPathManagement() && _pvtData) return ConcatenatedPath(instance);
  return DirectPath(instance);
}

KelUnicodeString KelNavigController::DirectPath(KelNavigInstance* instance) {
  KelUnicodeString result;
  const KelBaseUnknown_var& reference = instance->GetReference();
  if (!reference) return result;
  if (KelINavigateObject_var own = KelNavigInstancePrivateData::GetKelINavigateObject(reference, _navigateIID))
    result = JoinedIdentifiers(own);
  // Ancestors, in a loop: always through KelINavigateObject, each father visited once. The
  // components are joined from the root down at the end, so a deep chain costs its length once.
  std::vector<KelUnicodeString> ancestors;
  KelHashObject visited(200);
  visited.Insert(instance, instance);
  for (KelNavigInstance* father = instance->GetFather(); father && !visited.Get(father); father = father->GetFather()) {
    if (KelINavigateObject_var navigate{father->GetReference().get()}) ancestors.push_back(JoinedIdentifiers(navigate));
    visited.Insert(father, father);
  }
  if (ancestors.empty()) return result;
  std::string joined;
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
    joined += it->Str();
    joined += "!-!";
  }
  joined += result.Str();
  return KelUnicodeString(std::move(joined));
}

int KelNavigController::AddExpandedNode(KelNavigInstance* instance) {
  if (FastMode()) {
    if (!instance) return 0;
    KelBaseUnknown* implementation = instance->GetReferenceImpl();
    if (_pvtData->IsNodeExpandedFast(implementation)) return 0;
    KelUnicodeString path = ConcatenatedPath(instance);
    if (path.IsEmpty()) return 0;
    const int added = _pvtData->AddPathToMapAndUpdateSet(path, implementation);
    KelArxTracesStream::PrintInstanceState(instance, "AddExpandedNode with this instance", false);
    KelArxTracesStream::PrintControllerState(this, nullptr, true);
    return added;
  }
  if (!_expandedPaths) _expandedPaths = new KelHashTable(10, &HashPath, &ComparePaths);
  auto* path = new KelUnicodeString(instance ? PlainPath(instance) : KelUnicodeString());
  const int added = _expandedPaths->Insert(path);
  if (!added) delete path;
  KelArxTracesStream::PrintHashTable(_expandedPaths, "AddExpandedNode", true);
  return added;
}

int KelNavigController::RemoveExpandedNode(KelNavigInstance* instance) {
  if (FastMode()) {
    if (!instance) {
      _pvtData->RemoveAllExpandedNodes();
      return 1;
    }
    KelUnicodeString path = ConcatenatedPath(instance);
    const int removed = _pvtData->RemoveNode(path, instance->GetReferenceImpl());
    KelArxTracesStream::PrintInstanceState(instance, "RemoveExpandedNode with this instance", false);
    KelArxTracesStream::PrintControllerState(this, nullptr, true);
    return removed;
  }
  int removed = 0;
  if (!instance) {
    if (_expandedPaths) EmptyPathTable(_expandedPaths);
  } else {
    KelUnicodeString path = PlainPath(instance);
    if (_expandedPaths)
      if (void* stored = _expandedPaths->Remove(&path)) {
        delete static_cast<KelUnicodeString*>(stored);
        removed = 1;
      }
  }
  KelArxTracesStream::PrintHashTable(_expandedPaths, "RemoveExpandedNode", true);
  return removed;
}

int KelNavigController::ListedExpandedNode(KelNavigInstance* instance) {
  if (FastMode()) {
    if (!instance) return 0;
    KelBaseUnknown* implementation = instance->GetReferenceImpl();
    if (_pvtData->IsNodeExpandedFast(implementation)) return 1;
    KelUnicodeString path = ConcatenatedPath(instance);
    return _pvtData->IsNodeExpandedWithUpdate(path, implementation);
  }
  if (!_expandedPaths) return 0;
  KelUnicodeString path = instance ? PlainPath(instance) : KelUnicodeString();
  return _expandedPaths->Locate(&path) ? 1 : 0;
}

int KelNavigController::GetNbExpandedNodes() {
  if (FastMode()) return _pvtData->GetNbExpandedNodes();
  return _expandedPaths ? _expandedPaths->Size() : 0;
}
