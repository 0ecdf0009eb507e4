// KelSysSimpleHashTable: an insert-only set of items with caller hash and compare, for tables
// that are filled once and then read.
#ifndef KelSysSimpleHashTable_H
#define KelSysSimpleHashTable_H

#include "KelHashTable.h"

class KelSysSimpleHashTable {
 public:
  // An empty table of `initialSize` slots, which hashes and compares items with the given functions.
  KelSysSimpleHashTable(int initialSize, KelHashFunction hash, KelCompareFunction compare);

  // Nonzero when the item was taken; 0 when an equal item is present or the item is null.
  int Insert(void* item);
  void* Locate(void* item) const;
  int Size() const;
  // The first item after null, the one after `previous` otherwise, null after the last one.
  void* Next(void* previous) const;

 private:
  KelHashTable _table;
};

#endif
