// KelHashObject insert + look-up per element at 100,000 and 1,000,000 pointer keys, shaped like
// the floor it is compared with: keys are the addresses of node-sized objects allocated one
// after another, inserted in allocation order into a map sized for them, then looked up in a
// shuffled order; and the same inserts into a map that grows to hold them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "KelHashObject.h"

namespace {

using Clock = std::chrono::steady_clock;

struct NodeSized {
  char payload[64];
};

struct Keys {
  explicit Keys(std::size_t count) {
    objects.reserve(count);
    for (std::size_t i = 0; i < count; ++i) objects.emplace_back(new NodeSized());
    for (const auto& object : objects) inOrder.push_back(object.get());
    shuffled = inOrder;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937_64(42));
  }
  std::vector<std::unique_ptr<NodeSized>> objects;
  std::vector<void*> inOrder;
  std::vector<void*> shuffled;
};

void BM_HashObjectInsertAndLookup(benchmark::State& state) {
  const Keys keys(static_cast<std::size_t>(state.range(0)));
  const int count = static_cast<int>(keys.inOrder.size());
  double insertSeconds = 0;
  double lookupSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    KelHashObject map(count);
    for (int i = 0; i < count; ++i) map.Insert(keys.inOrder[i], keys.shuffled[i]);
    const auto inserted = Clock::now();
    std::uintptr_t sum = 0;
    for (void* key : keys.shuffled) sum += reinterpret_cast<std::uintptr_t>(map.Get(key));
    benchmark::DoNotOptimize(sum);
    insertSeconds += std::chrono::duration<double>(inserted - start).count();
    lookupSeconds += std::chrono::duration<double>(Clock::now() - inserted).count();
  }
  const double elements = static_cast<double>(state.iterations() * count);
  state.SetItemsProcessed(state.iterations() * count);
  // The split, in ns per element: the map's own growth-free insert, and the shuffled look-up.
  state.counters["insert_ns"] = insertSeconds * 1e9 / elements;
  state.counters["lookup_ns"] = lookupSeconds * 1e9 / elements;
  state.counters["per_element"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The controller's registries start small and double as a tree opens: the same inserts into a
// map with a small hint, so that its growth is measured with them.
void BM_HashObjectInsertGrowing(benchmark::State& state) {
  const Keys keys(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    KelHashObject map(200);
    for (void* key : keys.inOrder) map.Insert(key, key);
    benchmark::DoNotOptimize(map.Size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_HashObjectInsertAndLookup)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashObjectInsertGrowing)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
