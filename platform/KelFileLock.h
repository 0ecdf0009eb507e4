// KelFileLock: an exclusive advisory lock (flock) on a lock file, held for the object's lifetime.
// Processes that take the lock on the same file run one at a time; others wait.
//
//   KelFileLock lock(folder + "/navigation.settings.lock");
//   if (!lock.IsHeld()) ... lock.GetError() ...
#ifndef KelFileLock_H
#define KelFileLock_H

#include <string>

class KelFileLock {
 public:
  // Creates the lock file when it is missing, then waits for the lock.
  explicit KelFileLock(const std::string& path);
  ~KelFileLock();
  KelFileLock(const KelFileLock&) = delete;
  KelFileLock& operator=(const KelFileLock&) = delete;

  bool IsHeld() const { return _fd >= 0; }
  // Why the lock is not held: the failing step and its system error.
  const std::string& GetError() const { return _error; }

 private:
  int _fd = -1;
  std::string _error;
};

#endif
