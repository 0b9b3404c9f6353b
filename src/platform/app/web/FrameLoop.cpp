// The browser's frame loop: one frame per animation frame, the queued tasks between frames.
#include <emscripten.h>

#include <cstdio>
#include <utility>

#include "platform/app/FrameLoop.h"
#include "platform/core/Tasks.h"

namespace platform {
namespace {

void OneFrame(void* arg) {
  auto* frame = static_cast<std::function<int()>*>(arg);
  tasks::RunPending();
  const int code = (*frame)();
  // clang-format off
  // Frames drawn, and when the first was (milliseconds since navigation), for the page.
  EM_ASM({
    if (!Module.morvakFrames) Module.morvakFirstFrameMs = performance.now();
    Module.morvakFrames = (Module.morvakFrames || 0) + 1;
  });
  // clang-format on
  if (code < 0) return;
  emscripten_cancel_main_loop();
  std::fflush(stdout);
  std::fflush(stderr);
  // clang-format off
  EM_ASM({ if (Module.onMorvakExit) Module.onMorvakExit($0); }, code);
  // clang-format on
}

}  // namespace

int RunFrameLoop(std::function<int()> frame, double) {
  // Kept for the page's whole life: the call below never returns.
  auto* kept = new std::function<int()>(std::move(frame));
  emscripten_set_main_loop_arg(&OneFrame, kept, 0, 1);
  return 0;
}

}  // namespace platform
