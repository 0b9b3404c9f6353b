// Inside the prefs module: what the store asks of the place its folder lives in, which
// differs between the desktop (a folder on disk) and the browser (IndexedDB behind a folder).
#pragma once

#include <string>

namespace platform {

// Takes the exclusive lock of a store folder through its open lock file `fd`, without
// waiting: 0 when taken, EWOULDBLOCK when another game holds it, another errno value when
// the lock cannot be taken at all (the store then does not save).
int LockStoreFolder(int fd);
// A save has finished in `dir` and is on disk; in the browser this starts writing the folder
// through to IndexedDB.
void StoreFolderSaved(const std::string& dir);

}  // namespace platform
