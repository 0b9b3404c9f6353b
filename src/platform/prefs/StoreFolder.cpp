// Store folders on the desktop: flock locks; fsync has already made a save durable.
#include "platform/prefs/internal/StoreFolder.h"

#include <sys/file.h>  // flock

#include <cerrno>

namespace platform {

bool LockStoreFolder(int fd) {
  int rc;
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  return !(rc != 0 && errno == EWOULDBLOCK);
}

void StoreFolderSaved(const std::string&) {}

}  // namespace platform
