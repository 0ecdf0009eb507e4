#include "KelNavigInstancePrivateData.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "KelNavigControllerPrivateData.h"
#include "KelNavigInstance.h"
#include "KelPointerSet.h"

namespace {

// Controllers whose paths went obsolete at an end of transaction, in registration order, each
// once. Flushed by the next path request of any instance, so invalidation costs nothing until then.
std::vector<KelNavigControllerPrivateData*>& ControllersWithObsoletePaths() {
  static std::vector<KelNavigControllerPrivateData*> controllers;
  return controllers;
}

const KelUnicodeString& PathSeparator() {
  static const KelUnicodeString separator("!-!");
  return separator;
}

// The instances whose concatenated path is being computed right now: a cycle in the father chain
// stops at the first instance met twice.
KelPointerSet& InstancesBeingVisited() {
  static KelPointerSet visited;
  return visited;
}

// Takes the walked instances out of the visited set on every way out, exceptions included.
class VisitedChain {
 public:
  VisitedChain() = default;
  VisitedChain(const VisitedChain&) = delete;
  VisitedChain& operator=(const VisitedChain&) = delete;
  ~VisitedChain() {
    for (KelNavigInstance* instance : _instances) InstancesBeingVisited().Remove(instance);
  }
  // False when the instance is null or already being visited.
  bool Enter(KelNavigInstance* instance) {
    if (!instance || !InstancesBeingVisited().Insert(instance)) return false;
    _instances.push_back(instance);
    return true;
  }

 private:
  std::vector<KelNavigInstance*> _instances;
};

}  // namespace

KelNavigInstancePrivateData::KelNavigInstancePrivateData(KelNavigInstance* instance)
    : _instance(instance), _pathIID(nullptr), _pathToUpdate(1) {}

KelNavigInstancePrivateData::~KelNavigInstancePrivateData() {
  _instance = nullptr;
  _pathIID = nullptr;
  _pathList.clear();
}

KelUnicodeString KelNavigInstancePrivateData::GetNodePath(unsigned char force, const GUID* navigateIID) {
  std::vector<KelNavigControllerPrivateData*>& obsolete = ControllersWithObsoletePaths();
  if (!obsolete.empty()) {
    for (KelNavigControllerPrivateData* controllerData : obsolete)
      if (controllerData) controllerData->NotifyAllPathsToUpdate();
    obsolete.clear();
  }

  // Identifiers are compared by address: two equal identifiers at different addresses count as a change.
  if (navigateIID != _pathIID) _pathToUpdate = 1;
  _pathIID = navigateIID;
  if (!_pathToUpdate && !force) return _path;

  _path = KelUnicodeString();
  KelBaseUnknown* reference = _instance ? _instance->GetReference().get() : nullptr;
  if (KelINavigateObject_var navigate = GetKelINavigateObject(reference, navigateIID)) {
    const std::unique_ptr<KelListValKelUnicodeString> strings(navigate->GetIdentifiers());
    if (strings) SetPaths(*strings);
  }
  return _path;
}

KelUnicodeString KelNavigInstancePrivateData::GetNodePath(KelNavigInstance* instance, unsigned char force,
                                                          const GUID* navigateIID) {
  if (!instance || !instance->GetPvtData()) return KelUnicodeString();
  return instance->GetPvtData()->GetNodePath(force, navigateIID);
}

KelUnicodeString KelNavigInstancePrivateData::GetConcanetedNodePath(unsigned char force, const GUID* navigateIID) {
  // Walked leaf first, as a loop: a chain of any length costs no stack. Each step's own component
  // is computed before its father's, and only the leaf uses the identifier.
  std::vector<KelUnicodeString> components;
  VisitedChain chain;
  KelNavigInstancePrivateData* step = this;
  const GUID* stepIID = navigateIID;
  while (step) {
    if (!chain.Enter(step->_instance)) {
      // The instance met twice contributes an empty component, still joined by the separator.
      components.emplace_back();
      break;
    }
    components.push_back(step->GetNodePath(force, stepIID));
    stepIID = nullptr;
    KelNavigInstance* father = step->_instance->GetFather();
    step = father ? father->GetPvtData() : nullptr;
  }

  KelUnicodeString result;
  for (auto component = components.rbegin(); component != components.rend(); ++component) {
    if (component != components.rbegin()) result += PathSeparator();
    result += *component;
  }
  return result;
}

