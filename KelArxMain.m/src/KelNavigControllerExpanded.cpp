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

// The identification strings of a navigate object, concatenated; empty when it gives none.
KelUnicodeString JoinedIdentifiers(KelINavigateObject* navigate) {
  KelUnicodeString component;
  const std::unique_ptr<KelListValKelUnicodeString> strings(navigate->GetIdentifiers());
  if (strings)
    for (const KelUnicodeString& s : *strings) component += s;
  return component;
}

// Whether the instance's concatenated node path is empty, told without making it: only a root's
// can be, when its own node path is.
bool HasEmptyPath(KelNavigInstance* instance) {
  KelNavigInstancePrivateData* data = instance->GetPvtData();
  if (!data) return true;
  const KelNavigInstancePrivateData::PathKey key = data->GetPathKey();
  if (!key.exact) return KelNavigInstancePrivateData::GetConcanetedNodePath(instance, 0, nullptr).IsEmpty() != 0;
  return !key.father && key.own->IsEmpty();
}

}  // namespace

bool KelNavigController::FastMode() {
  if (!arx_cst::FastLookup()) return false;
  if (!_pvtData) KelFatalErrorSimple("privateData", "KelArxMain.m/src/KelNavigController", __LINE__);
  return _pvtData->GetFastLookupCounter() > 0;
}

template <class Use>
auto KelNavigController::WithPlainKey(KelNavigInstance* instance, Use use) {
  if (!instance) return use(KelUnicodeString());
  if (arx_cst::NewPathManagement() && _pvtData) return use(instance);
  return use(DirectPath(instance));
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
    if (HasEmptyPath(instance)) return 0;
    const int added = _pvtData->AddPathToMapAndUpdateSet(instance, implementation);
    KelArxTracesStream::PrintInstanceState(instance, "AddExpandedNode with this instance", false);
    KelArxTracesStream::PrintControllerState(this, nullptr, true);
    return added;
  }
  if (!_expandedPaths) _expandedPaths = new KelNavigPathMemory;
  // The table's own address marks a recorded path: the plain table keeps no value.
  const int added =
      WithPlainKey(instance, [this](const auto& path) { return _expandedPaths->Insert(path, _expandedPaths) ? 1 : 0; });
  KelArxTracesStream::PrintPathTable(_expandedPaths, "AddExpandedNode", true);
  return added;
}

int KelNavigController::RemoveExpandedNode(KelNavigInstance* instance) {
  if (FastMode()) {
    if (!instance) {
      _pvtData->RemoveAllExpandedNodes();
      return 1;
    }
    const int removed = _pvtData->RemoveNode(instance, instance->GetReferenceImpl());
    KelArxTracesStream::PrintInstanceState(instance, "RemoveExpandedNode with this instance", false);
    KelArxTracesStream::PrintControllerState(this, nullptr, true);
    return removed;
  }
  int removed = 0;
  if (!instance) {
    if (_expandedPaths) _expandedPaths->RemoveAll();
  } else if (_expandedPaths) {
    removed = WithPlainKey(instance, [this](const auto& path) { return _expandedPaths->Remove(path) ? 1 : 0; });
  }
  KelArxTracesStream::PrintPathTable(_expandedPaths, "RemoveExpandedNode", true);
  return removed;
}

int KelNavigController::ListedExpandedNode(KelNavigInstance* instance) {
  if (FastMode()) {
    if (!instance) return 0;
    KelBaseUnknown* implementation = instance->GetReferenceImpl();
    if (_pvtData->IsNodeExpandedFast(implementation)) return 1;
    return _pvtData->IsNodeExpandedWithUpdate(instance, implementation);
  }
  if (!_expandedPaths) return 0;
  return WithPlainKey(instance, [this](const auto& path) { return _expandedPaths->Locate(path) ? 1 : 0; });
}

int KelNavigController::GetNbExpandedNodes() {
  if (FastMode()) return _pvtData->GetNbExpandedNodes();
  return _expandedPaths ? _expandedPaths->Size() : 0;
}
