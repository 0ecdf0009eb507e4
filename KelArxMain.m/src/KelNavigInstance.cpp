#include "KelNavigInstance.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "KelARXTrace.h"
#include "KelArxSwitches.h"
#include "KelErrorReport.h"
#include "KelINavigateObject.h"
#include "KelListPtrKelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"
#include "arx_cst.h"

namespace {

// The line the missing-private-data report names.
constexpr int kNoPrivateDataLine = 151;

// Shared by every controller: ids only grow, so an id names one instance for the whole process.
unsigned int g_instanceIdCounter = 0;

// While an instance is being destroyed, the fathers whose last count it gave back wait here and
// are deleted by the outermost destruction in a loop, so a long chain never recurses.
std::vector<KelNavigInstance*>* g_fathersToDelete = nullptr;

// The flow channel's switch, read once: every count change asks, and a node has several.
bool FlowSwitchOn() {
  static const bool on = KelArxSwitches::TracesInst() != 0;
  return on;
}

// Computes the path for its side effect: the instance and its ancestors get their paths cached.
void LoadConcatenatedPath(KelNavigInstancePrivateData* privateData) {
  if (privateData) privateData->GetConcanetedNodePath(1, nullptr);
}

}  // namespace

KelMetaClass* KelNavigInstance::MetaObject() {
  static KelMetaClass* meta = RetrieveMetaObject("KelNavigInstance", KelTypeOfClass_Implementation, nullptr, "KelNull",
                                                 "Arborix", sizeof(KelNavigInstance));
  return meta;
}

KelNavigInstance::KelNavigInstance(const KelBaseUnknown_var& reference, KelNavigInstance* father)
    : _reference(reference),
      _father(father),
      _updateSelect(0),
      _depth(0),
      _expanded(0),
      _refCount(1),
      _id(++g_instanceIdCounter),
      _privateData(this) {
  // A model object may throw while naming itself; the cache, a member, goes with the failed instance.
  if (KelArxSwitches::ForceInstancePathLoad()) LoadConcatenatedPath(&_privateData);
  if (_father) _father->AddRef();
  if (FlowSwitchOn()) PrintRef("KelNavigInstance::KelNavigInstance ", "->", _refCount);
}

KelNavigInstance::~KelNavigInstance() {
  std::vector<KelNavigInstance*> fathersToDelete;
  const bool outermost = g_fathersToDelete == nullptr;
  if (outermost) g_fathersToDelete = &fathersToDelete;

  if (FlowSwitchOn()) PrintRef("KelNavigInstance::~KelNavigInstance", "deleted because", _refCount);
  if (_father) {
    if (FlowSwitchOn()) _father->PrintRef("KelNavigInstance::Release ", "->", _father->_refCount - 1);
    if (--_father->_refCount == 0) g_fathersToDelete->push_back(_father);
  }
  _father = nullptr;
  // Taken down before the model object is let go: what its release calls back finds no cache.
  _privateData.Detach();
  _reference = KelBaseUnknown_var();

  if (!outermost) return;
  while (!fathersToDelete.empty()) {
    KelNavigInstance* next = fathersToDelete.back();
    fathersToDelete.pop_back();
    delete next;
  }
  g_fathersToDelete = nullptr;
}

unsigned int KelNavigInstance::AddRef() {
  if (FlowSwitchOn()) PrintRef("KelNavigInstance::AddRef  ", "->", _refCount + 1);
  return ++_refCount;
}

unsigned int KelNavigInstance::Release() {
  if (FlowSwitchOn()) PrintRef("KelNavigInstance::Release ", "->", _refCount - 1);
  const unsigned int count = --_refCount;
  if (count == 0) delete this;
  return count;
}

void KelNavigInstance::SetFather(KelNavigInstance* father) {
  if (father) father->AddRef();
  if (_father) _father->Release();
  _father = father;
  if (KelNavigInstancePrivateData* paths = GetPvtData()) paths->FatherChanged();
}

KelBaseUnknown* KelNavigInstance::GetReferenceImpl() const { return _reference ? _reference->GetImpl(0) : nullptr; }

KelListValKelUnicodeString* KelNavigInstance::GetInformation(const GUID* navigateIID, KelINavigateObject* navigate) {
  if (!_reference) return nullptr;
  KelNavigInstancePrivateData* paths = GetPvtData();
  if (!paths) KelFatalErrorSimple("privateData", "KelArxMain.m/src/KelNavigInstance", kNoPrivateDataLine);
  return paths->GetNodePathsAsKelList(arx_cst::NewPathManagement() ? 0 : 1, navigateIID, navigate);
}

KelListPtrKelNavigInstance* KelNavigInstance::Dereference(const GUID* navigateIID) {
  if (!_reference) return nullptr;
  if (KelArxSwitches::ForceInstancePathLoad()) LoadConcatenatedPath(GetPvtData());

  KelINavigateObject_var navigate = KelNavigInstancePrivateData::GetKelINavigateObject(_reference.get(), navigateIID);
  if (!navigate) return nullptr;
  const std::unique_ptr<KelListValKelBaseUnknown_var> children(navigate->GetChildren());
  if (!children) return nullptr;

  std::unique_ptr<KelListPtrKelNavigInstance> result;
  try {
    for (int i = 1; i <= children->Size(); ++i) {
      if (i == 1) {
        result.reset(new (std::nothrow) KelListPtrKelNavigInstance());
        if (!result) return nullptr;
      }
      const KelBaseUnknown_var& child = (*children)[i];
      if (!child) {
        if (KelARXTrace* out = KelARXTrace::GetARXTraceOutAct())
          out->Print("KelNavigInstance::Dereference : WARNING : ChildInst is NULL\n");
        continue;
      }
      result->Append(new KelNavigInstance(child, this));
    }
  } catch (...) {
    // The children made so far hold counts on this instance; nobody else will give them back.
    if (result)
      for (KelNavigInstance* made : *result) made->Release();
    throw;
  }
  return result.release();
}

void KelNavigInstance::PrintRef(const char* label, const char* separator, unsigned int count) {
  KelARXTrace* flow = KelARXTrace::GetARXTraceFlwAct();
  if (!flow) return;
  const std::string tail = std::string(separator) + " ref=" + std::to_string(count) + "\n";
  flow->PrintInst(this, nullptr, label, tail.c_str());
}
