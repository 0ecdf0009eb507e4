/*
 * Holds callbacks in one list and runs those of kind 1 when a transaction ends. A callback may
 * itself subscribe, cancel or end a transaction, so cancelling only marks an entry, and marked
 * entries are erased once no walk is running.
 */
#include "KelApplication.h"

#include <algorithm>

namespace {
KelApplication*& Main() {
  static KelApplication* main = nullptr;
  return main;
}
}  // namespace

KelApplication::KelApplication() {
  if (!Main()) Main() = this;
}

KelApplication::~KelApplication() {
  // Another application still alive is not promoted; the next one constructed becomes main.
  if (Main() == this) Main() = nullptr;
}

KelApplication* KelApplication::MainApplication() { return Main(); }

int KelApplication::Subscribe(int kind, KelCommand* command, void* data, KelEndTransactionFunction function) {
  if (!function) return -1;
  // Duplicates are kept: the same subscription made twice is called twice, and one RemoveSubscribe
  // cancels both.
  _subscriptions.push_back(Subscription{kind, command, data, function, false});
  return 0;
}

int KelApplication::RemoveSubscribe(int kind, KelCommand* command) {
  int removed = 0;
  for (Subscription& s : _subscriptions)
    if (!s.cancelled && s.kind == kind && s.command == command) {
      s.cancelled = true;
      ++removed;
    }
  // While EndTransaction walks the list, cancelled entries stay in place and are swept after it.
  if (_running == 0)
    _subscriptions.erase(
        std::remove_if(_subscriptions.begin(), _subscriptions.end(), [](const Subscription& s) { return s.cancelled; }),
        _subscriptions.end());
  return removed;
}

void KelApplication::EndTransaction() {
  // The destructor also runs when a callback throws; in nested calls only the outermost, bringing
  // _running to 0, sweeps.
  struct Running {
    KelApplication& app;
    explicit Running(KelApplication& a) : app(a) { ++app._running; }
    ~Running() {
      if (--app._running == 0)
        app._subscriptions.erase(std::remove_if(app._subscriptions.begin(), app._subscriptions.end(),
                                                [](const Subscription& s) { return s.cancelled; }),
                                 app._subscriptions.end());
    }
  } running(*this);
  const std::size_t count = _subscriptions.size();  // subscriptions made meanwhile wait for the next one
  for (std::size_t i = 0; i < count; ++i) {
    // Copied because a callback that subscribes may reallocate the vector. If entry 0 cancels
    // entry 1, entry 1 is skipped and entry 2 keeps its index.
    const Subscription s = _subscriptions[i];
    if (!s.cancelled && s.kind == 1) s.function(s.command, s.kind, s.data);
  }
}

int KelApplication::GetNbSubscriptions(int kind) const {
  return static_cast<int>(std::count_if(_subscriptions.begin(), _subscriptions.end(),
                                        [&](const Subscription& s) { return !s.cancelled && s.kind == kind; }));
}
