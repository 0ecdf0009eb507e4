/*
 * Keeps each path as an entry held in three structures at once: hash chains for look-up, a
 * creation-ordered list for copying, walking and clearing, and father links whose child counts
 * keep shared upper parts alive. A path given as a string is hashed and compared backwards along
 * the fathers. An instance's path is resolved by climbing to a father with a remembered entry and
 * working back down, or from the whole string when its key is not exact. Results are remembered in
 * the instances' data under stamps, which must be renewed wherever entries are made or freed.
 */
#include "KelNavigPathMemory.h"

#include <unordered_map>
#include <vector>

#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"

namespace {

const std::string kSeparator = "!-!";

// Shared by all maps: instances remember entries by the map's address, so a new map at a destroyed
// map's address must not repeat its stamps.
std::uint64_t g_stamps = 0;

}  // namespace

std::uint64_t KelNavigPathMemory::NewStamp() { return ++g_stamps; }

// True with a null entry means the path is known to be absent; false means nothing valid is
// remembered and the caller has to search.
bool KelNavigPathMemory::Cached(const KelNavigInstancePrivateData* data, Entry*& entry) const {
  void* cached = nullptr;
  std::uint64_t stamp = 0;
  if (!data->CachedEntry(this, cached, stamp) || !Alive(cached, stamp)) return false;
  entry = static_cast<Entry*>(cached);
  return true;
}

void KelNavigPathMemory::Cache(KelNavigInstancePrivateData* data, Entry* entry) const {
  data->CacheEntry(this, entry ? _stamp : _absentStamp, entry);
}

KelNavigPathMemory::KelNavigPathMemory(const KelNavigPathMemory& other) { CopyFrom(other); }

KelNavigPathMemory& KelNavigPathMemory::operator=(const KelNavigPathMemory& other) {
  if (this != &other) {
    // Without the self-assignment test this would empty the source before it is copied.
    RemoveAll();
    CopyFrom(other);
  }
  return *this;
}

KelNavigPathMemory::~KelNavigPathMemory() { RemoveAll(); }

void KelNavigPathMemory::CopyFrom(const KelNavigPathMemory& other) {
  // Fathers are made before their children, so the creation order rebuilds each father first.
  std::unordered_map<const Entry*, Entry*> made;
  for (const Entry* each = other._first; each; each = each->next) {
    // Entries that are not recorded are copied too, since their children need them as fathers;
    // at() relies on each father standing earlier in the list.
    Entry* copy = Make(each->father ? made.at(each->father) : nullptr, each->own, each->hash);
    if (each->recorded) Record(copy, each->value);
    made.emplace(each, copy);
  }
}

bool KelNavigPathMemory::Equals(const Entry* entry, const std::string& path) {
  // From the end of the path up the entry's fathers, without building the entry's string.
  std::size_t end = path.size();
  for (const Entry* e = entry; e; e = e->father) {
    const std::string& own = e->own.Str();
    // For "Doc1!-!PartA" (12 characters) "PartA" must match at 7, the separator at 4 and "Doc1" at
    // 0, leaving end at 0. A path with more text in front leaves end above 0 and fails.
    if (own.size() > end || path.compare(end - own.size(), own.size(), own) != 0) return false;
    end -= own.size();
    if (!e->father) break;
    if (end < kSeparator.size() || path.compare(end - kSeparator.size(), kSeparator.size(), kSeparator) != 0)
      return false;
    end -= kSeparator.size();
  }
  return end == 0;
}

KelUnicodeString KelNavigPathMemory::Full(const Entry* entry) {
  std::vector<const Entry*> down;
  std::size_t length = 0;
  for (const Entry* e = entry; e; e = e->father) {
    // Collected from the entry up to its root, then written out in reverse; the reserved length
    // counts one separator too many, which only spares a reallocation.
    down.push_back(e);
    length += e->own.Str().size() + kSeparator.size();
  }
  std::string text;
  text.reserve(length);
  for (auto it = down.rbegin(); it != down.rend(); ++it) {
    if (it != down.rbegin()) text += kSeparator;
    text += (*it)->own.Str();
  }
  return KelUnicodeString(std::move(text));
}

KelNavigPathMemory::Entry* KelNavigPathMemory::Find(const std::string& path) const {
  const std::uint64_t hash = Hash(path);
  for (Entry* e = FirstWithHash(hash); e; e = NextWithHash(e))
    if (Equals(e, path)) return e;
  return nullptr;
}

KelNavigPathMemory::Entry* KelNavigPathMemory::FirstWithHash(std::uint64_t hash) const {
  // With no heads _headBits is 0, and HeadOf would shift a 64-bit value by 64, which is undefined.
  if (_heads.empty()) return nullptr;
  Entry* e = _heads[HeadOf(hash)];
  while (e && e->hash != hash) e = e->nextInChain;
  return e;
}

