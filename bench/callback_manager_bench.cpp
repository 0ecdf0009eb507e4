// Callback manager cost per operation with 1,000 and 1,000,000 registered callbacks, one
// publisher per node as a tree of that size has. The figures must stay flat as the count grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "KelCallbackManager.h"
#include "KelEventSubscriber.h"
#include "KelNotification.h"

namespace {

class BenchPublisher : public KelBaseUnknown {};

class BenchSubscriber : public KelEventSubscriber {
 public:
  void OnEvent(const char*, void*, KelNotification*, void*, int) { ++calls; }
  std::uint64_t calls = 0;
};

// A tree-sized population: `count` publishers, each with one callback of one subscriber.
struct Population {
  explicit Population(int count) : subscriber(new BenchSubscriber) {
    publishers.reserve(count);
    for (int i = 0; i < count; ++i) {
      publishers.push_back(new BenchPublisher);
      subscriber->AddCallback(publishers.back(), "KelNotification", KelCallback(&BenchSubscriber::OnEvent));
    }
  }
  ~Population() {
    subscriber->Release();
    for (KelBaseUnknown* p : publishers) p->Release();
  }
  // Visit the publishers in creation order, as a walk over the tree's nodes does.
  KelBaseUnknown* Pick(std::uint64_t& state) const { return publishers[state++ % publishers.size()]; }
  BenchSubscriber* subscriber;
  std::vector<KelBaseUnknown*> publishers;
};

void BM_AddAndRemoveCallback(benchmark::State& state) {
  Population population(static_cast<int>(state.range(0)));
  BenchSubscriber* other = new BenchSubscriber;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    KelBaseUnknown* publisher = population.Pick(seed);
    const int number = other->AddCallback(publisher, "KelNotification", KelCallback(&BenchSubscriber::OnEvent));
    benchmark::DoNotOptimize(other->RemoveCallback(publisher, number));
  }
  other->Release();
  state.SetItemsProcessed(state.iterations());
}

void BM_Dispatch(benchmark::State& state) {
  Population population(static_cast<int>(state.range(0)));
  KelNotification notification;
  std::uint64_t seed = 1;
  for (auto _ : state)
    benchmark::DoNotOptimize(KelCallbackManager::Get().Dispatch(population.Pick(seed), &notification));
  state.SetItemsProcessed(state.iterations());
}

void BM_RemoveCallbacksOn(benchmark::State& state) {
  Population population(static_cast<int>(state.range(0)));
  BenchSubscriber* other = new BenchSubscriber;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    KelBaseUnknown* publisher = population.Pick(seed);
    other->AddCallback(publisher, "KelNotification", KelCallback(&BenchSubscriber::OnEvent));
    benchmark::DoNotOptimize(other->RemoveCallbacksOn(publisher, "KelNotification"));
  }
  other->Release();
  state.SetItemsProcessed(state.iterations());
}

// Dispatch over the publishers in shuffled order: no help from walking memory in creation order.
void BM_DispatchShuffled(benchmark::State& state) {
  Population population(static_cast<int>(state.range(0)));
  std::vector<KelBaseUnknown*> order = population.publishers;
  std::shuffle(order.begin(), order.end(), std::mt19937_64(42));
  KelNotification notification;
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(KelCallbackManager::Get().Dispatch(order[next], &notification));
    if (++next == order.size()) next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

// Removal by number, newest first, of `count` callbacks on one publisher (one subscriber each,
// as a controller's elements on one container): the time per removal must not grow with count.
void BM_RemoveByNumberNewestFirst(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  KelBaseUnknown* publisher = new BenchPublisher;
  std::vector<BenchSubscriber*> subscribers;
  std::vector<int> numbers;
  for (int i = 0; i < count; ++i) subscribers.push_back(new BenchSubscriber);
  for (auto _ : state) {
    state.PauseTiming();
    numbers.clear();
    for (BenchSubscriber* s : subscribers)
      numbers.push_back(s->AddCallback(publisher, "KelNotification", KelCallback(&BenchSubscriber::OnEvent)));
    state.ResumeTiming();
    for (int i = count - 1; i >= 0; --i)
      benchmark::DoNotOptimize(subscribers[i]->RemoveCallback(publisher, numbers[i]));
  }
  for (BenchSubscriber* s : subscribers) s->Release();
  publisher->Release();
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["per_removal"] = benchmark::Counter(static_cast<double>(state.iterations() * count),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_AddAndRemoveCallback)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_Dispatch)->Arg(1000)->Arg(1000000);
BENCHMARK(BM_DispatchShuffled)->Arg(1000000);
BENCHMARK(BM_RemoveByNumberNewestFirst)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveCallbacksOn)->Arg(1000)->Arg(1000000);
BENCHMARK_MAIN();
