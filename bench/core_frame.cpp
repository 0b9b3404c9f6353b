// Frame cost of the engine core: many trivial behaviours, delayed calls and routines, both
// pending (far ahead) and falling due in every measured frame. Each figure is the median frame
// time of World::Step over many frames.
#include <cstdio>
#include <vector>

#include "BenchUtil.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"

using namespace platform;

namespace {

class Trivial : public Behaviour {
 public:
  int n = 0;
  void Update() override { ++n; }
};

// No Update: only its delayed call or its routine costs anything.
class Waiter : public Behaviour {
 public:
  int n = 0;
  void Later() { ++n; }
  Routine Wait() {
    for (;;)
      co_await WaitForSeconds{1000.0f};
  }
  // Falls due every frame of `frame` seconds.
  Routine Tick(float frame) {
    for (;;) {
      co_await WaitForSeconds{frame};
      ++n;
    }
  }
};

const bool kWaiter = RegisterClass<Waiter>(
    "BenchWaiter", [](ClassBuilder<Waiter>& c) { c.Method("Later", &Waiter::Later); });

constexpr int kCount = 10000;
constexpr float kFrame = 1.0f / 60.0f;

double FrameMs(World& w) {
  w.Step(kFrame);
  return bench::MedianMs(600, [&] { w.Step(kFrame); });
}

}  // namespace

int main() {
  Debug::SetEcho(false);
  // Updates of 10,000 behaviours, which fit in the cache, and of 100,000, which do not: the
  // frame should grow with the count, not with its misses.
  double updatesMs[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    const int count = k == 0 ? kCount : 10 * kCount;
    World w;
    for (int i = 0; i < count; ++i)
      w.CreateGameObject("b")->AddComponent<Trivial>();
    updatesMs[k] = FrameMs(w);
  }
  bench::Print("core_frame_10000_updates", updatesMs[0], "ms", 0.2);
  bench::Print("core_frame_100000_updates", updatesMs[1], "ms", 1);
  bench::Print("core_frame_updates_100000_over_10000", updatesMs[1] / updatesMs[0], "x", 12);
  {
    World w;
    GameObject* holder = w.CreateGameObject("holder");
    for (int i = 0; i < kCount; ++i)
      holder->AddComponent<Waiter>()->Invoke("Later", 1000.0f);
    bench::Print("core_frame_10000_delayed_calls", FrameMs(w), "ms", 0.2);
  }
  {
    World w;
    GameObject* holder = w.CreateGameObject("holder");
    for (int i = 0; i < kCount; ++i) {
      auto* t = holder->AddComponent<Waiter>();
      t->StartCoroutine(t->Wait());
    }
    bench::Print("core_frame_10000_waiting_routines", FrameMs(w), "ms", 0.5);
  }
  // Due every frame: each of the 10,000 calls and routines runs once a measured frame.
  const auto callsPerFrame = [](const std::vector<Waiter*>& waiters, int before, int frames) {
    int total = 0;
    for (const Waiter* t : waiters)
      total += t->n;
    return static_cast<double>(total - before) / frames;
  };
  constexpr int kDueFrames = 600;
  {
    World w;
    GameObject* holder = w.CreateGameObject("holder");
    std::vector<Waiter*> waiters;
    for (int i = 0; i < kCount; ++i) {
      waiters.push_back(holder->AddComponent<Waiter>());
      waiters.back()->InvokeRepeating("Later", kFrame, kFrame);
    }
    w.Step(kFrame);
    const int before = static_cast<int>(callsPerFrame(waiters, 0, 1));
    const double ms = bench::MedianMs(kDueFrames, [&] { w.Step(kFrame); });
    std::printf("  %.0f delayed calls a frame\n", callsPerFrame(waiters, before, kDueFrames));
    bench::Print("core_frame_10000_delayed_calls_due", ms, "ms", 0.5);
  }
  {
    World w;
    GameObject* holder = w.CreateGameObject("holder");
    std::vector<Waiter*> waiters;
    for (int i = 0; i < kCount; ++i) {
      waiters.push_back(holder->AddComponent<Waiter>());
      waiters.back()->StartCoroutine(waiters.back()->Tick(kFrame));
    }
    w.Step(kFrame);
    const int before = static_cast<int>(callsPerFrame(waiters, 0, 1));
    const double ms = bench::MedianMs(kDueFrames, [&] { w.Step(kFrame); });
    std::printf("  %.0f routines resumed a frame\n", callsPerFrame(waiters, before, kDueFrames));
    bench::Print("core_frame_10000_routines_due", ms, "ms", 0.5);
  }
  return 0;
}
