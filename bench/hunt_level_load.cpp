// A level load as the player waits for it: from the menu, the switch to the real level scene
// (Snow level 2) through to the end of the level's first frame, headless. The navigation mesh
// is the slow part of a cold load; with the mesh cache warm it is read back instead of built.
// Each figure is the median of five loads; the cold ones each start from an empty cache.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

#include "BenchUtil.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/nav/NavMeshService.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UIService.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // seconds per frame
constexpr int kLoads = 5;

struct Load {
  double ms = -1;       // the switch and the first frame, wall clock
  bool cached = false;  // the mesh was read from the cache
};

Load LevelLoad(const std::string& cacheFolder) {
  Random::InitState(1);
  PlayerPrefs::OpenInMemory();
  PlayerPrefs::SetInt("FreeMode", 0);
  PlayerPrefs::SetString("Mode", "Snow");
  PlayerPrefs::SetInt("Level", 1);
  NavMeshService::SetDefaultCacheFolder(cacheFolder);
  World world;
  InstallSceneProvider(world);
  world.GetService<InputService>();
  world.GetService<UIService>();
  Load load;
  if (!world.LoadSceneNow("Menu")) return load;
  for (int i = 0; i < 3; ++i)
    world.Step(kFrame);
  const auto t0 = std::chrono::steady_clock::now();
  world.LoadSceneAsync("MorvakGame");
  world.Step(kFrame);  // the switch happens at this frame's end
  world.Step(kFrame);  // the level's first frame
  const auto t1 = std::chrono::steady_clock::now();
  if (world.activeScene() != "MorvakGame") return load;
  const NavMeshService* nav = world.FindService<NavMeshService>();
  if (!nav || !nav->hasMesh()) return load;
  load.ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
  load.cached = nav->lastBuild().fromCache;
  return load;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  Debug::SetEcho(false);
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/morvak-bench-navcache-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path root = pattern;
  std::vector<double> cold, warm;
  bool ok = true;
  for (int i = 0; i < kLoads && ok; ++i) {
    const fs::path folder = root / ("cold" + std::to_string(i));
    const Load c = LevelLoad(folder.string());
    ok = c.ms > 0 && !c.cached;
    cold.push_back(c.ms);
  }
  const fs::path warmFolder = root / "warm";
  ok = ok && LevelLoad(warmFolder.string()).ms > 0;  // fills the cache
  for (int i = 0; i < kLoads && ok; ++i) {
    const Load w = LevelLoad(warmFolder.string());
    ok = w.ms > 0 && w.cached;
    warm.push_back(w.ms);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  if (!ok) {
    for (const LogLine& line : Debug::Lines())
      if (line.level != LogLevel::Info) std::fprintf(stderr, "%s\n", line.text.c_str());
    std::fprintf(stderr, "hunt_level_load: the level did not load with a mesh as expected\n");
    return 1;
  }
  std::printf("hunt_level_load_cold: %.4g ms (the mesh built)\n", Median(cold));
  bench::Print("hunt_level_load_warm", Median(warm), "ms", 60);
  return 0;
}
