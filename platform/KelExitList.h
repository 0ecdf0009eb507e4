// KelExitList: functions to run when the process exits or the platform library is unloaded,
// in reverse order of registration, each registration once.
#ifndef KelExitList_H
#define KelExitList_H

class KelExitList {
 public:
  // Adds a function to run at exit, after the ones registered before it.
  static void Register(void (*function)());
  // Runs the registered functions now, last registered first, and empties the list; functions
  // registered afterwards still run at exit.
  static void RunNow();
};

#endif
