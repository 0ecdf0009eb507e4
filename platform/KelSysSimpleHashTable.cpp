/*
 * Forwards each call unchanged to the KelHashTable it holds, which receives the caller's hash and
 * compare functions once, at construction.
 */
#include "KelSysSimpleHashTable.h"

KelSysSimpleHashTable::KelSysSimpleHashTable(int initialSize, KelHashFunction hash, KelCompareFunction compare)
    : _table(initialSize, hash, compare) {}

int KelSysSimpleHashTable::Insert(void* item) { return _table.Insert(item); }

void* KelSysSimpleHashTable::Locate(void* item) const { return _table.Locate(item); }

int KelSysSimpleHashTable::Size() const { return _table.Size(); }

void* KelSysSimpleHashTable::Next(void* previous) const { return _table.Next(previous); }
