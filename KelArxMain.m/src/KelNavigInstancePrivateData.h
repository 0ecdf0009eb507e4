// KelNavigInstancePrivateData: one per instance: the cache of the node path (the concatenation of
// the model object's identification strings), the concatenated node path from the root down
// (joined with "!-!"), and the process-wide list of controllers whose cached paths are obsolete.
//
//   root "Doc","1" and child "Part","A":  node paths "Doc1" and "PartA";
//   the child's concatenated node path:   "Doc1!-!PartA"
//
// A father keeps its own concatenated path, so a child's is one append to it. That cache is
// checked, not trusted: it records the version of its own node path and of its father's cache,
// and a process-wide generation, bumped by any change that could make a cache stale, lets a
// check stop at the first cache confirmed in the current generation.
//
// A controller's "every path is obsolete" is applied lazily: it stamps the controller, and each
// instance, when its path is next read, asks the controllers stamped since its last read whether
// they list it.
#ifndef KelNavigInstancePrivateData_H
#define KelNavigInstancePrivateData_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "KelINavigateObject.h"
#include "KelListValKelUnicodeString.h"
#include "KelObjectPool.h"
#include "KelPoolAllocator.h"
#include "KelUnicodeString.h"

class KelNavigControllerPrivateData;
class KelNavigInstance;

class KelNavigInstancePrivateData {
 public:
  // Path cache of `instance`; copies copy the cached path.
  explicit KelNavigInstancePrivateData(KelNavigInstance* instance);
  KelNavigInstancePrivateData(const KelNavigInstancePrivateData& other);
  KelNavigInstancePrivateData& operator=(const KelNavigInstancePrivateData& other);
  ~KelNavigInstancePrivateData();
  // Its instance is being destroyed: the cache lets go of what it holds and names no instance
  // from now on (GetInstance() is null).
  void Detach();

  // The node path of the instance, computed when obsolete or when `force` is nonzero.
  KelUnicodeString GetNodePath(unsigned char force, const GUID* navigateIID);
  static KelUnicodeString GetNodePath(KelNavigInstance* instance, unsigned char force, const GUID* navigateIID);
  // The identifier applies to this instance's own component; ancestors use none.
  KelUnicodeString GetConcanetedNodePath(unsigned char force, const GUID* navigateIID);
  static KelUnicodeString GetConcanetedNodePath(KelNavigInstance* instance, unsigned char force,
                                                const GUID* navigateIID);
  // The strings behind the path, or null when there are none and the path is not valid. Owned by
  // the caller. A read asks `navigate` when given (the model object's navigate object for
  // `navigateIID`, held by the caller).
  KelListValKelUnicodeString* GetNodePathsAsKelList(unsigned char force, const GUID* navigateIID,
                                                    KelINavigateObject* navigate = nullptr);
  void SetPath(const KelUnicodeString& path);
  void SetPaths(const KelListValKelUnicodeString& strings);
  void ResetPath();
  // The instance's father changed: its concatenated path, and those built on it, are stale.
  void FatherChanged();
  // Applies now what the controllers' lazy marks say of this instance; a controller calls it
  // right before it lists or unlists the instance, so a mark applies to what was listed then.
  void Settle();

  // What the expanded-node memory needs to find the concatenated path (force flag 0, no
  // identifier) without making it: its hash, carried down from the father's cached one, the own
  // component, and the father. Not exact when only the whole string can say (a cycle, a path that
  // cannot be read, a walk in progress); the other fields are then unset.
  struct PathKey {
    std::uint64_t hash = 0;
    const KelUnicodeString* own = nullptr;
    KelNavigInstancePrivateData* father = nullptr;  // null for a root
    bool exact = false;
  };
  // This instance's path as a key: its hash, carried down from the father's, and its own string.
  PathKey GetPathKey();
  // The entry of `memory` that the father's path was last found as (null: none), with its stamp,
  // when this instance's own path is read and a key would be made without a walk or a model call;
  // false otherwise, and for a root. One call for the usual question: is anything recorded below
  // the father?
  bool FatherCachedEntry(const void* memory, void*& entry, std::uint64_t& stamp);
  // The entry of `memory` that this instance's path was last found as (null: none), with the
  // stamp the memory gave it, kept while the instance's cached chain stays confirmed.
  bool CachedEntry(const void* memory, void*& entry, std::uint64_t& stamp) const;
  void CacheEntry(const void* memory, std::uint64_t stamp, void* entry);
  KelNavigInstance* GetInstance() const { return _instance; }
#if ARBORIX_CHECK_CACHES
  // Checked builds: stops, naming the instance, when `cached` (the concatenated path, or only
  // its hash when `cached` is null) differs from a walk over the node paths the instances hold.
  // Every read of a cached path up to 64 levels deep is checked, and one in 1,024 of the deeper.
  void CheckCachedPath(const std::string* cached, std::uint64_t hash);
#endif

  // The cached path as it stands, valid or not (for the debug trace stream).
  const KelUnicodeString& GetCachedPath() const { return _path; }
  unsigned char IsPathToUpdate() const;

  // The navigate object of `object`: through `navigateIID` when it answers, else KelINavigateObject.
  static KelINavigateObject_var GetKelINavigateObject(KelBaseUnknown* object, const GUID* navigateIID);
  // 0 when the controller was added to the obsolete list, 1 when it was there already.
  static long RegisterPathOfControllerAsObsolete(KelNavigControllerPrivateData* controllerData);
  static void OnControllerDestruction(KelNavigControllerPrivateData* controllerData);
  // Every instance the controller lists is obsolete from now on; each learns it when next read.
  static void MarkInstancesObsolete(KelNavigControllerPrivateData* controllerData);

