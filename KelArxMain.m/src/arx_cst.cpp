/*
 * Reads each switch once into a function-local static, so an environment change after the first
 * call has no effect.
 */
#include "arx_cst.h"

#include "KelEnvironment.h"

unsigned char arx_cst::FastLookup() {
  static const unsigned char fastLookup = KelGetEnv("NO_ARX_FAST_EXPANDED_NODE_LOOKUP") ? 0 : 1;
  return fastLookup;
}

unsigned char arx_cst::NewPathManagement() {
  static const unsigned char newPathManagement = KelGetEnv("NO_ARX_NEW_PATH_MANAGEMENT") ? 0 : 1;
  return newPathManagement;
}
