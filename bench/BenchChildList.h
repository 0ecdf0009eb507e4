// BenchChildList: a parent's list of children by id, its 1% churn, and a root model object over
// it. The churn is the workloads' definition: with one splitmix64 stream, `steps` deletions,
// then `steps` insertions of new ids, then `steps` moves.
//
//   BenchChildList list(100000);
//   list.Churn(1000, 42);                 // W2's new list; Fnv1a() == 0x71ee685a7d61f53f
//   root->SetChildren(list.ModelsOf(models));
#ifndef BenchChildList_H
#define BenchChildList_H

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "BenchModelObject.h"

class BenchChildList {
 public:
  explicit BenchChildList(int count);
  void Churn(int steps, std::uint64_t seed);
  const std::vector<std::int64_t>& Ids() const { return _ids; }
  // FNV-1a, 64-bit, over the little-endian int64 ids.
  std::uint64_t Fnv1a() const;

  // The model objects of the ids in order, made ("item<id>") for ids not met before.
  std::vector<KelBaseUnknown_var> Models();
  // A new model object "parent" whose children are Models().
  BenchModelObject_var MakeParent();

 private:
  std::vector<std::int64_t> _ids;
  std::int64_t _nextId;
  std::unordered_map<std::int64_t, BenchModelObject_var> _models;
};

#endif