 private:
  // A father's kept path: its buffer from the runtime's pool, like the rest of the node.
  using ChainText = std::basic_string<char, std::char_traits<char>, KelPoolAllocator<char>>;
  // The concatenated path of an instance that has children, with what it was built from.
  struct Chain {
    ChainText text;           // kept while short: along a very deep chain it would cost the square of its length
    std::uint64_t hash;       // of the whole concatenated path, kept at any depth
    std::uint64_t childSeed;  // `hash` continued over the separator: where every child's hash starts
    bool hasText;
    std::uint64_t version;        // unique in the process: a rebuilt or new cache never matches an old record
    std::uint64_t fatherVersion;  // the father's cache version it was built on; 0 for a root
    std::uint64_t checkedAt;      // the generation in which it was last confirmed
    std::uint32_t ownVersion;     // this instance's path version it was built from
    const void* entryMemory;      // the memory entry found for this path, with the memory's stamp
    std::uint64_t entryStamp;
    void* entry;

    // Every father has one while its node lives: from the runtime's pool, no malloc call.
    static void* operator new(std::size_t size) { return KelObjectPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) { KelObjectPool::Free(block, size); }
  };

  KelNavigInstancePrivateData* FatherData() const;
  bool IsObsoleteByController() const;
  // The node path, read with `navigateIID`, would be answered from the cache without a call.
  bool OwnPathIsCurrent(const GUID* navigateIID);
  // This instance's cache and every one above it still say what a walk would compute.
  bool ChainIsCurrent();
  // The path or its state changed.
  void Changed();
  // The path must be read again before it is used.
  void MarkObsolete();
  // Whether `strings` are the strings behind the path `path` (the cached one, or the one a read replaces).
  bool Holds(const KelListValKelUnicodeString& strings, const KelUnicodeString& path) const;
  // Stores what was read; the path's version changes only when the strings differ from `previous`'s.
  // The read is one step of every new node: inline in its callers, which are all in the cache's own file.
  inline void StorePaths(const KelListValKelUnicodeString& strings, KelUnicodeString&& previous);
  // `hasText` false: too long to keep.
  void StoreChain(ChainText text, bool hasText, std::uint64_t hash, std::uint64_t fatherVersion);
  // Keeps this instance's chain if it was built from its path and `father` (its father's chain,
  // null for a root), else builds it again from them; the path must be current.
  Chain* BuildOn(const Chain* father);
  // The usual case of a first child's question: this path needs no read and the father's chain
  // is current, so the chain is one step from it, made without a walk. False when a walk must do it.
  bool ChainOnCurrentFather();
  // Makes this instance's chain (its hash at least) current, walking up to the first current one;
  // false when the walk meets a cycle or a path that cannot be read.
  class Walk;
  bool EnsureChain(Walk& walk);
  // Reads this path and makes its father's chain current by a walk; false when a path cannot be
  // read or the chain meets a cycle.
  bool WalkForKey();
  // Applies the lazy marks and a change of identifier; true when the path must be read (or `force`).
  inline bool NeedsReading(unsigned char force, const GUID* navigateIID);
  // Reads the strings from the model into the cache, through `navigate` when given; gives the list
  // read, or null when nothing answered.
  inline std::unique_ptr<KelListValKelUnicodeString> ReadPath(const GUID* navigateIID,
                                                              KelINavigateObject* navigate = nullptr);
  // The walk leaf first, with the guard against a cycle; it caches what its fathers compute.
  KelUnicodeString WalkChain(unsigned char force, const GUID* navigateIID);

  // The strings behind the path: when there is exactly one, it is `_path` itself and the list
  // stays empty, so the usual node costs no list.
  bool PathIsTheOnlyString() const { return _onlyStringIsPath != 0; }
  // `_path` changed alone: the one string it stood for moves into the list.
  void KeepStringsWithoutPath(const KelUnicodeString& onlyString);

  // What few nodes need, in a record made on demand and kept beside the caches, not in them (a
  // table by cache address): the strings behind a path of several, and the identifier of a path
  // read through one. The usual node costs no pointer for it.
  struct Rare {
    std::vector<KelUnicodeString> strings;
    const GUID* pathIID = nullptr;
  };
  static auto& RareRecords();
  // This cache's record: null when it has none; made when missing.
  const Rare* FindRare() const;
  Rare& MakeRare();
  void DropRare();
  std::vector<KelUnicodeString>& Strings() { return MakeRare().strings; }
  std::size_t StringCount() const { return _hasRare ? FindRare()->strings.size() : 0; }
  // The strings are `_path` alone again.
  void DropStrings() {
    if (_hasRare) DropRecordedStrings();
  }
  void DropRecordedStrings();
  // Whether the path was read through `navigateIID`; the usual question, with none, asks no record.
  bool ReadThrough(const GUID* navigateIID) const {
    return navigateIID ? _readThroughIID && FindRare()->pathIID == navigateIID : !_readThroughIID;
  }
  void SetPathIID(const GUID* navigateIID);

  // Ordered for packing: one per shown node.
  KelNavigInstance* _instance;
  KelUnicodeString _path;
  std::uint64_t _settledAt;  // the controllers' obsolescence count last applied
  std::unique_ptr<Chain> _chain;
  std::uint32_t _pathVersion;
  unsigned char _pathToUpdate;
  unsigned char _onlyStringIsPath = 0;
  unsigned char _readThroughIID = 0;  // the record names the identifier: the usual read asks for none
  unsigned char _hasRare = 0;
};

#endif
