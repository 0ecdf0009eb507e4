// KelNavigClassMemo<Key, Value>: what was learnt about a class (or a pair of classes), kept while
// a generation number stays (the dictionary's resolutions, the declarations...). A view has few
// classes, so a few two-way sets hold them all: two keys that meet in one set both stay, and a
// third only takes the place of the one used least recently there, so classes that alternate
// (a node's, then its link's) never push each other out.
//
//   KelNavigClassMemo<const KelMetaClass*, bool> memo;
//   if (const bool* known = memo.Find(cls, generation)) return *known;
//   memo.Keep(cls, generation, Learn(cls));
#ifndef KelNavigClassMemo_H
#define KelNavigClassMemo_H

#include <cstddef>
#include <cstdint>
#include <functional>

template <class Key, class Value, class Hash = std::hash<Key>>
class KelNavigClassMemo {
 public:
  // What was kept for `key` at `generation` (which is above 0), or null.
  const Value* Find(const Key& key, std::uint64_t generation) {
    Set& set = SetOf(key);
    const Entry& recent = set.ways[set.recent];
    if (recent.key == key && recent.generation == generation) return &recent.value;
    const Entry& other = set.ways[1 - set.recent];
    if (!(other.key == key) || other.generation != generation) return nullptr;
    set.recent = 1 - set.recent;
    return &other.value;
  }
  // Keeps `value` for `key` at `generation`, in place of the entry of its set used least recently.
  void Keep(const Key& key, std::uint64_t generation, const Value& value) {
    Set& set = SetOf(key);
    const int way = 1 - set.recent;
    set.ways[way] = Entry{key, generation, value};
    set.recent = way;
  }

 private:
  static constexpr unsigned kSetBits = 3;
  struct Entry {
    Key key{};
    std::uint64_t generation = 0;  // 0: never kept (generations start above it)
    Value value{};
  };
  struct Set {
    Entry ways[2];
    int recent = 0;
  };
  Set& SetOf(const Key& key) {
    const std::uint64_t spread = static_cast<std::uint64_t>(Hash()(key)) * 0x9E3779B97F4A7C15ull;
    return _sets[static_cast<std::size_t>(spread >> (64 - kSetBits))];
  }

  Set _sets[std::size_t{1} << kSetBits];
};

#endif
