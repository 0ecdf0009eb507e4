/*
 * Ties an flock to an open descriptor, which is kept only once the lock is held.
 */
#include "KelFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

KelFileLock::KelFileLock(const std::string& path) {
  // A symbolic link as the last path component is refused, and a program started by exec does not
  // inherit the descriptor and with it the lock.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    _error = "cannot open the lock file " + path + ": " + std::strerror(errno);
    return;
  }
  int locked;
  // A signal can interrupt the wait; it then starts again.
  do locked = ::flock(fd, LOCK_EX);
  while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    // The message is built before close, which may change errno.
    _error = "cannot lock " + path + ": " + std::strerror(errno);
    ::close(fd);
    return;
  }
  _fd = fd;
}

KelFileLock::~KelFileLock() {
  if (_fd >= 0) ::close(_fd);  // closing the last descriptor gives the lock back
}