KelNavigPathMemory::Entry* KelNavigPathMemory::NextWithHash(const Entry* entry) {
  Entry* e = entry->nextInChain;
  while (e && e->hash != entry->hash) e = e->nextInChain;
  return e;
}

void KelNavigPathMemory::Grow() {
  // The table starts at 16 heads; the 17th entry makes it 32. The old chains need no unhooking,
  // because the walk over the creation list rewrites each nextInChain.
  _headBits = _headBits ? _headBits + 1 : 4;
  _heads.assign(std::size_t{1} << _headBits, nullptr);
  // Oldest first, each in front of its head: entries of one hash stay newest first.
  for (Entry* e = _first; e; e = e->next) {
    Entry*& head = _heads[HeadOf(e->hash)];
    e->nextInChain = head;
    head = e;
  }
}

bool KelNavigPathMemory::Irregular(const std::string& own) {
  const std::size_t size = own.size();
  // The usual component holds no '!': only "-" alone can then meet a join's separator.
  if (own.find('!') == std::string::npos) return size == 1 && own[0] == '-';
  // "-!x" below "a" gives "a!-!-!x", where a second separator starts at index 3, across the join.
  // "x!-" with a child "b" gives "x!-!-!b", with the same effect.
  if (size >= 2 && ((own[0] == '-' && own[1] == '!') || (own[size - 2] == '!' && own[size - 1] == '-'))) return true;
  return own.find(kSeparator) != std::string::npos;
}

bool KelNavigPathMemory::NothingBelowFather(KelNavigInstancePrivateData* data) const {
  // A string "a!-!b" inserted whole is one irregular entry without a father, so the entry of "a"
  // could show no children although a path below it is recorded.
  if (_irregularEntries != 0) return false;
  void* cached = nullptr;
  std::uint64_t stamp = 0;
  if (!data->FatherCachedEntry(this, cached, stamp) || !Alive(cached, stamp)) return false;
  return !cached || static_cast<const Entry*>(cached)->children == 0;
}

// Does not look for duplicates: callers search first, and pass the hash of the whole path, not of
// the component alone.
KelNavigPathMemory::Entry* KelNavigPathMemory::Make(Entry* father, const KelUnicodeString& own, std::uint64_t hash) {
  // Has to come before the head is looked up, because growing replaces the heads and changes which
  // one a hash falls under.
  if (_entries >= _heads.size()) Grow();
  auto* entry = new Entry{father, own, hash};
  entry->irregular = Irregular(own.Str());
  if (entry->irregular) ++_irregularEntries;
  Entry*& head = _heads[HeadOf(hash)];
  entry->nextInChain = head;
  head = entry;
  ++_entries;
  entry->previous = _last;
  (_last ? _last->next : _first) = entry;
  _last = entry;
  if (father) ++father->children;
  // A new entry can make a remembered "no entry" wrong, but existing entries stay where they are,
  // so _stamp is kept and pointers remembered elsewhere remain usable.
  _absentStamp = NewStamp();
  return entry;
}

bool KelNavigPathMemory::Record(Entry* entry, void* value) {
  if (entry->recorded) return false;
  entry->recorded = true;
  entry->value = value;
  ++_size;
  return true;
}

// Accepts null, so both Remove methods can pass a failed look-up straight in. The entry may be
// freed on return and must not be used afterwards.
bool KelNavigPathMemory::Unrecord(Entry* entry) {
  if (!entry || !entry->recorded) return false;
  entry->recorded = false;
  entry->value = nullptr;
  --_size;
  FreeUnused(entry);
  return true;
}

void KelNavigPathMemory::FreeUnused(Entry* entry) {
  // Removing "Doc1!-!PartA" frees "PartA" and then "Doc1", if "Doc1" is not recorded and has no
  // other child. An entry that still has children stays, unrecorded.
  while (entry && !entry->recorded && entry->children == 0) {
    Entry* father = entry->father;
    // Walks the links rather than the entries, so unhooking the head and unhooking a middle entry
    // are the same assignment.
    Entry** link = &_heads[HeadOf(entry->hash)];
    while (*link != entry) link = &(*link)->nextInChain;
    *link = entry->nextInChain;
    --_entries;
    (entry->previous ? entry->previous->next : _first) = entry->next;
    (entry->next ? entry->next->previous : _last) = entry->previous;
    if (entry->irregular) --_irregularEntries;
    delete entry;
    // Any remembered pointer might be the freed entry, so all of them are invalidated at once
    // instead of searching for the instances that hold it.
    _stamp = NewStamp();
    _absentStamp = NewStamp();
    if (father) --father->children;
    entry = father;
  }
}

