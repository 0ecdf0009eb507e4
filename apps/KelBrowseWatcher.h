// KelBrowseWatcher: watches directories with inotify and tells which ones changed. Events are
// only a hint that a directory should be read again: they are gathered and handed out once the
// directory has been quiet for a short while (about 100 ms), or at the latest after half a
// second of steady changes.
//
// When the kernel's event queue overflowed, Take() answers that everything must be read again.
// When no more watches can be had (or inotify is not available), the directories that could not
// be watched are handed out every two seconds to be read again, and Degraded() says so.
//
//   KelBrowseWatcher watcher;
//   watcher.Watch(entry);                    // an expanded directory
//   poll({watcher.Descriptor(), POLLIN}, watcher.TimeoutMs(now));
//   watcher.Drain(now);
//   KelBrowseWatcher::Changes changes = watcher.Take(now);
#ifndef KelBrowseWatcher_H
#define KelBrowseWatcher_H

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "KelBrowseEntry.h"

class KelBrowseWatcher {
 public:
  using Clock = std::chrono::steady_clock;
  // An entry renamed within its directory, as the kernel told it.
  struct Rename {
    KelBrowseEntry_var directory;
    std::string from;
    std::string to;
  };
  struct Changes {
    std::vector<KelBrowseEntry_var> directories;  // to read again, each once
    std::vector<Rename> renames;                  // in the order they were made
    bool everything = false;                      // the queue overflowed: read every directory again
  };

  // `maxWatches`: a cap below the kernel's, 0 for none (tests use it to run out of watches).
  explicit KelBrowseWatcher(int maxWatches = 0);
  ~KelBrowseWatcher();
  KelBrowseWatcher(const KelBrowseWatcher&) = delete;
  KelBrowseWatcher& operator=(const KelBrowseWatcher&) = delete;

  void Watch(KelBrowseEntry* directory);
  void Unwatch(KelBrowseEntry* directory);
  // Watches these directories and no other.
  void WatchOnly(const std::vector<KelBrowseEntry*>& directories);
  bool IsWatched(KelBrowseEntry* directory) const;
  // Whether some directories could not be watched; they are read again on a timer instead.
  bool Degraded() const { return !_unwatched.empty(); }

  // The inotify descriptor to wait on, or -1 without inotify.
  int Descriptor() const { return _descriptor; }
  // Reads the pending events.
  void Drain(Clock::time_point now);
  // How long a wait may last before Take() has something due; -1 when nothing is pending.
  int TimeoutMs(Clock::time_point now) const;
  // The directories due to be read again.
  Changes Take(Clock::time_point now);

  static constexpr std::chrono::milliseconds kQuiet{100};
  static constexpr std::chrono::milliseconds kLongest{500};
  static constexpr std::chrono::milliseconds kPollUnwatched{2000};

 private:
  void Touch(KelBrowseEntry* directory, Clock::time_point now);

  int _descriptor;
  int _maxWatches;
  std::map<int, KelBrowseEntry_var> _byWatch;
  std::map<KelBrowseEntry*, int> _watchOf;
  std::vector<KelBrowseEntry_var> _unwatched;
  std::vector<KelBrowseEntry_var> _dirty;
  std::vector<Rename> _renames;
  std::map<std::uint32_t, Rename> _movedFrom;  // by cookie, until the other half comes
  bool _overflow = false;
  Clock::time_point _firstChange;
  Clock::time_point _lastChange;
  Clock::time_point _lastPoll;
};

#endif
