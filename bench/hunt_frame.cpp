// The cost of one frame of a hunt: the real level scene (Snow level 2 of the menu) with 10
// and with 40 prey made from the animal templates and spread round the morvak, which runs a
// wide circle through them on the joystick. Prey alert, flee to way points and stop in their
// triggers, a few aggressive ones chase; the morvak's once-a-second prey scan and its
// triggers run as in play. Prints the median wall-clock time of World::Step(1/60) over
// 600 frames (the middle of three runs), and how the cost grows from 10 to 40 prey (linear
// growth is at most 4 times). Then the busy hunt: the same level with the prey started round
// the morvak, alerted, fleeing and chasing while they are measured (how many of them moved
// in a frame on average is printed beside it).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/TouchControl.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Terrain.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Template.h"
#include "platform/ui/UIService.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // seconds per frame
constexpr int kWarmUpFrames = 120;
constexpr int kMeasuredFrames = 600;
constexpr float kSpread = 45;  // world units: prey stand within this of the level's centre
// Every eighth animal is of an aggressive kind; the others flee.
const char* const kDefenders[] = {"Deer", "Ibex", "Rabbit", "Elephant"};
const char* const kAggressive = "Rhino";

struct FrameCost {
  double median = -1, mean = -1;  // milliseconds
  double moving = 0;              // prey moving in a measured frame, on average
};

// The busy hunt: the prey stand round the morvak, inside its alert distance, so that from
// their first alert check on they flee to the level's way points (or, the aggressive ones,
// chase it), and the frames are measured while they run.
constexpr float kBusyNear = 2.5f, kBusyFar = 7.5f;  // world units from the morvak
constexpr int kBusyWarmUpFrames = 130;  // every prey has had its first alert check (2 s)
constexpr int kBusyMeasuredFrames = 300;

// Frame times of the level with `prey` animals; negative when the level or a template could
// not be made (the log says why). The mean shows the frames on which every animal's
// once-a-second alert check and the morvak's prey scan fall together.
FrameCost HuntFrame(int prey, bool busy) {
  Random::InitState(1);
  PlayerPrefs::OpenInMemory();
  PlayerPrefs::SetInt("FreeMode", 0);
  PlayerPrefs::SetString("Mode", "Snow");
  PlayerPrefs::SetInt("Level", 1);
  World world;
  InstallSceneProvider(world);
  world.GetService<InputService>();
  world.GetService<UIService>();
  FrameCost cost;
  if (!world.LoadSceneNow("MorvakGame")) return cost;
  for (int i = 0; i < 3; ++i)
    world.Step(kFrame);
  world.GetService<UIService>().Click("Canvas/ObjectivePanel/OkButton");

  const Terrain* terrain = world.FindObjectOfType<Terrain>();
  const GameObject* player = world.FindWithTag("Player");
  if (busy && !player) return cost;
  const Vector3 centre = busy ? player->transform()->position() : Vector3{};
  for (int i = 0; i < prey; ++i) {
    const char* kind = i % 8 == 7 ? kAggressive : kDefenders[i % 4];
    Template* t = Resources::Load<Template>(kind);
    if (!t) return cost;
    const float a = bench::Hash(i, 1) * 6.2832f;
    // The busy ring holds the prey at one density whatever their number (40 fill it to
    // kBusyFar), so that the scaling compares more animals, not more crowded ones.
    const float busyFar =
        std::sqrt(kBusyNear * kBusyNear +
                  (kBusyFar * kBusyFar - kBusyNear * kBusyNear) * static_cast<float>(prey) / 40.0f);
    const float r = busy
                        ? std::sqrt(kBusyNear * kBusyNear +
                                    (busyFar * busyFar - kBusyNear * kBusyNear) * bench::Hash(i, 2))
                        : 6 + (kSpread - 6) * std::sqrt(bench::Hash(i, 2));
    Vector3 p{centre.x + std::cos(a) * r, 0, centre.z + std::sin(a) * r};
    if (terrain) p.y = terrain->GetPosition().y + terrain->SampleHeight(p);
    if (!Instantiate(t, p, Quaternion::Euler(0, bench::Hash(i, 3) * 360, 0))) return cost;
  }

  // The morvak runs a wide circle: the joystick turns slowly (about one turn in 20 s).
  TouchControl* stick = TouchControl::Find("Joystick");
  int frame = 0;
  auto step = [&] {
    const float a = static_cast<float>(frame++) * kFrame * 0.3f;
    // In the busy hunt the morvak waits among the prey for their first alert check.
    const bool waits = busy && frame < kBusyWarmUpFrames;
    if (stick) stick->Hold(waits ? Vector2{0, 0} : Vector2{std::cos(a), std::sin(a)});
    world.Step(kFrame);
  };
  for (int i = 0, n = busy ? kBusyWarmUpFrames : kWarmUpFrames; i < n; ++i)
    step();
  if (world.activeScene() != "MorvakGame") return cost;
  const std::vector<NavMeshAgent*> agents = world.FindObjectsOfType<NavMeshAgent>();
  long long movingFrames = 0;
  auto measured = [&] {
    step();
    for (const NavMeshAgent* a : agents)
      movingFrames += a->gameObject() != player && a->velocity().magnitude() > 0.5f;
  };
  const int frames = busy ? kBusyMeasuredFrames : kMeasuredFrames;
  const auto t0 = std::chrono::steady_clock::now();
  cost.median = bench::MedianMs(frames, measured);
  const auto t1 = std::chrono::steady_clock::now();
  if (world.activeScene() != "MorvakGame") return FrameCost{};  // the level ended early
  cost.mean = std::chrono::duration<double, std::milli>(t1 - t0).count() / frames;
  cost.moving = static_cast<double>(movingFrames) / frames;
  return cost;
}

