// The lock that lets one game at a time save into a data folder. A store takes it when it
// opens its folder and holds it while it lives; a store that cannot take it never saves.
//
// The lock itself is the platform's (internal/StoreFolder.h): on the desktop an flock on the
// folder's lock file, released by the kernel when the process ends, however it ends; in the
// browser the page's Web Lock, since emscripten's flock would grant every tab the lock.
#pragma once

#include <string>

namespace platform {

class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  enum class Outcome {
    Taken,          // held now (or already)
    HeldByAnother,  // another store, in this game or another, holds it
    Unavailable,    // the lock file cannot be opened or locked (it may be later)
  };
  // Takes the lock of `dir` (which exists) through `lockFile` inside it, unless held. When it
  // cannot be had, `why` says so in words for the log.
  Outcome Take(const std::string& dir, const std::string& lockFile, std::string& why);
  bool held() const { return fd_ >= 0; }
  // Lets go of it (another store may then take it).
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace platform
