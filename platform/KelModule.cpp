/*
 * Runs a module's registration functions in table order, stopping at a null entry.
 */
#include "KelModule.h"

KelModule::KelModule(const char* name, const KelModuleInfo& info) : _name(name ? name : "") {
  for (KelRegistrationFunction* entry = info.begin; entry && entry != info.end && *entry; ++entry) {
    (*entry)();
    ++_registrations;
  }
}
