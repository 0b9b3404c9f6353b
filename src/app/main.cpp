// The morvak executable: the desktop game, its headless mode, screenshots and the scenario
// runner.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "app/CommandLine.h"
#include "platform/app/Application.h"
#include "platform/app/FrameLoop.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/SdlMixerAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/StartupTrace.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshService.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Display.h"
#include "platform/runner/ScenarioRunner.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UIService.h"

#ifndef MORVAK_VERSION
#define MORVAK_VERSION "0.0.0"
#endif

using namespace platform;

namespace {

// The first scene of a run when --scene is not given: the splash scene, which leads through
// the menu to the levels.
const char* const kFirstScenes[] = {"Splash"};

constexpr int kScreenshotFrames = 30;  // frames rendered before a screenshot by default

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
  g_stop = 1;
}

std::string FirstScene(World& world, const morvak::CommandLine& cl) {
  if (!cl.scene.empty()) return cl.scene;
  for (const char* name : kFirstScenes)
    if (world.sceneProvider() && world.sceneProvider()->HasScene(name)) return name;
  return kFirstScenes[0];
}

// The names of the scenes the game can load, sorted: the .json files beside the scene files.
std::string SceneNames() {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  const fs::path folder = fs::path(SceneLoader::SceneFile("_")).parent_path();
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") names.push_back(it->path().stem().string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names)
    out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none (is the assets folder there?)" : out;
}

// Real-time loop: one frame per display refresh (vsync, or the browser's animation frame)
// or per 1/60 s when headless. With `reportFirstFrame`, says on stdout when the first frame
// is on the screen.
int RunGame(World& world, bool rendering, bool reportFirstFrame) {
  using Clock = std::chrono::steady_clock;
  constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;
  auto last = Clock::now();
  Display* display = Display::Find(world);
  return RunFrameLoop(
      [&world, rendering, display, last, reportFirstFrame]() mutable {
        if (g_stop || Application::quitRequested()) return 0;
        if (rendering && display && display->closeRequested()) return 0;
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        world.Step(dt);
        if (reportFirstFrame && display && display->framesPresented() > 0) {
          std::printf("first frame presented\n");
          std::fflush(stdout);
          StartupTrace::Mark("first frame reported");
          reportFirstFrame = false;
        }
        return -1;
      },
      rendering ? 0 : kHeadlessFrameSeconds);
}

// The store of saved progress: in --data-dir, else in the user's data folder.
void OpenStore(const morvak::CommandLine& cl) {
  const std::string dataDir = cl.dataDir.empty() ? PlayerPrefs::DefaultDataDir() : cl.dataDir;
  if (dataDir.empty())
    Debug::LogError(
        "No folder for saved progress (neither XDG_DATA_HOME nor HOME is set): progress is not "
        "kept");
  else
    PlayerPrefs::Open(dataDir);
}

// The window; false (with the reason on stderr) when there is none.
bool OpenWindow(World& world, const morvak::CommandLine& cl) {
  std::string displayError;
  WindowOptions options{.title = "Morvak", .width = cl.width, .height = cl.height};
  // A still picture is worth its samples whatever draws it; a played game leaves them to
  // the renderer's choice unless told.
  options.samples = cl.samples >= 0          ? cl.samples
                    : !cl.screenshot.empty() ? WindowOptions::kDefaultSamples
                                             : WindowOptions::kAutoSamples;
  if (!Display::Open(world, options, displayError)) {
    std::fprintf(stderr,
                 "morvak: cannot open the game window: %s\n(use --headless to run without one)\n",
                 displayError.c_str());
    return false;
  }
  return true;
}

// The sound card, opened on a thread of its own beside the first frames, not before them.
// Without one the game plays silent.
void OpenSound(World& world) {
  world.GetService<AudioService>().SetOutputWhenOpen([]() -> std::unique_ptr<AudioBackend> {
    auto mixer = std::make_unique<SdlMixerAudioBackend>();
    std::string audioError;
    if (mixer->Open(audioError)) return mixer;
    Debug::LogWarning("No sound: " + audioError);
    return nullptr;
  });
}

bool LoadFirstScene(World& world, const std::string& name) {
  if (world.LoadSceneNow(name)) return true;
  std::fprintf(stderr, "morvak: the scene '%s' could not be loaded (see the log)\n", name.c_str());
  return false;
}

