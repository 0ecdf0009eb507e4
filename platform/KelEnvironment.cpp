/*
 * Wraps the C and C++ libraries for variables, time and paths; only the development switch keeps a
 * value between calls.
 */
#include "KelEnvironment.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

// std::getenv needs a real string, so a null name is answered here.
const char* KelGetEnv(const char* name) { return name ? std::getenv(name) : nullptr; }

void KelGetCurrentTime(KelTimeRecord* record) {
  if (!record) return;
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
  // 5250000 microseconds split into 5 seconds and 250000 microseconds.
  record->time = micros / 1000000;
  record->microseconds = micros % 1000000;
}

KelUnicodeString KelMakePath(const KelUnicodeString& directory, const KelUnicodeString& fileName) {
  const std::string& file = fileName.Str();
  if (directory.IsEmpty() || (!file.empty() && file[0] == '/')) return fileName;
  std::string dir = directory.Str();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // Trailing slashes are gone by now, so "data//" and "a" give "data/a"; the root keeps its one
  // slash and gives "/a".
  if (dir != "/") dir += '/';
  return KelUnicodeString(dir + file);
}

int KelDevelopmentStage() {
  static const int stage = [] {
    const char* value = std::getenv("ARBORIX_DEVELOPMENT");
    // Only the exact text "0" turns a non-empty value off; "00" or "no" gives 1.
    return value && *value && std::strcmp(value, "0") != 0 ? 1 : 0;
  }();
  return stage;
}
