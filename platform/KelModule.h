// KelModule: one loadable module of the runtime. It is built at load with its registration
// table (an array of functions bounded by null entries) and runs each function once.
//
//   static KelRegistrationFunction table[] = {nullptr, &RegisterA, &RegisterB, nullptr};
//   static KelModule module("MyModule", KelModuleInfo{table + 1, table + 3});
#ifndef KelModule_H
#define KelModule_H

#include <string>

class KelModule;
// The function of a registration table entry: it registers one part of a module.
using KelRegistrationFunction = KelModule* (*)();

struct KelModuleInfo {
  KelRegistrationFunction* begin;  // the first entry after the leading null
  KelRegistrationFunction* end;    // the trailing null
};

class KelModule {
 public:
  // A module named `name` whose registration functions are in `info`; its name and how many it ran.
  KelModule(const char* name, const KelModuleInfo& info);
  KelModule(const KelModule&) = delete;
  KelModule& operator=(const KelModule&) = delete;
  const char* GetName() const { return _name.c_str(); }
  int GetNbRegistrations() const { return _registrations; }

 private:
  std::string _name;
  int _registrations = 0;
};

#endif
