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

// Read once: every instance asks as it is made.
bool ForcesPathLoad() {
  static const bool forced = KelArxSwitches::ForceInstancePathLoad();
  return forced;
}

// Computes the path for its side effect: the instance and its ancestors get their paths cached.
void LoadConcatenatedPath(KelNavigInstancePrivateData* privateData) {
  if (privateData) privateData->GetConcanetedNodePath(1, nullptr);
}

}  // namespace

KelMetaClass* KelNavigInstance::MakeMetaObject() {
  return RetrieveMetaObject("KelNavigInstance", KelTypeOfClass_Implementation, nullptr, "KelNull", "Arborix",
                            sizeof(KelNavigInstance));
}

const bool KelNavigInstance::_flowTraced = KelArxSwitches::TracesInst() != 0;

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
  if (ForcesPathLoad()) LoadConcatenatedPath(&_privateData);
  if (_father) _father->AddRef();
  if (FlowTraced()) PrintRef("KelNavigInstance::KelNavigInstance ", "->", _refCount);
}

KelNavigInstance::~KelNavigInstance() {
  std::vector<KelNavigInstance*> fathersToDelete;
  const bool outermost = g_fathersToDelete == nullptr;
  if (outermost) g_fathersToDelete = &fathersToDelete;

  if (FlowTraced()) PrintRef("KelNavigInstance::~KelNavigInstance", "deleted because", _refCount);
  if (_father) {
    if (FlowTraced()) _father->PrintRef("KelNavigInstance::Release ", "->", _father->_refCount - 1);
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
  static const unsigned char force = arx_cst::NewPathManagement() ? 0 : 1;
  return paths->GetNodePathsAsKelList(force, navigateIID, navigate);
}

KelListPtrKelNavigInstance* KelNavigInstance::Dereference(const GUID* navigateIID) {
  if (!_reference) return nullptr;
  if (ForcesPathLoad()) LoadConcatenatedPath(GetPvtData());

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
