#include "KelNavigController.h"

#include "KelARXTrace.h"
#include "KelApplication.h"
#include "KelArxSwitches.h"
#include "KelArxTracesStream.h"
#include "KelGREvent.h"
#include "KelINavigElementEvents.h"
#include "KelNavigControllerMaps.h"
#include "KelNavigControllerPrivateData.h"
#include "KelNavigElementSet.h"
#include "KelNavigInstance.h"
#include "KelNavigInstanceLessElements.h"
#include "KelNavigInstancePrivateData.h"
#include "KelNavigSONotification.h"
#include "KelNavigUpdateQueue.h"
#include "LifeCycleObject.h"

KEL_IMPLEMENT_CLASS(KelNavigController, KelEventSubscriber, KelTypeOfClass_Implementation, "KelNull", "Arborix")

int KelNavigControllerUpdateType = KelNavigFullUpdate;
unsigned char KelNavigController::_LockRedraw = 0;
KelListPtrKelBaseUnknown* KelNavigController::_ControllerList = nullptr;
unsigned int KelNavigController::_IdCounter = 0;
KelNavigController* KelNavigController::_CtrlerInLock = nullptr;
unsigned long KelNavigController::_removalCount = 0;

namespace {

using ElementList = KelListValKelBaseUnknown_var;

ElementList* ElementsOf(KelHashObject* elements, KelBaseUnknown* key) { return KelNavigElementsMap(elements).Get(key); }

// Removes the first element equal to `element`, as RemoveValue does; the usual set's first
// element is the very handle, found without asking the runtime whether two handles are equal.
void RemoveFirstEqual(ElementList& elements, const KelBaseUnknown_var& element) {
  if (elements.Size() > 0 && elements[1].get() == element.get())
    elements.RemovePosition(1);
  else
    elements.RemoveValue(element);
}

KelBaseUnknown* ReferenceKey(KelNavigInstance* instance) {
  return instance->GetReference() ? instance->GetReference()->GetImpl(0) : nullptr;
}

}  // namespace

KelNavigController::KelNavigController(const KelINavigContainer_var& container, KelCommand* father)
    : _id(++_IdCounter) {
  KelARXTrace::KelARXTrace_INIT();
  if (KelARXTrace* out = KelARXTrace::GetARXTraceOutAct())
    out->PrintController(this, "KelNavigController::KelNavigController{ ", "\n");
  _container = container;
  _childCommand = new KelCommand(nullptr, nullptr);
  if (father) _childCommand->SetFather(father);
  _pvtData = new KelNavigControllerPrivateData(this);
  _elementsList = new KelHashObject(200);
  _instancesList = new KelHashObject(200);
  _updateQueue = new KelNavigUpdateQueue;
  if (_container) _container->SetController(this);
  if (KelApplication* application = KelApplication::MainApplication())
    application->Subscribe(1, _childCommand, this, &KelNavigController::EndTransaction);
  _soNotification = new KelNavigSONotification(nullptr);
  if (!_ControllerList) _ControllerList = new KelListPtrKelBaseUnknown(0);
  _ControllerList->Append(this);
  KelArxTracesStream::PrintControllerState(this, "constructor", true);
  if (KelARXTrace* out = KelARXTrace::GetARXTraceOutAct())
    out->PrintController(this, "KelNavigController::KelNavigController} ", "\n");
}

