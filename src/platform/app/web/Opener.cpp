// The browser's opener: a new tab (or the installed store app, which catches the store's
// address), never the game's own page.
#include <emscripten.h>

#include "platform/app/internal/Opener.h"
#include "platform/core/Log.h"

namespace platform {

const char* const kOpenerProgram = "window.open";

// clang-format off
EM_JS(int, morvak_open_tab, (const char* address), {
  try {
    const w = window.open(UTF8ToString(address), "_blank", "noopener,noreferrer");
    // With noopener the browser hands back null even when the tab opened; a blocked pop-up
    // throws or is reported by the browser itself.
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

bool LaunchOpener(const std::vector<std::string>& argv) {
  if (argv.size() < 2) return false;
  if (!morvak_open_tab(argv[1].c_str())) {
    Debug::LogError("Application.OpenURL: the browser refused to open a tab for " + argv[1]);
    return false;
  }
  return true;
}

}  // namespace platform
