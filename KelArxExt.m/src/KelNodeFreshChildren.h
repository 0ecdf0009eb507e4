// KelNodeFreshChildren: the model's current children of a node being updated, in the model's
// order and without null children, as the children update matches them with the node's links.
// A child that matches an old link needs no instance: while no trace channel watches the
// instances, the model objects are read straight from the model and an instance is made only for
// a child that gets a node. With a trace channel on (or the instance paths forced to load), the
// instances are the ones Dereference builds, each traced as it is made and given back.
//
//   KelNodeFreshChildren fresh(*instance, controller.GetNavigateIID());
//   for (int j = 1; j <= fresh.Count(); ++j)
//     if (Matches(fresh.Key(j))) fresh.Keep(j); else CreateNode(..., fresh.Take(j), ...);
#ifndef KelNodeFreshChildren_H
#define KelNodeFreshChildren_H

#include <memory>
#include <vector>

#include "KelVar.h"

class KelListPtrKelNavigInstance;
class KelNavigInstance;

class KelNodeFreshChildren {
 public:
  KelNodeFreshChildren(KelNavigInstance& father, const GUID* navigateIID);
  // Gives back the instances that were made and not taken.
  ~KelNodeFreshChildren();
  KelNodeFreshChildren(const KelNodeFreshChildren&) = delete;
  KelNodeFreshChildren& operator=(const KelNodeFreshChildren&) = delete;

  // Whether a trace channel watches the instances being made, or their paths are forced to load:
  // then the instances are made by Dereference, which traces and loads them.
  static bool InstancesWatched();

  int Count() const { return _count; }
  // The j-th child's model object (1-based), and its identity: its implementation, or null.
  KelBaseUnknown* Object(int j) const { return _plain ? _plain[j - 1].get() : ObjectOfWatchedOrSkipped(j); }
  KelBaseUnknown* Key(int j) const;
  // The j-th child matched an old link: its instance, if one was made, is given back.
  void Keep(int j) {
    if (_instances) GiveBack(j);
  }
  // The same for children first to last.
  void Keep(int first, int last) {
    for (int j = first; _instances && j <= last; ++j) GiveBack(j);
  }
  // The j-th child is new (called once, for a child not kept): its instance, made now if it was
  // not, with one count for the caller.
  KelNavigInstance* Take(int j);

 private:
  KelBaseUnknown* ObjectOfWatchedOrSkipped(int j) const;
  void GiveBack(int j);

  KelNavigInstance& _father;
  int _count = 0;
  // Read from the model: the list, and the non-null entries when it has null ones.
  std::unique_ptr<KelListValKelBaseUnknown_var> _objects;
  bool _skipsNull = false;
  // The list's entries as one array when it has no null one; null otherwise.
  const KelBaseUnknown_var* _plain = nullptr;
  std::vector<KelBaseUnknown*> _nonNull;
  // Built by Dereference; an entry is null once kept or taken.
  std::unique_ptr<KelListPtrKelNavigInstance> _instances;
};

#endif
