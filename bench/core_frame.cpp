// Frame cost of the engine core: many trivial behaviours, pending delayed calls and waiting
// routines. Each figure is the median frame time of World::Step over many frames.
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
  {
    World w;
    for (int i = 0; i < kCount; ++i)
      w.CreateGameObject("b")->AddComponent<Trivial>();
    bench::Print("core_frame_10000_updates", FrameMs(w), "ms", 0.2);
  }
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
  return 0;
}