void KelNavigPathMemory::RemoveAll() {
  for (Entry* e = _first; e;) {
    Entry* next = e->next;
    delete e;
    e = next;
  }
  _first = _last = nullptr;
  // Swapping with an empty vector gives the storage back, which clear() would not do; _headBits
  // returns to 0 with it so that Grow starts again at 16.
  std::vector<Entry*, KelPoolAllocator<Entry*>>().swap(_heads);
  _headBits = 0;
  _entries = 0;
  _size = 0;
  _irregularEntries = 0;
  _stamp = NewStamp();
  _absentStamp = NewStamp();
}

KelNavigPathMemory::Entry* KelNavigPathMemory::FatherEntry(KelNavigInstancePrivateData* father, bool make,
                                                           FatherIs& is) {
  // Up to the first father whose cache answers (or past the root), then down, finding (or making)
  // each entry from its father's and caching it: a deep chain costs its length once.
  // The usual climb is a step or two: those steps stay on the stack.
  constexpr std::size_t kNear = 8;
  KelNavigInstancePrivateData* near[kNear];
  std::vector<KelNavigInstancePrivateData*> far;
  std::size_t steps = 0;
  Entry* known = nullptr;
  is = FatherIs::Root;
  for (KelNavigInstancePrivateData* data = father; data;) {
    Entry* cached = nullptr;
    // A remembered absence is enough for a look-up, but when making entries the climb goes on,
    // because the missing father has to be hung below its own father.
    if (Cached(data, cached) && (cached || !make)) {
      known = cached;
      is = known ? FatherIs::Entry : FatherIs::Absent;
      break;
    }
    if (steps < kNear)
      near[steps] = data;
    else
      far.push_back(data);
    ++steps;
    const KelNavigInstancePrivateData::PathKey key = data->GetPathKey();
    // Gives up before anything on this climb is cached or made, so the map is unchanged when the
    // caller turns to the whole string.
    if (!key.exact) {
      is = FatherIs::Unknown;
      return nullptr;
    }
    data = key.father;
  }
  while (steps-- > 0) {
    // After a climb of 10 steps, the first 8 are in near and the last two in far; the way down
    // starts with step 9, read from far[1].
    KelNavigInstancePrivateData* step = steps < kNear ? near[steps] : far[steps - kNear];
    const KelNavigInstancePrivateData::PathKey key = step->GetPathKey();
    Entry* entry = Match(step, key, is, known);
    if (!entry && make) entry = Make(is == FatherIs::Entry ? known : nullptr, *key.own, key.hash);
    // Entries cached earlier on the way down stay valid while later ones are made, since Make
    // leaves _stamp alone.
    Cache(step, entry);
    known = entry;
    is = entry ? FatherIs::Entry : FatherIs::Absent;
  }
  return known;
}

KelNavigPathMemory::Entry* KelNavigPathMemory::Match(KelNavigInstancePrivateData* data,
                                                     const KelNavigInstancePrivateData::PathKey& key, FatherIs father,
                                                     Entry* fatherEntry) const {
  // Checking the hash first avoids building the whole string when no entry can match. If "a!-!b"
  // was inserted as a string, child "b" of "a" has an absent father entry, yet the final string
  // comparison finds it.
  Entry* first = FirstWithHash(key.hash);
  if (!first) return nullptr;
  // The same father's entry and the same component: the same string.
  if (father == FatherIs::Root || father == FatherIs::Entry)
    for (Entry* e = first; e; e = NextWithHash(e))
      if (e->father == fatherEntry && e->own == *key.own) return e;
  // Split otherwise (a component holding "!-!"), or two strings of one hash: only the strings tell.
  return Find(KelNavigInstancePrivateData::GetConcanetedNodePath(data->GetInstance(), 0, nullptr).Str());
}

