// Inside the app module: handing an address to whatever shows it (the system's opener on the
// desktop, a new tab in the browser). Application::OpenURL checks the address first.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The program argv[0] names: "xdg-open" (or "open" on a Mac); "window.open" in the browser.
extern const char* const kOpenerProgram;
// Starts the opener with argv (argv[1] is the address) without waiting for it; false, with an
// error line, when it cannot be started.
bool LaunchOpener(const std::vector<std::string>& argv);

}  // namespace platform
