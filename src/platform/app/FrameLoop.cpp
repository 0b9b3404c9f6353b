// The desktop frame loop.
#include "platform/app/FrameLoop.h"

#include <chrono>
#include <thread>

namespace platform {

// Runs frames on the calling thread, sleeping until a deadline counted from each frame's start: at
// a 16 ms pace, a 10 ms frame waits 6, a 20 ms one not at all.
int RunFrameLoop(std::function<int()> frame, double paceSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto pace = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(paceSeconds > 0 ? paceSeconds : 0));
  for (;;) {
    const auto start = Clock::now();
    const int code = frame();
    if (code >= 0) return code;
    if (pace.count() > 0) std::this_thread::sleep_until(start + pace);
  }
}

}  // namespace platform
