// The data folder's lock: a lock file opened here, locked by the platform's own means
// (internal/StoreFolder.h: flock on the desktop, the page's Web Lock in the browser).
#include "platform/prefs/FolderLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Text.h"
#include "platform/prefs/internal/StoreFolder.h"

namespace platform {

FolderLock::~FolderLock() {
  Release();
}

void FolderLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
  fd_ = -1;
}

FolderLock::Outcome FolderLock::Take(const std::string& dir, const std::string& lockFile,
                                     std::string& why) {
  if (fd_ >= 0) return Outcome::Taken;
  std::string path = dir;
  if (path.empty() || path.back() != '/') path += '/';
  path += lockFile;
  // O_NOFOLLOW: a link planted in the lock file's place is not followed into another file.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0 && errno == EACCES) {
    // A lock file left by another user (a run as root) may still be read: flock needs no
    // write access, so the lock is the same.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  }
  if (fd < 0) {
    why = "its lock file " + Quoted(path) + " cannot be opened (" + std::strerror(errno) +
          "), so this game cannot tell whether another one is using the folder";
    return Outcome::Unavailable;
  }
  if (const int err = LockStoreFolder(fd); err != 0) {
    ::close(fd);
    if (err == EWOULDBLOCK) {
      why = "another game is using the data folder " + Quoted(dir) + " (it holds " + Quoted(path) +
            ")";
      return Outcome::HeldByAnother;
    }
    why = "its lock file " + Quoted(path) + " cannot be locked (" + std::strerror(err) +
          "), so this game cannot tell whether another one is using the folder";
    return Outcome::Unavailable;
  }
  fd_ = fd;
  return Outcome::Taken;
}

}  // namespace platform
