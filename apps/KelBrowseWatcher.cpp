/*
 * Turns inotify events into batches of directories to read again. A watched entry stands in two
 * maps kept in step, watch number to entry and entry to watch number; one that found no free watch
 * goes to _unwatched and is polled. Drain() looks up each event by its watch number and marks the
 * entry through Touch(), which keeps the times of the first and last change. TimeoutMs() and
 * Take() judge by those same times, so a caller waits, drains and then takes.
 */
#include "KelBrowseWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// IN_MODIFY is absent, so writing to a file's contents raises no event here. IN_ONLYDIR makes
// adding a watch fail when the path is not a directory.
constexpr uint32_t kMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

int Remaining(KelBrowseWatcher::Clock::duration left) {
  // Rounded up, so 0.3 ms left gives 1 and not 0: a wait cut short would wake the caller before
  // Take() has anything due.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return ms < 0 ? 0 : static_cast<int>(ms);
}

}  // namespace

constexpr std::chrono::milliseconds KelBrowseWatcher::kQuiet;
constexpr std::chrono::milliseconds KelBrowseWatcher::kLongest;
constexpr std::chrono::milliseconds KelBrowseWatcher::kPollUnwatched;

KelBrowseWatcher::KelBrowseWatcher(int maxWatches)
    : _descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), _maxWatches(maxWatches), _lastPoll(Clock::now()) {}

KelBrowseWatcher::~KelBrowseWatcher() {
  if (_descriptor >= 0) close(_descriptor);
}

void KelBrowseWatcher::Watch(KelBrowseEntry* directory) {
  if (!directory || IsWatched(directory)) return;
  const bool capped = _maxWatches > 0 && static_cast<int>(_byWatch.size()) >= _maxWatches;
  const int watch = _descriptor < 0 || capped ? -1 : inotify_add_watch(_descriptor, directory->Path().c_str(), kMask);
  if (watch < 0) {
    // Out of watches (or no inotify): the directory is read again on a timer.
    if (_descriptor < 0 || capped || errno == ENOSPC || errno == ENOMEM) _unwatched.emplace_back(directory);
    return;
  }
  // Two paths to the same directory (a bind mount) share a watch: the newest entry wins.
  const auto previous = _byWatch.find(watch);
  // The kernel returns the same number for the same inode, so the older entry must leave _watchOf
  // or both entries would claim one watch.
  if (previous != _byWatch.end()) _watchOf.erase(previous->second.get());
  _byWatch[watch] = KelBrowseEntry_var(directory);
  _watchOf[directory] = watch;
}

void KelBrowseWatcher::Unwatch(KelBrowseEntry* directory) {
  const auto found = _watchOf.find(directory);
  if (found != _watchOf.end()) {
    inotify_rm_watch(_descriptor, found->second);
    _byWatch.erase(found->second);
    _watchOf.erase(found);
  }
  _unwatched.erase(std::remove_if(_unwatched.begin(), _unwatched.end(),
                                  [directory](const KelBrowseEntry_var& e) { return e.get() == directory; }),
                   _unwatched.end());
}

void KelBrowseWatcher::WatchOnly(const std::vector<KelBrowseEntry*>& directories) {
  std::vector<KelBrowseEntry*> sorted(directories);
  std::sort(sorted.begin(), sorted.end());
  // Collected first, because Unwatch() erases from the very containers these loops walk. Dropping
  // the old before adding the new also frees places under the cap.
  std::vector<KelBrowseEntry*> gone;
  for (const auto& [directory, watch] : _watchOf)
    if (!std::binary_search(sorted.begin(), sorted.end(), directory)) gone.push_back(directory);
  for (const KelBrowseEntry_var& directory : _unwatched)
    if (!std::binary_search(sorted.begin(), sorted.end(), directory.get())) gone.push_back(directory.get());
  for (KelBrowseEntry* directory : gone) Unwatch(directory);
  for (KelBrowseEntry* directory : directories) Watch(directory);
}

bool KelBrowseWatcher::IsWatched(KelBrowseEntry* directory) const {
  return _watchOf.count(directory) != 0 ||
         std::any_of(_unwatched.begin(), _unwatched.end(),
                     [directory](const KelBrowseEntry_var& e) { return e.get() == directory; });
}

