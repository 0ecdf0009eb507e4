// BenchSplitMix64: the workloads' random source, splitmix64 with 64-bit wrap-around.
//
//   BenchSplitMix64 random(42);
//   std::uint64_t at = random.Below(len);   // next() % len
#ifndef BenchSplitMix64_H
#define BenchSplitMix64_H

#include <cstdint>

class BenchSplitMix64 {
 public:
  explicit BenchSplitMix64(std::uint64_t seed) : _state(seed) {}
  std::uint64_t Next() {
    _state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = _state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }

 private:
  std::uint64_t _state;
};

#endif
