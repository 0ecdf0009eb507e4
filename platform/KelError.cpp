/*
 * Counts the open contexts in one process-wide depth and rethrows the error being handled.
 */
#include "KelError.h"

namespace {
int& OpenContexts() {
  static int depth = 0;
  return depth;
}
}  // namespace

KelToolkitCompatContext::KelToolkitCompatContext() { ++OpenContexts(); }
KelToolkitCompatContext::~KelToolkitCompatContext() { --OpenContexts(); }
// With no exception being handled, a bare throw ends in std::terminate.
void KelToolkitCompatContext::Rethrow() { throw; }
int KelToolkitCompatContext::Depth() { return OpenContexts(); }