void KelBrowseWatcher::Touch(KelBrowseEntry* directory, Clock::time_point now) {
  // Set only when a batch begins, so that kLongest counts from its first change. With a change
  // every 50 ms the quiet time never comes, and the batch falls due at 500 ms.
  if (_dirty.empty() && !_overflow) _firstChange = now;
  _lastChange = now;
  if (std::none_of(_dirty.begin(), _dirty.end(),
                   [directory](const KelBrowseEntry_var& e) { return e.get() == directory; }))
    _dirty.emplace_back(directory);
}

void KelBrowseWatcher::Drain(Clock::time_point now) {
  if (_descriptor < 0) return;
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t length = read(_descriptor, buffer, sizeof buffer);
    // The descriptor does not block: an empty queue gives -1 and ends the loop.
    if (length <= 0) return;
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Moved on before the branches below, since several of them continue. The name's length
      // varies and includes its padding.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        if (_dirty.empty() && !_overflow) _firstChange = now;
        _overflow = true;
        _lastChange = now;
        continue;
      }
      const auto found = _byWatch.find(event->wd);
      // Events queued before a watch was removed can still arrive; their number is no longer
      // known.
      if (found == _byWatch.end()) continue;
      KelBrowseEntry_var directory = found->second;
      if (event->mask & IN_IGNORED) {
        // The directory went away: its father hears of it; the watch is gone.
        _watchOf.erase(directory.get());
        _byWatch.erase(found);
        continue;
      }
      // A rename within the directory keeps its entry: the two halves share a cookie.
      if ((event->mask & IN_MOVED_FROM) && event->len > 0) {
        if (_movedFrom.size() > 1024) _movedFrom.clear();  // halves that never came
        _movedFrom[event->cookie] = {directory, event->name, {}};
      } else if ((event->mask & IN_MOVED_TO) && event->len > 0) {
        const auto from = _movedFrom.find(event->cookie);
        // A move between two watched directories is no rename here: each side is merely touched.
        if (from != _movedFrom.end() && from->second.directory == directory)
          _renames.push_back({directory, std::move(from->second.from), event->name});
        if (from != _movedFrom.end()) _movedFrom.erase(from);
      }
      // A directory that left or was moved is read again through its father.
      KelBrowseEntry* changed = event->mask & (IN_DELETE_SELF | IN_MOVE_SELF) ? directory->Father() : directory.get();
      if (changed) Touch(changed, now);
    }
  }
}

int KelBrowseWatcher::TimeoutMs(Clock::time_point now) const {
  int timeout = -1;
  // The nearer limit wins: first change at 0, last at 450, now 460 leaves 90 ms of quiet but 40 ms
  // to the longest wait, so 40.
  if (!_dirty.empty() || _overflow)
    timeout = std::min(Remaining(_lastChange + kQuiet - now), Remaining(_firstChange + kLongest - now));
  if (!_unwatched.empty()) {
    const int poll = Remaining(_lastPoll + kPollUnwatched - now);
    timeout = timeout < 0 ? poll : std::min(timeout, poll);
  }
  return timeout;
}

KelBrowseWatcher::Changes KelBrowseWatcher::Take(Clock::time_point now) {
  Changes changes;
  if ((!_dirty.empty() || _overflow) && (now - _lastChange >= kQuiet || now - _firstChange >= kLongest)) {
    // Swapping leaves _dirty empty, so the next Touch() starts a new batch with its own first
    // change.
    changes.directories.swap(_dirty);
    changes.renames.swap(_renames);
    changes.everything = _overflow;
    _overflow = false;
  }
  // The poll has its own clock and may fall due along with a batch, hence the check against
  // directories already listed.
  if (!_unwatched.empty() && now - _lastPoll >= kPollUnwatched) {
    _lastPoll = now;
    for (const KelBrowseEntry_var& directory : _unwatched)
      if (std::none_of(changes.directories.begin(), changes.directories.end(),
                       [&directory](const KelBrowseEntry_var& e) { return e == directory; }))
        changes.directories.push_back(directory);
  }
  return changes;
}
