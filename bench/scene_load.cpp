// How scene loading grows with the scene: a scene of N objects (root groups, each with two
// children, components with values, object and component references and a bound call to
// other roots) is loaded with SceneLoader::LoadText into a fresh world, for N = 100,000 and
// 200,000. Loading must grow linearly: the second takes at most 2.2 times the first.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "BenchUtil.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"

using namespace platform;

namespace {

// Objects per group: the root and two children.
constexpr int kPerGroup = 3;

std::string SceneText(int objects) {
  const int groups = objects / kPerGroup;
  std::string text = "{ \"objects\": [\n";
  for (int g = 0; g < groups; ++g) {
    const std::string name = "Group" + std::to_string(g);
    const std::string other = "Group" + std::to_string((g * 7919 + 13) % groups);
    if (g) text += ",\n";
    text += "{ \"name\": \"" + name + "\", \"position\": [" + std::to_string(g % 100) +
            ", 0, 1.5], \"components\": [ { \"type\": \"Canvas\", \"referenceResolution\": "
            "[1280, 720] } ], \"children\": [\n"
            "  { \"name\": \"Label\", \"components\": [ { \"type\": \"RectLayout\", "
            "\"sizeDelta\": [200, 40] }, { \"type\": \"Text\", \"text\": \"label " +
            std::to_string(g) +
            "\", \"fontSize\": 24 } ] },\n"
            "  { \"name\": \"Press\", \"components\": [ { \"type\": \"RectLayout\" }, "
            "{ \"type\": \"Image\", \"colour\": [0.2, 0.5, 0.2, 1] }, { \"type\": \"Button\", "
            "\"onClick\": [ { \"target\": \"" +
            other + "/Press\", \"method\": \"Button.Press\" } ] } ] } ] }";
  }
  text += "\n] }\n";
  return text;
}

// Milliseconds to load a scene of `objects` objects (best of `runs`: the figure is a ratio).
double LoadMs(int objects, int runs) {
  const std::string text = SceneText(objects);
  double best = 1e300;
  for (int run = 0; run < runs; ++run) {
    auto world = std::make_unique<World>();
    const auto start = std::chrono::steady_clock::now();
    if (!SceneLoader::LoadText(*world, text, "bench.json")) {
      std::fprintf(stderr, "scene_load: the bench scene did not load\n");
      std::exit(1);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, ms);
  }
  return best;
}

}  // namespace

int main() {
  Debug::SetEcho(true);
  LoadMs(30000, 1);  // warm-up: the allocator's pools and the first loads' one-time costs
  const double small = LoadMs(100000, 3);
  const double large = LoadMs(200000, 3);
  std::printf("scene_load_100000_objects: %.0f ms\n", small);
  std::printf("scene_load_200000_objects: %.0f ms\n", large);
  bench::Print("scene_load_200000_against_100000", large / small, "x", 2.2);
  return 0;
}
