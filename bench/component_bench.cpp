// A component's cost: a main object with three extensions (two answering their interface
// themselves, one through a TIE) made, asked for each interface, and released; and the query of
// a TIE-bound interface that no handle holds (a short-lived TIE) on a component that lives on;
// the dictionary's cached answer that every query looks up; and a handle copied through an
// extension, whose reference changes land on the main object.
// Beside them, the floor of four plain new/delete.
#include <benchmark/benchmark.h>

#include <mutex>
#include <vector>

#include "KelDictionary.h"
#include "KelTie.h"
#include "KelVar.h"

extern const IID IID_KelIBenchFirst;
extern const IID IID_KelIBenchSecond;
extern const IID IID_KelIBenchTied;

class KelIBenchFirst : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelIBenchFirst)
 public:
  virtual int First() = 0;
};
class KelIBenchSecond : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelIBenchSecond)
 public:
  virtual int Second() = 0;
};
class KelIBenchTied : public KelBaseUnknown {
  KEL_DECLARE_INTERFACE(KelIBenchTied)
 public:
  virtual int Tied() = 0;
};

const IID IID_KelIBenchFirst = {0xbe4c0001, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID IID_KelIBenchSecond = {0xbe4c0002, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID IID_KelIBenchTied = {0xbe4c0003, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8}};
KEL_IMPLEMENT_INTERFACE(KelIBenchFirst, KelBaseUnknown, IID_KelIBenchFirst, "ArborixBench")
KEL_IMPLEMENT_INTERFACE(KelIBenchSecond, KelBaseUnknown, IID_KelIBenchSecond, "ArborixBench")
KEL_IMPLEMENT_INTERFACE(KelIBenchTied, KelBaseUnknown, IID_KelIBenchTied, "ArborixBench")

class BenchMain : public KelBaseUnknown {
  KEL_DECLARE_CLASS(BenchMain)
};

class BenchFirstExt : public KelIBenchFirst {
  KEL_DECLARE_CLASS(BenchFirstExt)
 public:
  static KelBaseUnknown* CreateItself() { return new BenchFirstExt; }
  int First() override { return 1; }
};

class BenchSecondExt : public KelIBenchSecond {
  KEL_DECLARE_CLASS(BenchSecondExt)
 public:
  static KelBaseUnknown* CreateItself() { return new BenchSecondExt; }
  int Second() override { return 2; }
};

class BenchTiedExt : public KelBaseUnknown {
  KEL_DECLARE_CLASS(BenchTiedExt)
 public:
  static KelBaseUnknown* CreateItself() { return new BenchTiedExt; }
  int Tied() { return 3; }
};

template <class T>
class TIEKelIBenchTied : public KelTie<KelIBenchTied, T> {
 public:
  using KelTie<KelIBenchTied, T>::KelTie;
  int Tied() override { return this->Impl()->Tied(); }
};

KEL_IMPLEMENT_CLASS(BenchMain, KelBaseUnknown, KelTypeOfClass_Implementation, "KelNull", "ArborixBench")
KEL_IMPLEMENT_CLASS(BenchFirstExt, KelIBenchFirst, KelTypeOfClass_Implementation, "KelNull", "ArborixBench")
KEL_IMPLEMENT_CLASS(BenchSecondExt, KelIBenchSecond, KelTypeOfClass_Implementation, "KelNull", "ArborixBench")
KEL_IMPLEMENT_CLASS(BenchTiedExt, KelBaseUnknown, KelTypeOfClass_Implementation, "KelNull", "ArborixBench")

namespace {

void Bind() {
  static std::once_flag bound;
  std::call_once(bound, [] {
    KelBindSelf<BenchFirstExt, KelIBenchFirst>();
    KelFillDictionary::RegisterExtension("BenchMain", BenchFirstExt::MetaObject());
    KelBindSelf<BenchSecondExt, KelIBenchSecond>();
    KelFillDictionary::RegisterExtension("BenchMain", BenchSecondExt::MetaObject());
    KelBindTie<TIEKelIBenchTied<BenchTiedExt>>();
    KelFillDictionary::RegisterExtension("BenchMain", BenchTiedExt::MetaObject());
  });
}

void BM_MainWithThreeExtensionsMadeAskedAndReleased(benchmark::State& state) {
  Bind();
  for (auto _ : state) {
    KelVar<BenchMain> main = KelMake<BenchMain>();
    KelVar<KelIBenchFirst> first(main.get());
    KelVar<KelIBenchSecond> second(main.get());
    KelVar<KelIBenchTied> tied(main.get());
    benchmark::DoNotOptimize(first->First() + second->Second() + tied->Tied());
  }
}
BENCHMARK(BM_MainWithThreeExtensionsMadeAskedAndReleased);

// The floor: four objects of the same sizes made and freed with plain new/delete.
void BM_FloorFourPlainNewDelete(benchmark::State& state) {
  struct Sized {
    void* fields[3];
  };
  for (auto _ : state) {
    auto* a = new Sized;
    auto* b = new Sized;
    auto* c = new Sized;
    auto* d = new Sized;
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(d);
    delete d;
    delete c;
    delete b;
    delete a;
  }
}
BENCHMARK(BM_FloorFourPlainNewDelete);

void QueryTheTieOfEach(benchmark::State& state, const std::vector<KelVar<BenchMain>>& mains) {
  for (auto _ : state)
    for (const KelVar<BenchMain>& main : mains) {
      KelVar<KelIBenchTied> tied(main.get());
      benchmark::DoNotOptimize(tied->Tied());
    }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(mains.size()));
}

// A short-lived TIE on each of many live components, in turn: the component must not keep what
// the TIE left.
void BM_ShortLivedTieQuery(benchmark::State& state) {
  Bind();
  std::vector<KelVar<BenchMain>> mains;
  for (int i = 0; i < 1000; ++i) {
    mains.push_back(KelMake<BenchMain>());
    KelVar<KelIBenchFirst> first(mains.back().get());
  }
  QueryTheTieOfEach(state, mains);
}
BENCHMARK(BM_ShortLivedTieQuery);

// The same query while a handle holds the TIE: the cached TIE is found.
void BM_HeldTieQuery(benchmark::State& state) {
  Bind();
  std::vector<KelVar<BenchMain>> mains;
  std::vector<KelVar<KelIBenchTied>> held;
  for (int i = 0; i < 1000; ++i) {
    mains.push_back(KelMake<BenchMain>());
    held.emplace_back(mains.back().get());
  }
  QueryTheTieOfEach(state, mains);
}
BENCHMARK(BM_HeldTieQuery);

// The dictionary's answer for a class and interface it has answered before: on every query.
void BM_CachedResolution(benchmark::State& state) {
  Bind();
  KelMetaClass* mainClass = BenchMain::MetaObject();
  const IID* asked[] = {&IID_KelIBenchFirst, &IID_KelIBenchSecond, &IID_KelIBenchTied};
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(KelDictionary::Get().Resolve(mainClass, *asked[next]).creator);
    next = next == 2 ? 0 : next + 1;
  }
}
BENCHMARK(BM_CachedResolution);

// A handle on an extension's interface copied and dropped: one AddRef and one Release, both
// moving the main object's count, as every handle passed by value does.
void BM_HandleCopyThroughAnExtension(benchmark::State& state) {
  Bind();
  const KelVar<BenchMain> main = KelMake<BenchMain>();
  const KelVar<KelIBenchFirst> first(main.get());
  for (auto _ : state) {
    KelVar<KelIBenchFirst> copy(first);
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_HandleCopyThroughAnExtension);

}  // namespace

BENCHMARK_MAIN();
