/*
 * Numbers a node's children from 1 to Count() and serves them from one of two sources, chosen once
 * in the constructor. Watched children live in _instances as counted instances; otherwise _objects
 * holds the model's list, read through _plain or _nonNull. Giving back or taking a watched child
 * nulls its entry, so the destructor releases just the counts still held.
 */
#include "KelNodeFreshChildren.h"

#include "KelARXTrace.h"
#include "KelArxSwitches.h"
#include "KelINavigateObject.h"
#include "KelListPtrKelNavigInstance.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"

bool KelNodeFreshChildren::InstancesWatched() {
  return KelARXTrace::GetARXTraceOutAct() || KelARXTrace::GetARXTraceFlwAct() ||
         KelArxSwitches::ForceInstancePathLoad();
}

KelNodeFreshChildren::KelNodeFreshChildren(KelNavigInstance& father, const GUID* navigateIID) : _father(father) {
  if (InstancesWatched()) {
    _instances.reset(father.Dereference(navigateIID));
    _count = _instances ? _instances->Size() : 0;
    return;
  }
  const KelBaseUnknown_var& reference = father.GetReference();
  if (!reference) return;
  const KelINavigateObject_var navigate =
      KelNavigInstancePrivateData::GetKelINavigateObject(reference.get(), navigateIID);
  if (!navigate) return;
  _objects.reset(navigate->GetChildren());
  if (!_objects) return;
  const int size = _objects->Size();
  _count = size;
  // The first null found switches to _nonNull: a, null, b gives a count of 2, with b as child 2.
  for (int i = 1; i <= size; ++i) {
    if ((*_objects)[i]) continue;
    // A null child has no place: the others are numbered without it (none, when all are null).
    _skipsNull = true;
    for (int k = 1; k <= size; ++k)
      if (KelBaseUnknown* object = (*_objects)[k].get()) _nonNull.push_back(object);
    _count = static_cast<int>(_nonNull.size());
    return;
  }
  // Points into the list _objects owns, so it is valid only as long as that list is; an empty list
  // has no first entry to point at.
  if (size > 0) _plain = &*_objects->begin();
}

KelNodeFreshChildren::~KelNodeFreshChildren() {
  if (!_instances) return;
  for (KelNavigInstance* left : *_instances)
    if (left) left->Release();
}

KelBaseUnknown* KelNodeFreshChildren::ObjectOfWatchedOrSkipped(int j) const {
  // _skipsNull is set only when no instances were built, so for j within 1..Count() the lines
  // below can rely on _instances.
  if (_skipsNull) return _nonNull[static_cast<std::size_t>(j - 1)];
  const KelNavigInstance* instance = (*_instances)[j];
  return instance ? instance->GetReference().get() : nullptr;
}

KelBaseUnknown* KelNodeFreshChildren::Key(int j) const {
  KelBaseUnknown* object = Object(j);
  return object ? object->GetImpl(0) : nullptr;
}

void KelNodeFreshChildren::GiveBack(int j) {
  // A reference, so that the null lands in the list itself and a repeated call releases nothing.
  KelNavigInstance*& instance = (*_instances)[j];
  if (instance) instance->Release();
  instance = nullptr;
}

KelNavigInstance* KelNodeFreshChildren::Take(int j) {
  if (!_instances) return new KelNavigInstance(KelBaseUnknown_var(Object(j)), &_father);
  KelNavigInstance* instance = (*_instances)[j];
  (*_instances)[j] = nullptr;
  return instance;
}
