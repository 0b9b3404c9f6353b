// Store folders in the browser: the page mounts IndexedDB (IDBFS) at the data folder and
// holds the browser's Web Lock for it before the game starts; emscripten's own flock would
// grant every tab the lock, so the lock the store sees is the page's.
#include <emscripten.h>

#include <cerrno>

#include "platform/prefs/internal/StoreFolder.h"

namespace platform {

// clang-format off
EM_JS(int, morvak_holds_store_lock, (), {
  // Set by the page once navigator.locks granted the game's lock (or no Web Locks exist and
  // the page checked the other tabs by BroadcastChannel instead).
  // A test program under node has no page and no other tab: the folder is its own.
  if (typeof window === "undefined") return 1;
  return Module.morvakStoreLock === true ? 1 : 0;
});

EM_JS(void, morvak_store_saved, (), {
  if (Module.morvakPersist) Module.morvakPersist();
});
// clang-format on

int LockStoreFolder(int) {
  return morvak_holds_store_lock() != 0 ? 0 : EWOULDBLOCK;
}

void StoreFolderSaved(const std::string&) {
  morvak_store_saved();
}

}  // namespace platform
