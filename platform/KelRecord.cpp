/*
 * Hands out the process's single record, built on the first call.
 */
#include "KelRecord.h"

KelRecord* KelRecord::GetMain() {
  static KelRecord record;
  return &record;
}
