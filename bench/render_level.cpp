// What the real level scene costs to draw, in each environment: the level scene (level 2 of
// the menu) at 1280 x 720, the morvak running a wide circle on the joystick for 600 frames
// and then straight out to the valley's rim for 900, under the chase camera, as a player
// sees it. Prints the worst frame's draw calls and
// triangles and how many models it drew, and our own CPU a frame (the whole step, the game
// with the drawing's CPU side) in a process of its own with Mesa's no-op driver
// (GALLIUM_NOOP=1), which leaves out the driver's pixel work.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/gl/RenderService.h"
#include "platform/input/InputService.h"
#include "platform/input/TouchControl.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UIService.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // seconds per frame
constexpr int kWarmUpFrames = 60;
constexpr int kCircleFrames = 600;  // round the middle of the valley
constexpr int kOutFrames = 900;     // then out to its rim (7 units a second)
constexpr int kCountedFrames = kCircleFrames + kOutFrames;

double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// Plays the level of `mode` in a window; 1 when it cannot. With `cpuOnly` prints only the
// main thread's CPU a frame.
int Run(const std::string& mode, bool cpuOnly) {
  Random::InitState(1);
  PlayerPrefs::OpenInMemory();
  PlayerPrefs::SetInt("FreeMode", 0);
  PlayerPrefs::SetString("Mode", mode);
  PlayerPrefs::SetInt("Level", 1);
  World world;
  auto& render = world.GetService<RenderService>();
  WindowOptions options;
  options.width = 1280;
  options.height = 720;
  options.vsync = false;
  options.resizable = false;
  if (!render.Open(options)) {
    std::printf("render_level: no window or GL context (%s)\n", render.openError().c_str());
    return 1;
  }
  render.SetFinishEachFrame(true);
  InstallSceneProvider(world);
  world.GetService<InputService>();
  world.GetService<UIService>();
  if (!world.LoadSceneNow("MorvakGame")) {
    std::printf("render_level: the level scene did not load\n");
    return 1;
  }
  for (int i = 0; i < 3; ++i)
    world.Step(kFrame);
  world.GetService<UIService>().Click("Canvas/ObjectivePanel/OkButton");
  // The morvak runs a wide circle: the joystick turns slowly (about one turn in 20 s), so
  // the camera looks out over the valley in every direction; then it holds the stick
  // straight ahead and runs out to the rim.
  TouchControl* stick = TouchControl::Find("Joystick");
  int frame = 0;
  auto step = [&] {
    const int f = frame++;
    const float a = static_cast<float>(std::min(f, kWarmUpFrames + kCircleFrames)) * kFrame * 0.3f;
    if (stick)
      stick->Hold(f < kWarmUpFrames + kCircleFrames ? Vector2{std::cos(a), std::sin(a)}
                                                    : Vector2{0, 1});
    world.Step(kFrame);
  };
  for (int i = 0; i < kWarmUpFrames; ++i)
    step();
  if (cpuOnly) {
    const double cpu0 = ThreadCpuMs();
    for (int i = 0; i < kCountedFrames; ++i)
      step();
    const double ms = (ThreadCpuMs() - cpu0) / kCountedFrames;
    std::printf("  %s: main thread %.3f ms CPU a frame with the no-op driver (%s)\n", mode.c_str(),
                ms, render.glRenderer().c_str());
    return 0;
  }
  render.ResetWorstFrame();
  for (int i = 0; i < kCountedFrames; ++i)
    step();
  if (world.activeScene() != "MorvakGame") {
    std::printf("render_level: the %s level ended during the run\n", mode.c_str());
    return 1;
  }
  const auto worst = render.worstFrame();
  std::printf("  %s level: worst of %d frames %d models drawn\n", mode.c_str(), kCountedFrames,
              worst.models);
  const std::string calls = "render_level_" + mode + "_worst_frame_draw_calls";
  const std::string triangles = "render_level_" + mode + "_worst_frame_triangles";
  bench::Print(calls.c_str(), worst.drawCalls, "calls", 100);
  std::printf("%s: %lld triangles (target <= 100000 triangles)\n", triangles.c_str(),
              worst.triangles);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Debug::SetEcho(false);
  // --cpu MODE: only the CPU figure of that environment (the full run starts itself so,
  // under the no-op driver). MODE alone: only that environment.
  if (argc > 2 && std::string(argv[1]) == "--cpu") return Run(argv[2], true);
  std::vector<std::string> modes = {"Snow", "Jungle"};
  if (argc > 1) modes = {argv[1]};
  int status = 0;
  for (const std::string& mode : modes) {
    status |= Run(mode, false);
    std::fflush(stdout);
    if (fork() == 0) {
      setenv("GALLIUM_NOOP", "1", 1);
      execl("/proc/self/exe", argv[0], "--cpu", mode.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int child = 0;
    wait(&child);
  }
  return status;
}