// Plays the scenario (already read) from the --scene given, or from no scene.
int RunScenario(World& world, const morvak::CommandLine& cl, const std::string& scenario,
                bool rendering) {
  // In the browser the loop outlives this call's return to the page, but not its stack:
  // the page's loop never unwinds it.
  morvak::AppHost host(world, rendering);
  host.SetTouch(cl.touch);
  if (!cl.scene.empty() && !LoadFirstScene(world, cl.scene)) return 1;
  platform::ScenarioRunner runner(host, std::cout);
  runner.Begin(scenario, cl.script);
  // Frames at a fixed 1/60 s, as many as fit in a slice of real time, so that a page stays
  // responsive between slices.
  return RunFrameLoop(
      [&runner] {
        using Clock = std::chrono::steady_clock;
        constexpr auto kSlice = std::chrono::milliseconds(12);
        const auto start = Clock::now();
        for (;;) {
          const int code = runner.Step(1);
          if (code >= 0 || Clock::now() - start >= kSlice) return code;
        }
      },
      0);
}

int TakeScreenshot(World& world, const morvak::CommandLine& cl) {
  const int frames = cl.frames > 0 ? cl.frames : kScreenshotFrames;
  morvak::AppHost host(world, true);
  for (int i = 0; i < frames; ++i)
    host.Frame();
  std::string why;
  if (!host.Screenshot(cl.screenshot, why)) {
    std::fprintf(stderr, "morvak: screenshot failed: %s\n", why.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  StartupTrace::Mark("main entered");
  std::vector<std::string> args(argv + 1, argv + argc);
  morvak::CommandLine cl = morvak::ParseCommandLine(args);
  if (!cl.error.empty()) {
    std::fprintf(stderr, "morvak: %s\nTry 'morvak --help' for more information.\n",
                 cl.error.c_str());
    return 2;
  }
  if (cl.help) {
    std::fputs(morvak::UsageText(), stdout);
    std::printf("\nAssets: %s\n", Resources::Root().c_str());
    return 0;
  }
  if (cl.version) {
    std::printf("morvak %s\n", MORVAK_VERSION);
    return 0;
  }

  // A scenario that cannot be read fails before any window or store is opened.
  std::string scenario;
  if (!cl.script.empty()) {
    std::string why;
    if (!ReadScenarioFile(cl.script, scenario, why)) {
      std::fprintf(stderr, "morvak: --script: %s\n", why.c_str());
      return 2;
    }
  }

  // A headless run (tests, servers) never starts a browser: addresses are only recorded.
  Application::SetHeadless(cl.headless);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  Random::InitState(
      cl.seedGiven
          ? cl.seed
          : static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  OpenStore(cl);
  // A level's navigation mesh is built once for its content and read back on later loads.
  NavMeshService::SetDefaultCacheFolder(UserNavMeshCacheFolder());

  StartupTrace::Mark("saved progress read");
  World world;
  InstallSceneProvider(world);
  if (!cl.scene.empty() && !world.sceneProvider()->HasScene(cl.scene)) {
    if (!SceneLoader::IsSceneName(cl.scene))
      std::fprintf(stderr,
                   "morvak: --scene: '%s' is a path, not a scene name; the scenes are: %s\n",
                   cl.scene.c_str(), SceneNames().c_str());
    else
      std::fprintf(stderr, "morvak: --scene: there is no scene '%s'; the scenes are: %s\n",
                   cl.scene.c_str(), SceneNames().c_str());
    return 2;
  }
  world.GetService<InputService>();
  world.GetService<UIService>();
  world.GetService<AudioService>();
  StartupTrace::Mark("world and its services made");
  const bool rendering = !cl.headless;
  if (rendering && !OpenWindow(world, cl)) return 1;
  StartupTrace::Mark("window open");

  if (!cl.script.empty()) {
    if (rendering) OpenSound(world);
    return RunScenario(world, cl, scenario, rendering);
  }
  if (!LoadFirstScene(world, FirstScene(world, cl))) return 1;
  StartupTrace::Mark("first scene loaded");
  // After the scene: loading the sound library on its thread would hold up the loading of
  // the scene's files (the two wait on the same loader lock).
  if (rendering) OpenSound(world);
  StartupTrace::Mark("sound card opening on its thread");
  if (!cl.screenshot.empty()) return TakeScreenshot(world, cl);
  return RunGame(world, rendering, cl.reportFirstFrame);
}
