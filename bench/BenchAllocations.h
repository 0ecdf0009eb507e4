// BenchAllocations: the workload programs replace the global operator new and delete with
// counting ones; these are the counts. Bytes are those the allocator gives (usable size).
//
//   const BenchAllocations::Snapshot before = BenchAllocations::Now();
//   ... work ...
//   BenchAllocations::Now().calls - before.calls;   // allocations made meanwhile
#ifndef BenchAllocations_H
#define BenchAllocations_H

#include <cstdint>

namespace BenchAllocations {

struct Snapshot {
  std::uint64_t calls;      // allocations so far
  std::int64_t liveBytes;   // bytes allocated and not yet freed
  std::int64_t liveBlocks;  // blocks allocated and not yet freed
};

Snapshot Now();

}  // namespace BenchAllocations

#endif
