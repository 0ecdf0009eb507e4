/*
 * Polls a JSON file and loads it again when its stat stamp differs from the one taken at the last
 * read. Open records the stamp and sets the next check time, and Check goes through Open again, so
 * an invalid file is not parsed again until it changes.
 */
#include "KelBrowseDocumentWatch.h"

#include <algorithm>

// Before C++17 a static constexpr member needs this definition wherever it is bound to a
// reference.
constexpr std::chrono::milliseconds KelBrowseDocumentWatch::kInterval;

KelBrowseDocumentWatch::KelBrowseDocumentWatch(std::string path) : _document(std::move(path)) {}

bool KelBrowseDocumentWatch::Stamp::operator!=(const Stamp& other) const {
  return device != other.device || inode != other.inode || size != other.size || modified != other.modified;
}

KelBrowseDocumentWatch::Stamp KelBrowseDocumentWatch::StampNow() const {
  Stamp stamp;
  struct stat status;
  // An unreadable file keeps the zero stamp, so both its vanishing and its return count as
  // changes.
  if (stat(_document.Path().c_str(), &status) != 0) return stamp;
  stamp.device = status.st_dev;
  stamp.inode = status.st_ino;
  stamp.size = status.st_size;
  stamp.modified = static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
  return stamp;
}

std::string KelBrowseDocumentWatch::Open() {
  // Stamped before reading: a change made while it reads is seen by the next Check.
  _read = StampNow();
  _nextCheck = Clock::now() + kInterval;
  return _document.Load();
}

KelBrowseDocumentWatch::Outcome KelBrowseDocumentWatch::Check(Clock::time_point now, std::string& problem) {
  if (now < _nextCheck) return Unchanged;
  _nextCheck = now + kInterval;
  if (!(StampNow() != _read)) return Unchanged;
  problem = Open();
  return problem.empty() ? Reloaded : Invalid;
}

void KelBrowseDocumentWatch::ReadSoon() {
  // A zero stamp differs from that of an existing file, and the zero time makes the check due.
  _read = Stamp();
  _nextCheck = Clock::time_point();
}

int KelBrowseDocumentWatch::TimeoutMs(Clock::time_point now) const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(_nextCheck - now).count();
  return static_cast<int>(std::max<long long>(left, 0));
}
