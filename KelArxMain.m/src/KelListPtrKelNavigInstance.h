// KelListPtrKelNavigInstance: a 1-based list of instance pointers. It owns nothing: deleting or
// emptying it neither releases nor deletes the instances.
#ifndef KelListPtrKelNavigInstance_H
#define KelListPtrKelNavigInstance_H

#include "KelList.h"

class KelNavigInstance;

class KelListPtrKelNavigInstance : public KelList<KelNavigInstance*> {
 public:
  // Orders two instances: negative, zero or positive.
  using CompareFunction = int (*)(KelNavigInstance*, KelNavigInstance*);

  // An empty list with room for `capacity` instances; a list of a copy of `count` instances.
  explicit KelListPtrKelNavigInstance(int capacity = 0) : KelList(capacity) {}
  KelListPtrKelNavigInstance(KelNavigInstance** items, int count) : KelList(items, count) {}
  KelListPtrKelNavigInstance(const KelListPtrKelNavigInstance&) = default;
  KelListPtrKelNavigInstance& operator=(const KelListPtrKelNavigInstance&) = default;
  ~KelListPtrKelNavigInstance() override = default;

  using KelList::Append;
  using KelList::RemovePosition;
  // List operations on instances: remove those of another list, nulls, duplicates; sort; compare; intersect.
  int Remove(const KelListPtrKelNavigInstance& other) { return KelList::Remove(other); }
  void RemoveNulls();
  void RemoveDuplicates(KelListPtrKelNavigInstance* removed = nullptr) { KelList::RemoveDuplicates(removed); }
  void QuickSort(CompareFunction compare) { KelList::QuickSort(compare); }
  static int Compare(const KelListPtrKelNavigInstance& a, const KelListPtrKelNavigInstance& b,
                     CompareFunction compare) {
    return KelList::Compare(a, b, compare);
  }
  static void Intersection(const KelListPtrKelNavigInstance& a, const KelListPtrKelNavigInstance& b,
                           KelListPtrKelNavigInstance& result) {
    KelList::Intersection(a, b, result);
  }
};

#endif
