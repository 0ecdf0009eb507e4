// BenchProcess: what a workload reads of its own process: memory and time.
#ifndef BenchProcess_H
#define BenchProcess_H

#include <chrono>

namespace BenchProcess {

// Resident memory now, in MiB.
double CurrentRssMb();
// getrusage's maximum resident memory, in MiB.
double PeakRssMb();

using Clock = std::chrono::steady_clock;
inline double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace BenchProcess

#endif