// The middle one of three runs, each in a fresh level: the machine's other work moves a
// single run's figures.
FrameCost MiddleOfThree(int prey, bool busy) {
  FrameCost runs[3];
  for (FrameCost& r : runs) {
    r = HuntFrame(prey, busy);
    if (r.median <= 0) return r;
  }
  std::sort(std::begin(runs), std::end(runs),
            [](const FrameCost& a, const FrameCost& b) { return a.median < b.median; });
  return runs[1];
}

}  // namespace

int main() {
  Debug::SetEcho(false);
  const FrameCost ten = MiddleOfThree(10, false), forty = MiddleOfThree(40, false);
  const FrameCost busyTen = MiddleOfThree(10, true), busyForty = MiddleOfThree(40, true);
  if (ten.median <= 0 || forty.median <= 0 || busyTen.median <= 0 || busyForty.median <= 0) {
    for (const LogLine& line : Debug::Lines())
      if (line.level == LogLevel::Error) std::fprintf(stderr, "%s\n", line.text.c_str());
    std::fprintf(stderr, "hunt_frame: the level with its prey could not be made\n");
    return 1;
  }
  std::printf("hunt_frame_10_prey: %.4g ms (mean %.4g ms)\n", ten.median, ten.mean);
  std::printf("hunt_frame_40_prey_mean: %.4g ms\n", forty.mean);
  bench::Print("hunt_frame_40_prey", forty.median, "ms", 0.3);
  bench::Print("hunt_frame_scaling_40_over_10", forty.median / ten.median, "x", 4.4);
  std::printf("  busy hunt: %.1f of 10 and %.1f of 40 prey moving in a frame on average\n",
              busyTen.moving, busyForty.moving);
  std::printf("hunt_busy_frame_10_prey: %.4g ms (mean %.4g ms)\n", busyTen.median, busyTen.mean);
  bench::Print("hunt_busy_frame_40_prey", busyForty.median, "ms", 0.3);
  bench::Print("hunt_busy_frame_scaling_40_over_10", busyForty.median / busyTen.median, "x", 4.4);
  return 0;
}
