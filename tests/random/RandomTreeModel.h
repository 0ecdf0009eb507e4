// RandomTreeModel: the model side of the random test: a tree of model objects, with a shadow of
// who is where, so that a step can pick objects and change the tree as an application would, and
// tell which objects must be redrawn. Objects taken out of the tree keep their sub-tree and may
// come back; killed objects are dead for good. An object may also answer null children around its
// own (only nulls when it has none), and one extra child that is one of its ancestors or itself
// (a cycle); neither counts as a child of the shadow.
#ifndef RandomTreeModel_H
#define RandomTreeModel_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "RandomModelObject.h"

// splitmix64: the random source every run of a seed replays.
class RandomSource {
 public:
  explicit RandomSource(std::uint64_t seed) : _state(seed) {}
  std::uint64_t Next();
  // 0 .. n-1; 0 when n is 0.
  int Below(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<std::uint64_t>(n)) : 0; }

 private:
  std::uint64_t _state;
};

class RandomTreeModel {
 public:
  // A tree of `objects` objects, each below a random earlier one; object 0 is the root.
  RandomTreeModel(int objects, RandomSource& random);
  ~RandomTreeModel();
  RandomTreeModel(const RandomTreeModel&) = delete;
  RandomTreeModel& operator=(const RandomTreeModel&) = delete;

  const RandomModelObject_var& Object(int id) const { return _entries[id].object; }
  // What every object's reads call first.
  void SetReadHook(RandomModelObject::ReadHook hook) { _hook = std::move(hook); }
  // The object whose implementation this is, or -1.
  int IdOf(KelBaseUnknown* implementation) const;
  int Root() const { return 0; }
  int Father(int id) const { return _entries[id].father; }
  bool InTree(int id) const;
  bool Alive(int id) const { return _entries[id].alive; }
  int Size() const { return static_cast<int>(_entries.size()); }
  // The objects that may be picked: in the tree (root included or not), or out of it and alive.
  std::vector<int> InTreeObjects(bool withRoot) const;
  std::vector<int> DetachedObjects() const;
  // True when `id` is `ancestor` or below it.
  bool IsBelow(int id, int ancestor) const;

  // Each gives the objects whose own children changed.
  std::vector<int> Insert(int id, int father, int position);
  std::vector<int> Detach(int id);
  std::vector<int> Move(int id, int father, int position);
  void Rename(int id);
  // Takes the object out of the tree, lets its children go (out of the tree, alive) and marks it
  // dead; gives its former father.
  std::vector<int> Kill(int id);
  int ChildCount(int id) const { return static_cast<int>(_entries[id].children.size()); }
  // A new object, out of the tree.
  int Make();
  // Whether the object answers nulls around its children; gives the object.
  std::vector<int> SetNulls(int id, bool nulls);
  bool Nulls(int id) const { return _entries[id].nulls; }
  // The extra child that closes a cycle (-1: none); gives the object.
  std::vector<int> SetCycle(int id, int ancestor);

 private:
  struct Entry {
    RandomModelObject_var object;
    int father = -1;
    std::vector<int> children;
    bool alive = true;
    int renames = 0;
    bool nulls = false;
    int cycle = -1;
  };
  void Publish(int id);  // gives the model object the children of its shadow

  RandomModelObject::ReadHook _hook;  // before the objects, which call it, and after them to go
  std::vector<Entry> _entries;
  std::unordered_map<KelBaseUnknown*, int> _ids;
};

#endif
