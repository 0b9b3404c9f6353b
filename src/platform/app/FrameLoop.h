// The frame loop, run by whoever drives frames where the game runs: a plain loop on the
// desktop, the browser's animation frames on the web (a page must never block).
#pragma once

#include <functional>

namespace platform {

// Calls `frame` once a frame until it returns an exit code (>= 0; -1 goes on). On the
// desktop, each round takes at least `paceSeconds` (0: as fast as the frame runs, which a
// vsync'd window paces) and the code is returned. In the browser, frames follow the display
// (requestAnimationFrame), background tasks run between them, and the call never returns: the
// page is told the exit code (Module.onMorvakExit) when the loop ends.
int RunFrameLoop(std::function<int()> frame, double paceSeconds);

}  // namespace platform
