#include "BenchProcess.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

double BenchProcess::CurrentRssMb() {
  long pages = 0;
  long resident = 0;
  // The second field of statm counts resident pages; if the file can't be opened or parsed, the
  // result is 0.
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double BenchProcess::PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports ru_maxrss in KiB, so 2048 gives 2.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}