KelNavigController::~KelNavigController() {
  ++_removalCount;
  if (KelARXTrace* out = KelARXTrace::GetARXTraceOutAct())
    out->PrintController(this, "KelNavigController::~KelNavigController{ ", "\n");
  KelArxTracesStream::PrintControllerState(this, "destructor", true);
  delete _expandedPaths;
  _expandedPaths = nullptr;
  delete _pvtData;
  _pvtData = nullptr;
  if (KelApplication* application = KelApplication::MainApplication()) application->RemoveSubscribe(1, _childCommand);
  if (_elementsList) {
    KelNavigElementsMap(_elementsList).ForEachByAddress([](KelBaseUnknown*, ElementList* elements) {
      delete elements;
    });
    delete _elementsList;
    _elementsList = nullptr;
  }
  if (_instancesList) {
    // One count per registration still held: a father is itself registered, so releasing a child
    // never deletes an instance not yet visited.
    KelNavigInstancesMap(_instancesList).ForEachByAddress([](KelNavigInstance* instance, KelBaseUnknown*) {
      instance->Release();
    });
    _extraRegistrations.ReleaseAll();
    delete _instancesList;
    _instancesList = nullptr;
  }
  KelCommandDeletion(_childCommand);
  _childCommand = nullptr;
  _updateQueue->Drain([](const KelNavigUpdateEntry& entry) { entry.implementation->Release(); });
  delete _updateQueue;
  _updateQueue = nullptr;
  delete _liste_update;
  _liste_update = nullptr;
  _soNotification->Release();
  _soNotification = nullptr;
  delete _navigateIID;
  _navigateIID = nullptr;
  if (_ControllerList->Size() > 1) {
    _ControllerList->RemoveValue(this);
  } else {
    delete _ControllerList;
    _ControllerList = nullptr;
  }
  _hso = nullptr;
  _pso = nullptr;
  if (LifeCycleObject_var lifeCycle{_container.get()}) lifeCycle->Dispose(0);
  if (KelARXTrace* out = KelARXTrace::GetARXTraceOutAct())
    out->PrintController(this, "KelNavigController::~KelNavigController} ", "\n");
  KelARXTrace::KelARXTrace_DELETE();
  _container = nullptr;
}

void KelNavigController::SetNavigateIID(const GUID& navigateIID) {
  if (!_navigateIID) _navigateIID = new GUID(navigateIID);
}

void KelNavigController::TraceElement(const char* verb, const char* failure, KelBaseUnknown* key,
                                      const KelBaseUnknown_var& element, KelNavigInstance* instance) {
  if (!_instancesList || !_elementsList) {
    KelArxTracesLine() << failure;
    return;
  }
  KelBaseUnknown* implementation = element.get() ? element->GetImpl(0) : nullptr;
  KelArxTracesHold hold;
  KelArxTracesLine line;
  line << verb << static_cast<const void*>(key) << "(ref) " << (key ? key->IsA() : "") << " - "
       << static_cast<const void*>(element.get()) << "(element) " << static_cast<const void*>(implementation)
       << "(elementImpl) " << (implementation ? implementation->IsA() : "") << " " << static_cast<const void*>(instance)
       << "(inst id=" << instance->GetId() << ") "
       << KelNavigInstancePrivateData::GetConcanetedNodePath(instance, 0, nullptr);
}

void KelNavigController::AddElement(KelNavigInstance* instance, const KelBaseUnknown_var& element, int) {
  // The element's main object, taken once for its class and its registration: a component keeps
  // its main object for life, whatever a subscription makes of its extensions.
  KelBaseUnknown* main = element ? element->GetImpl(0) : nullptr;
  AddRepSubscriptions(element, main, instance);
  if (!instance) return;
  KelBaseUnknown* implementation = main ? main : element->GetImpl(0);  // a null handle raises here
  if (KelNavigInstancePrivateData* paths = instance->GetPvtData()) paths->Settle();
  // A second registration of an instance (a twin shown twice) hands over a second count, which
  // the registry of extra registrations keeps so that it is given back too.
  if (_instancesList) {
    ++_instanceInserts;
    if (!_instancesList->Insert(instance, implementation)) _extraRegistrations.Add(instance);
  }
  KelBaseUnknown* key = ReferenceKey(instance);
  if (_elementsList) {
    bool added = false;
    void*& elements = _elementsList->Emplace(key, added);
    if (added) {
      try {
        elements = new KelNavigElementSet;
      } catch (...) {
        _elementsList->RemoveValue(key);
        throw;
      }
    }
    static_cast<ElementList*>(elements)->Append(element);
  }
  if (KelArxTracesStream::IsActive())
    TraceElement("Added : ", "[E] Failed to add an element : at least one of KelNavigController map is not allocated !",
                 key, element, instance);
}

void KelNavigController::AddInstanceLessElement(KelNavigInstance* instance, const KelBaseUnknown_var& element) {
  _instanceLessRegistered = true;
  AddElement(instance, element, 0);
}

