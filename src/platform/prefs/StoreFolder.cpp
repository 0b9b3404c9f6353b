// Store folders on the desktop: flock locks; fsync has already made a save durable.
#include "platform/prefs/internal/StoreFolder.h"

#include <sys/file.h>  // flock

#include <cerrno>

namespace platform {

int LockStoreFolder(int fd) {
  int rc;
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  return rc == 0 ? 0 : errno;
}

void StoreFolderSaved(const std::string&) {}

}  // namespace platform
