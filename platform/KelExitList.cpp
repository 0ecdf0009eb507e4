#include "KelExitList.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

struct ExitList {
  std::mutex mutex;
  std::vector<void (*)()> functions;
  bool handlerInstalled = false;
};

// Built before the exit handler is installed, so it is destroyed only after the handler ran.
ExitList& List() {
  static ExitList list;
  return list;
}

void RunAtExit() { KelExitList::RunNow(); }

}  // namespace

void KelExitList::Register(void (*function)()) {
  if (!function) return;
  ExitList& list = List();
  std::lock_guard<std::mutex> lock(list.mutex);
  list.functions.push_back(function);
  if (!list.handlerInstalled) {
    list.handlerInstalled = true;
    std::atexit(RunAtExit);
  }
}

void KelExitList::RunNow() {
  ExitList& list = List();
  for (;;) {
    void (*function)() = nullptr;
    {
      std::lock_guard<std::mutex> lock(list.mutex);
      if (list.functions.empty()) return;
      function = list.functions.back();
      list.functions.pop_back();
    }
    // Unlocked, so that a function may register another one; that one runs next.
    function();
  }
}
