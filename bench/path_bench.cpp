// Concatenated node paths at 6 levels (the 100,000 leaves of a complete tree of depth 5), read
// from the fathers' cached paths, against the floor of building such a path from a cached
// father path with std::string in the same process.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchModelObject.h"
#include "KelNavigInstance.h"
#include "KelNavigInstancePrivateData.h"

namespace {

// A complete tree of depth 5, numbered breadth first, children of node i being 10i+1 .. 10i+10.
struct InstanceTree {
  InstanceTree() {
    constexpr int kNodes = 111111;
    instances.reserve(kNodes);
    models.reserve(kNodes);
    for (int i = 0; i < kNodes; ++i) {
      models.push_back(BenchModelObject::New("node" + std::to_string(i)));
      KelNavigInstance* father = i == 0 ? nullptr : instances[(i - 1) / 10];
      instances.push_back(new KelNavigInstance(KelBaseUnknown_var(models.back()), father));
    }
    for (int i = 11111; i < kNodes; ++i) leaves.push_back(instances[i]);
    for (int i = 1111; i < 11111; ++i) lastFathers.push_back(instances[i]);
    for (KelNavigInstance* leaf : leaves) KelNavigInstancePrivateData::GetConcanetedNodePath(leaf, 0, nullptr);
  }
  ~InstanceTree() {
    for (auto it = instances.rbegin(); it != instances.rend(); ++it) (*it)->Release();
  }
  InstanceTree(const InstanceTree&) = delete;
  InstanceTree& operator=(const InstanceTree&) = delete;

  std::vector<BenchModelObject_var> models;
  std::vector<KelNavigInstance*> instances;
  std::vector<KelNavigInstance*> leaves;
  std::vector<KelNavigInstance*> lastFathers;  // depth 4, ten leaves each
};

InstanceTree& Tree() {
  static InstanceTree tree;
  return tree;
}

void BM_LeafPathFromCachedFathers(benchmark::State& state) {
  InstanceTree& tree = Tree();
  for (auto _ : state)
    for (KelNavigInstance* leaf : tree.leaves)
      benchmark::DoNotOptimize(KelNavigInstancePrivateData::GetConcanetedNodePath(leaf, 0, nullptr));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(tree.leaves.size()));
}
BENCHMARK(BM_LeafPathFromCachedFathers)->Unit(benchmark::kMillisecond);

// Each father's own path is reset (as a text update does), then its ten leaves are read.
void BM_LeafPathAfterItsFatherWasReset(benchmark::State& state) {
  InstanceTree& tree = Tree();
  for (auto _ : state)
    for (std::size_t f = 0; f < tree.lastFathers.size(); ++f) {
      tree.lastFathers[f]->GetPvtData()->ResetPath();
      const std::size_t firstChild = 10 * (1111 + f) + 1;
      for (std::size_t k = 0; k < 10; ++k)
        benchmark::DoNotOptimize(
            KelNavigInstancePrivateData::GetConcanetedNodePath(tree.instances[firstChild + k], 0, nullptr));
    }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(tree.leaves.size()));
}
BENCHMARK(BM_LeafPathAfterItsFatherWasReset)->Unit(benchmark::kMillisecond);

// The floor: the father's path held in a std::string, one append of the separator and the id.
void BM_FloorPathFromCachedFatherPath(benchmark::State& state) {
  std::vector<std::string> fatherPaths;
  std::vector<std::string> ids;
  for (int i = 11111; i < 111111; ++i) {
    std::string path = "node" + std::to_string(i);
    for (int n = (i - 1) / 10;; n = (n - 1) / 10) {
      path = "node" + std::to_string(n) + "!-!" + path;
      if (n == 0) break;
    }
    ids.push_back("node" + std::to_string(i));
    fatherPaths.push_back(path.substr(0, path.size() - ids.back().size() - 3));
  }
  for (auto _ : state)
    for (std::size_t i = 0; i < ids.size(); ++i) benchmark::DoNotOptimize(fatherPaths[i] + "!-!" + ids[i]);
  state.SetItemsProcessed(state.iterations() * static_cast<long>(ids.size()));
}
BENCHMARK(BM_FloorPathFromCachedFatherPath)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
