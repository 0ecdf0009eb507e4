// KelNavigPathMemory: the expanded-node memory's map from concatenated node paths to a value,
// kept so that its cost grows with the number of paths, not with their length. Each path is an
// entry holding its father's entry and its own component, found by the hash of the whole string,
// which an instance carries down from its father's; the whole string is made only when something
// asks for it (a walk over the map, a path given as a string).
//
//   root "Doc1", child "PartA":  entries ("Doc1", no father) and ("PartA", father: the "Doc1" entry)
//   memory.Insert(child, value);           // found and stored without building "Doc1!-!PartA"
//   memory.Locate(KelUnicodeString("Doc1!-!PartA"));   // the same entry
//
// Paths are compared as strings, whichever way their components are split: the string "a!-!b"
// given alone and the child "b" of a root "a" are one path.
#ifndef KelNavigPathMemory_H
#define KelNavigPathMemory_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "KelNavigInstancePrivateData.h"
#include "KelObjectPool.h"
#include "KelPoolAllocator.h"
#include "KelUnicodeString.h"

class KelNavigInstance;

class KelNavigPathMemory {
  struct Entry;

 public:
  KelNavigPathMemory() = default;
  // A copy records the same paths with the same values, in the same order.
  KelNavigPathMemory(const KelNavigPathMemory& other);
  KelNavigPathMemory& operator=(const KelNavigPathMemory& other);
  ~KelNavigPathMemory();

  // False, and nothing changes, when the path is recorded already. An instance stands for its
  // concatenated node path (read with the force flag 0 and no identifier).
  bool Insert(const KelUnicodeString& path, void* value);
  bool Insert(KelNavigInstance* instance, void* value);
  // The slot of a recorded path's value, or null; valid until that path is removed.
  void** Locate(const KelUnicodeString& path);
  void** Locate(KelNavigInstance* instance);
  bool Remove(const KelUnicodeString& path);
  bool Remove(KelNavigInstance* instance);
  void RemoveAll();
  int Size() const { return _size; }

  // The recorded paths in the order their entries were made, each as (path, value).
  class const_iterator {
   public:
    std::pair<KelUnicodeString, void*> operator*() const;
    // The next recorded path; equal iterators stand at the same entry.
    const_iterator& operator++();
    bool operator!=(const const_iterator& other) const { return _entry != other._entry; }
    bool operator==(const const_iterator& other) const { return _entry == other._entry; }

   private:
    friend class KelNavigPathMemory;
    explicit const_iterator(const Entry* entry) : _entry(entry) {}
    const Entry* _entry;
  };
  // The first recorded path, and the place after the last.
  const_iterator begin() const;
  const_iterator end() const { return const_iterator(nullptr); }

  // FNV-1a over the bytes; a path's hash continues its father's over "!-!" and its own component.
  static std::uint64_t Hash(const std::string& text) { return Continue(kHashSeed, text); }
  static std::uint64_t Continue(std::uint64_t hash, const std::string& text) {
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
  }
  static constexpr std::uint64_t kHashSeed = 14695981039346656037ull;

 private:
  struct Entry {
    Entry* father;
    KelUnicodeString own;
    std::uint64_t hash;
    Entry* nextInChain = nullptr;  // the next entry under the same head of the table by hash
    Entry* previous = nullptr;     // creation order
    Entry* next = nullptr;
    std::uint32_t children = 0;  // entries whose father this one is
    bool recorded = false;
    bool irregular = false;  // its own component can make a separator the split of a path does not
    void* value = nullptr;

    // One per expanded node and per father of one: from the runtime's pool, no malloc call.
    static void* operator new(std::size_t size) { return KelObjectPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) { KelObjectPool::Free(block, size); }
  };
  // What is known of the entry of a father's path.
  enum class FatherIs { Root, Entry, Absent, Unknown };

  static bool Equals(const Entry* entry, const std::string& path);
  // Whether a component can make a separator in a path other than the ones it is joined by: one
  // inside it, or one across a join ("-!" at its start, "!-" at its end, or "-" alone).
  static bool Irregular(const std::string& own);
  // Whether the map can tell that no path below the instance's father is recorded, without the
  // instance's own component: the father's entry, cached, is absent or has no child entry.
  bool NothingBelowFather(KelNavigInstancePrivateData* data) const;
  static KelUnicodeString Full(const Entry* entry);

  Entry* Find(const std::string& path) const;
  // The head of the table by hash that an entry of this hash hangs below; the table is not empty.
  // The top bits of a multiple: the low bits of the path's hash depend on few of its bits.
  std::size_t HeadOf(std::uint64_t hash) const {
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> (64 - _headBits));
  }
  // The newest entry whose path has this hash, and the one made before it; null when there is none.
  Entry* FirstWithHash(std::uint64_t hash) const;
  static Entry* NextWithHash(const Entry* entry);
  // Doubles the table and hangs every entry again, so that a head has one entry on average.
  void Grow();
  // The entry of the instance's path, made (with the entries above it) when `make` is set; sets
  // `unknown` when only the whole string can say (a cycle, a path that cannot be read).
  Entry* Find(KelNavigInstancePrivateData* data, bool make, bool& unknown);
  // The entry of the instance's path if there is one, recorded or not.
  Entry* Existing(KelNavigInstance* instance);
  // The father's entry as far as the fathers' caches and the map tell; makes the missing ones when `make`.
  Entry* FatherEntry(KelNavigInstancePrivateData* father, bool make, FatherIs& is);
  // The entry whose path is the instance's (`key`), its father's entry being as `father` says.
  Entry* Match(KelNavigInstancePrivateData* data, const KelNavigInstancePrivateData::PathKey& key, FatherIs father,
               Entry* fatherEntry) const;
  Entry* Make(Entry* father, const KelUnicodeString& own, std::uint64_t hash);
  bool Record(Entry* entry, void* value);
  bool Unrecord(Entry* entry);
  // Frees the entry and the fathers it alone kept, once nothing is recorded through them.
  void FreeUnused(Entry* entry);
  void CopyFrom(const KelNavigPathMemory& other);
  static std::uint64_t NewStamp();
  bool Cached(const KelNavigInstancePrivateData* data, Entry*& entry) const;
  // Whether an entry (or "no entry", null) remembered with `stamp` still holds.
  bool Alive(const void* entry, std::uint64_t stamp) const { return stamp == (entry ? _stamp : _absentStamp); }
  void Cache(KelNavigInstancePrivateData* data, Entry* entry) const;

  // The entries by the hash of their path, chained through `nextInChain` below a power of two of
  // heads (none before the first entry): an entry costs no node of its own, and a look-up that
  // finds nothing one load.
  std::vector<Entry*, KelPoolAllocator<Entry*>> _heads;
  unsigned _headBits = 0;
  std::size_t _entries = 0;
  Entry* _first = nullptr;
  Entry* _last = nullptr;
  int _size = 0;
  // Entries whose component is irregular. While there is none, each path is split into entries as
  // its separators split it, so a path's entry hangs below its father's entry.
  int _irregularEntries = 0;
  // Stamps, unique in the process: an entry remembered elsewhere with the memory and `_stamp` is
  // alive while both are the same (a free changes it); "no entry" remembered with `_absentStamp`
  // still holds while both are the same (a free or a new entry changes it).
  std::uint64_t _stamp = NewStamp();
  std::uint64_t _absentStamp = NewStamp();
};

#endif