// A null result means "no such path" only while unknown is false; when it is true, the caller must
// repeat the search with the concatenated string.
KelNavigPathMemory::Entry* KelNavigPathMemory::Find(KelNavigInstancePrivateData* data, bool make, bool& unknown) {
  unknown = false;
  // The usual row below an expanded node that has no expanded child costs no hash of its own.
  if (!make && NothingBelowFather(data)) {
    Cache(data, nullptr);
    return nullptr;
  }
  const KelNavigInstancePrivateData::PathKey key = data->GetPathKey();
  if (!key.exact) {
    unknown = true;
    return nullptr;
  }
  // The hash is the whole string's, however it is split: no entry under it, no entry at all, and
  // the usual row that is not expanded costs this one probe.
  if (!make && !FirstWithHash(key.hash)) {
    // The father's entry, found once, answers for its other children.
    FatherIs father = FatherIs::Root;
    // Called for its side effect of caching the father's entry, which NothingBelowFather reads for
    // the next sibling. It is skipped while irregular entries exist, since that shortcut then
    // refuses to answer.
    if (key.father && _irregularEntries == 0) FatherEntry(key.father, false, father);
    Cache(data, nullptr);
    return nullptr;
  }
  FatherIs father = FatherIs::Root;
  // Looks without making, even for an insert: the path may already exist under another split, and
  // fathers made too early would be left with nothing recorded through them.
  Entry* fatherEntry = key.father ? FatherEntry(key.father, false, father) : nullptr;
  if (father == FatherIs::Unknown) {
    unknown = true;
    return nullptr;
  }
  Entry* entry = Match(data, key, father, fatherEntry);
  if (!entry && make) {
    // Only now is the path known to be missing, so the absent fathers are made before the entry
    // that hangs below them.
    if (father == FatherIs::Absent) fatherEntry = FatherEntry(key.father, true, father);
    if (father == FatherIs::Unknown) {
      unknown = true;
      return nullptr;
    }
    entry = Make(fatherEntry, *key.own, key.hash);
  }
  // Has to follow Make, which renews the absent stamp and gives the entry that is to be
  // remembered.
  Cache(data, entry);
  return entry;
}

namespace {

KelNavigInstancePrivateData* DataOf(KelNavigInstance* instance) { return instance ? instance->GetPvtData() : nullptr; }

}  // namespace

bool KelNavigPathMemory::Insert(const KelUnicodeString& path, void* value) {
  Entry* entry = Find(path.Str());
  // An entry may already exist as the father of others without being recorded; it is then recorded
  // in place. Otherwise the whole string becomes a single entry without a father.
  return Record(entry ? entry : Make(nullptr, path, Hash(path.Str())), value);
}

bool KelNavigPathMemory::Insert(KelNavigInstance* instance, void* value) {
  KelNavigInstancePrivateData* data = DataOf(instance);
  // Instances without data share the path of a default-constructed string, here and in Existing
  // alike, so what is inserted for one is found again.
  if (!data) return Insert(KelUnicodeString(), value);
  bool unknown = false;
  Entry* entry = Find(data, true, unknown);
  if (unknown) return Insert(KelNavigInstancePrivateData::GetConcanetedNodePath(instance, 0, nullptr), value);
  // The entry is not null here: with make set, Find either reports unknown or returns a found or
  // new entry.
  return Record(entry, value);
}

void** KelNavigPathMemory::Locate(const KelUnicodeString& path) {
  Entry* entry = Find(path.Str());
  // An entry kept only as a father is not a recorded path, so it answers null like a missing one.
  return entry && entry->recorded ? &entry->value : nullptr;
}

KelNavigPathMemory::Entry* KelNavigPathMemory::Existing(KelNavigInstance* instance) {
  KelNavigInstancePrivateData* data = DataOf(instance);
  if (!data) return Find(std::string());
  // Entries live only while something is recorded through them, so an empty map can answer without
  // reading the instance's path key.
  if (_size == 0) return nullptr;
  bool unknown = false;
  Entry* entry = Find(data, false, unknown);
  return unknown ? Find(KelNavigInstancePrivateData::GetConcanetedNodePath(instance, 0, nullptr).Str()) : entry;
}

void** KelNavigPathMemory::Locate(KelNavigInstance* instance) {
  Entry* entry = Existing(instance);
  return entry && entry->recorded ? &entry->value : nullptr;
}

bool KelNavigPathMemory::Remove(const KelUnicodeString& path) { return Unrecord(Find(path.Str())); }

bool KelNavigPathMemory::Remove(KelNavigInstance* instance) { return Unrecord(Existing(instance)); }

std::pair<KelUnicodeString, void*> KelNavigPathMemory::const_iterator::operator*() const {
  return {Full(_entry), _entry->value};
}

// Must not be called on end(). Removing the path the iterator stands at can free its entry, so
// step past it before removing.
KelNavigPathMemory::const_iterator& KelNavigPathMemory::const_iterator::operator++() {
  do _entry = _entry->next;
  while (_entry && !_entry->recorded);
  return *this;
}

KelNavigPathMemory::const_iterator KelNavigPathMemory::begin() const {
  // The oldest entry may be an unrecorded father, as when only a child was inserted, so the walk
  // skips ahead to the first recorded one.
  const Entry* first = _first;
  while (first && !first->recorded) first = first->next;
  return const_iterator(first);
}