int KelNavigController::RemoveElement(const KelBaseUnknown_var& element, const KnownElement* known) {
  ++_removalCount;
  if (!element) return 0;
  KelNavigInstance* instance = nullptr;
  // An element that never has an instance (a link of the library's) is not made to say so.
  if (known ? !known->instanceLess : !KelNavigInstanceLessElements::Includes(element.get())) {
    if (known && known->registered && _instancesList && _instancesList->Contains(known->registered)) {
      instance = known->registered;
    } else {
      const KelINavigElement_var navigElement(element.get());
      if (!navigElement) return 0;
      instance = navigElement->GetAssociatedInstance();
    }
  } else if (known) {
    // An instance-less element keeps its callbacks until it dies. One registered for an instance
    // that shows it gives that registration back once, and only while the instance is still
    // listed for this element (the pointer is then alive, and not a new instance at its address).
    KelNavigInstance* registered = known->registered;
    if (registered && KelNavigInstancesMap(_instancesList).Get(registered) != element->GetImpl(0)) registered = nullptr;
    return UnregisterInstance(element, registered);
  }
  // The removal takes the instance out of the instance table; only a registration made
  // meanwhile (from code the release of the instance ran) can have put it back.
  const std::uint64_t inserts = _instanceInserts;
  const int result = UnregisterInstance(element, instance);
  RemoveRepSubscriptions(element, instance, known != nullptr, _instanceInserts != inserts);
  return result;
}

int KelNavigController::UnregisterInstance(const KelBaseUnknown_var& element, KelNavigInstance* instance) {
  if (KelARXTrace* flow = KelARXTrace::GetARXTraceFlwAct()) {
    KelBaseUnknown* implementation = element->GetImpl(0);
    const std::string tail = std::string(" ") + (instance && implementation ? implementation->IsA() : "") + "\n";
    flow->PrintInst(instance, _navigateIID, "KelNavigController::RemoveElement :", tail.c_str());
  }
  if (!instance) return 0;
  const KelBaseUnknown_var reference = instance->GetReference();  // held while the registries change
  KelBaseUnknown* key = reference ? reference->GetImpl(0) : nullptr;
  if (KelNavigInstancePrivateData* paths = instance->GetPvtData()) paths->Settle();
  // The count this removal gives back: the registration's while the instance is listed, else one
  // of its extra registrations; none when every count was given back already.
  const bool held = (_instancesList && _instancesList->RemoveValue(instance)) || _extraRegistrations.Remove(instance);
  if (_elementsList && key)
    if (ElementList* elements = ElementsOf(_elementsList, key)) RemoveFirstEqual(*elements, element);
  if (KelArxTracesStream::IsActive())
    TraceElement(
        "Removed : ", "[E] Failed to remove an element : at least one of KelNavigController map is not allocated !",
        key, element, instance);
  if (held) instance->Release();
  return 1;
}

KelBaseUnknown* KelNavigController::GetAssociatedElement(KelNavigInstance* instance) {
  return KelNavigInstancesMap(_instancesList).Get(instance);
}

KelListValKelBaseUnknown_var* KelNavigController::GetAssociatedElements(const KelBaseUnknown_var& object) const {
  if (!object || !_elementsList) return nullptr;
  const ElementList* elements = ElementsOf(_elementsList, object->GetImpl(0));
  return elements ? new ElementList(*elements) : nullptr;
}

KelNavigInstance* KelNavigController::GetFirstTwinInstance(KelNavigInstance* instance, const char*) {
  if (!_noDuplicate || !_elementsList || !instance) return nullptr;
  const ElementList* elements = ElementsOf(_elementsList, instance->GetReference()->GetImpl(0));
  if (!elements || elements->Size() == 0) return nullptr;
  KelINavigElement_var first((*elements)[1].get());
  return first ? first->GetAssociatedInstance() : nullptr;
}

void KelNavigController::TellParentAboutSet(void* set) {
  // One notification object for both kinds of set: each attachment overwrites what it carries.
  if (_childCommand && _soNotification && _childCommand->GetFather()) {
    _soNotification->PutXSO(set);
    _childCommand->GetFather()->ReceiveNotification(_childCommand, _soNotification);
  }
}

void KelNavigController::AttachToHSO(KelHSO* set) {
  TellParentAboutSet(set);
  _hso = set;
}

void KelNavigController::AttachToPSO(KelPSO* set) {
  TellParentAboutSet(set);
  _pso = set;
}

unsigned char KelNavigController::IsControllerLockForRedraw() {
  return _CtrlerInLock && _CtrlerInLock != this && KelArxSwitches::RedrawLock() != 0 ? 1 : 0;
}
