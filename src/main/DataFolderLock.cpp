/*
 * Opens the lock file and takes an exclusive flock on it, then keeps the descriptor open, because
 * closing it would give the folder up.
 */
#include "main/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tobbel {

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool DataFolderLock::Take(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kFileName;
  // No O_TRUNC and no unlink: the file is only something to lock, never written.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    error_ = "cannot make the lock file " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  int taken = 0;
  // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting; only a call
  // interrupted by a signal is repeated.
  do {
    taken = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (taken != 0 && errno == EINTR);
  if (taken != 0) {
    // close may change errno, so the reason is kept before the descriptor goes.
    const int why = errno;
    ::close(fd);
    error_ = why == EWOULDBLOCK ? "another Tobbel is using the data folder " + folder.string() +
                                      "; close it first (or give another --data-dir)"
                                : "cannot lock " + file.string() + ": " + std::strerror(why);
    return false;
  }
  fd_ = fd;
  return true;
}

}  // namespace tobbel
