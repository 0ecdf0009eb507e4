// Process environment: variables, the clock, file paths and the development switch.
#ifndef KelEnvironment_H
#define KelEnvironment_H

#include "KelUnicodeString.h"

// The value of an environment variable, or null when it is not defined.
const char* KelGetEnv(const char* name);

// The wall-clock time in seconds and microseconds, as KelGetCurrentTime gives it.
struct KelTimeRecord {
  long long time;          // seconds since the epoch
  long long microseconds;  // within that second
};
// Fills `record` with the time now.
void KelGetCurrentTime(KelTimeRecord* record);

// Joins with exactly one '/'. An absolute file name is returned as is, and so is any file name
// when the directory is empty.
KelUnicodeString KelMakePath(const KelUnicodeString& directory, const KelUnicodeString& fileName);

// Nonzero when ARBORIX_DEVELOPMENT is set to something other than "" or "0". Read once, on the
// first call.
int KelDevelopmentStage();

#endif