KelUnicodeString KelNavigInstancePrivateData::GetConcanetedNodePath(KelNavigInstance* instance, unsigned char force,
                                                                    const GUID* navigateIID) {
  if (!instance || !instance->GetPvtData()) return KelUnicodeString();
  return instance->GetPvtData()->GetConcanetedNodePath(force, navigateIID);
}

KelListValKelUnicodeString* KelNavigInstancePrivateData::GetNodePathsAsKelList(unsigned char force,
                                                                               const GUID* navigateIID) {
  // Strings read through another identifier than the last one are not these strings: read again.
  if (_pathToUpdate || _path.IsEmpty() || force || navigateIID != _pathIID) GetNodePath(1, navigateIID);
  if (_pathList.empty() && _pathToUpdate) return nullptr;
  auto* strings = new KelListValKelUnicodeString(static_cast<int>(_pathList.size()));
  for (const KelUnicodeString& each : _pathList) strings->Append(each);
  return strings;
}

void KelNavigInstancePrivateData::SetPaths(const KelListValKelUnicodeString& strings) {
  _path = KelUnicodeString();
  _pathList.clear();
  for (int i = 1; i <= strings.Size(); ++i) {
    _path += strings[i];
    _pathList.push_back(strings[i]);
  }
  _pathToUpdate = 0;
}

void KelNavigInstancePrivateData::SetPath(const KelUnicodeString& path) {
  _path = path;
  _pathList.assign(1, path);
  _pathToUpdate = 0;
}

void KelNavigInstancePrivateData::ResetPath() { _pathToUpdate = 1; }

KelINavigateObject_var KelNavigInstancePrivateData::GetKelINavigateObject(KelBaseUnknown* object,
                                                                          const GUID* navigateIID) {
  if (!object) return KelINavigateObject_var();
  KelINavigateObject_var navigate;
  if (navigateIID) {
    void* answered = nullptr;
    if (object->QueryInterface(*navigateIID, &answered) >= 0 && answered) {
      auto* through = static_cast<KelBaseUnknown*>(answered);
      // An interface declared on KelINavigateObject is itself the navigate object; any other is
      // asked for one.
      KelMetaClass* navigateInterface = QueryMetaObjectOfInterface(*navigateIID);
      if (navigateInterface && navigateInterface->IsAKindOf(KelINavigateObject::MetaObject())) {
        navigate = KelINavigateObject_var::Adopt(static_cast<KelINavigateObject*>(through));
      } else {
        navigate = KelINavigateObject_var(through);
        through->Release();
      }
    }
  }
  if (!navigate) navigate = KelINavigateObject_var(object);
  return navigate;
}

long KelNavigInstancePrivateData::RegisterPathOfControllerAsObsolete(KelNavigControllerPrivateData* controllerData) {
  std::vector<KelNavigControllerPrivateData*>& obsolete = ControllersWithObsoletePaths();
  for (KelNavigControllerPrivateData* each : obsolete)
    if (each == controllerData) return 1;
  obsolete.push_back(controllerData);
  return 0;
}

void KelNavigInstancePrivateData::OnControllerDestruction(KelNavigControllerPrivateData* controllerData) {
  std::vector<KelNavigControllerPrivateData*>& obsolete = ControllersWithObsoletePaths();
  obsolete.erase(std::remove(obsolete.begin(), obsolete.end(), controllerData), obsolete.end());
}
