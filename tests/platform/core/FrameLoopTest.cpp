// The frame loop: hook order, Start before the first Update, destruction timing, activation.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

std::vector<std::string>* g_events = nullptr;
void Note(const std::string& s) {
  if (g_events) g_events->push_back(s);
}

class Recorder : public Behaviour {
 public:
  std::string label = "r";
  void Awake() override { Note(label + ".Awake"); }
  void OnEnable() override { Note(label + ".OnEnable"); }
  void OnDisable() override { Note(label + ".OnDisable"); }
  void Start() override { Note(label + ".Start"); }
  void Update() override { Note(label + ".Update"); }
  void LateUpdate() override { Note(label + ".LateUpdate"); }
  void FixedUpdate() override { Note(label + ".FixedUpdate"); }
  void OnDestroy() override { Note(label + ".OnDestroy"); }
  void Ping() { Note(label + ".Ping"); }
  Routine EveryFrame() {
    for (;;) {
      co_await NextFrame{};
      Note(label + ".Routine");
    }
  }
};

// A service that notes each of its frame hooks.
class HookService final : public Service {
 public:
  explicit HookService(World&) {}
  void PollInput() override { Note("PollInput"); }
  void FixedStep(float) override { Note("FixedStep"); }
  void AfterUpdate(float) override { Note("AfterUpdate"); }
  void Render() override { Note("Render"); }
  void BeforeSceneUnload() override { Note("BeforeSceneUnload"); }
};

// A scene provider with one empty scene, "Next".
class OneScene final : public SceneProvider {
 public:
  bool HasScene(const std::string& name) const override { return name == "Next"; }
  bool LoadInto(World&, const std::string&) override {
    Note("LoadInto");
    return true;
  }
};

const bool kRecorder = RegisterClass<Recorder>("Recorder", [](ClassBuilder<Recorder>& c) {
  c.Base<Behaviour>().Field("label", &Recorder::label).Method("Ping", &Recorder::Ping);
});

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  void TearDown() override { g_events = nullptr; }
  Recorder* Make(const std::string& label, Transform* parent = nullptr) {
    auto* r = w->CreateGameObject(label, parent)->AddComponent<Recorder>();
    r->label = label;
    return r;
  }
  std::vector<std::string> Take() { return std::exchange(events, {}); }
  std::vector<std::string> events;
  TestWorld w;
};

// "b7" and the like (built by appending: gcc 12 warns falsely on a literal + std::string).
std::string Named(const char* prefix, int n) {
  std::string s = prefix;
  s.append(std::to_string(n));
  return s;
}

TEST_F(FrameLoopTest, HooksRunInTheDocumentedOrder) {
  w->time().fixedDeltaTime = TestWorld::kFrame;  // exactly one physics step a frame
  GameObject* go = w->CreateGameObject("a");
  auto* r = go->AddComponent<Recorder>();
  // Created outside a batch on an active object: woken at once, with its label still default.
  EXPECT_EQ(Take(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  r->label = "a";
  r->Invoke("Ping", 0);
  w.step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.Ping",
                                              "a.LateUpdate"}));
}

// Every step of World::Step in one frame: services and behaviours, delayed calls before
// routines, destructions before the scene switch.
TEST_F(FrameLoopTest, OneFrameRunsEveryStepInItsOrder) {
  w->time().fixedDeltaTime = TestWorld::kFrame;
  w->SetSceneProvider(std::make_unique<OneScene>());
  w->GetService<HookService>();
  Recorder* a = Make("a");
  Recorder* b = Make("b");
  a->StartCoroutine(a->EveryFrame());
  w.step();
  b->SetEnabled(false);
  Take();
  a->Invoke("Ping", 0);
  Destroy(b->gameObject());
  w->LoadSceneAsync("Next");  // switches at the end of the next frame
  w.step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"PollInput", "a.FixedUpdate", "FixedStep", "a.Update",
                                              "a.Ping", "a.Routine", "AfterUpdate", "a.LateUpdate",
                                              "Render", "b.OnDestroy", "BeforeSceneUnload",
                                              "a.OnDisable", "a.OnDestroy", "LoadInto"}));
}

// Physics steps per frame: as many as the scaled time holds, at most maxFixedStepsPerFrame,
// and a long frame leaves no debt to the next one.
TEST_F(FrameLoopTest, PhysicsStepsPerFrameAreCapped) {
  struct Case {
    const char* name;
    float frame;      // seconds of real time
    int steps;        // in that frame
    int nextSteps;    // in a following 1/60 s frame
    double gameTime;  // after the first frame
  };
  const Case cases[] = {
      {"a short frame", 0.05f, 2, 1, 0.05},
      {"a long frame is capped", 0.25f, 8, 1, 0.25},
      {"a very long frame counts as maximumDeltaTime", 10.0f, 8, 1, 1.0 / 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld world;
    world->time().fixedDeltaTime = 0.02f;
    auto* r = world->CreateGameObject("a")->AddComponent<Recorder>();
    r->label = "a";
    world.step();  // Start, and the first 1/60 s
    world->time().fixedAccumulator = 0;
    Take();
    auto fixedSteps = [&] {
      int n = 0;
      for (const auto& e : Take())
        n += e == "a.FixedUpdate";
      return n;
    };
    const double before = world->time().time;
    world->Step(c.frame);
    EXPECT_EQ(fixedSteps(), c.steps);
    EXPECT_NEAR(world->time().time - before, c.gameTime, 1e-5);
    world.step();
    EXPECT_LE(fixedSteps(), c.nextSteps);
  }
}

TEST_F(FrameLoopTest, BatchWakesEveryObjectBeforeAnyStarts) {
  w->BeginBatch();
  Make("a");
  Make("b");
  EXPECT_TRUE(Take().empty());
  w->EndBatch();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  w.step();
  auto e = Take();
  ASSERT_GE(e.size(), 2u);
  EXPECT_EQ(e[0], "a.Start");
  EXPECT_EQ(e[1], "b.Start");
}

TEST_F(FrameLoopTest, InactiveObjectWakesOnFirstActivationAndDisablingStopsUpdates) {
  GameObject* parent = w->CreateGameObject("p");
  parent->SetActive(false);
  Recorder* child = Make("c", parent->transform());
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(child->gameObject()->activeInHierarchy());
  w.step();
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  w.step();
  Take();
  child->SetEnabled(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
  w.step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(FrameLoopTest, DestroyTakesEffectAtTheEndOfTheFrameAndRefsTurnNull) {
  Recorder* r = Make("a");
  GameObject* go = r->gameObject();
  Ref<GameObject> ref = go;
  w.step();
  Take();
  Destroy(go);
  EXPECT_TRUE(ref);  // still there until the frame ends
  w.step();
  EXPECT_FALSE(ref);
  auto e = Take();
  EXPECT_EQ(e.back(), "a.OnDestroy");
  EXPECT_EQ(w->Find("a"), nullptr);
}

TEST_F(FrameLoopTest, DelayedDestroyCountsScaledTime) {
  Recorder* r = Make("a");
  Ref<GameObject> ref = r->gameObject();
  Destroy(r->gameObject(), 1.0f);
  w.advance(0.9f);
  EXPECT_TRUE(ref);
  w.advance(0.2f);
  EXPECT_FALSE(ref);
}

TEST_F(FrameLoopTest, DestroyImmediateDestroysChildrenAndDetaches) {
  Recorder* p = Make("p");
  Recorder* c = Make("c", p->transform());
  Ref<Recorder> cref = c;
  DestroyImmediate(p->gameObject());
  EXPECT_FALSE(cref);
  EXPECT_EQ(w->FindByPath("p/c"), nullptr);
  w.step();  // nothing left to run, nothing crashes
  EXPECT_TRUE(w->AllObjects().empty());
}

TEST_F(FrameLoopTest, PauseTimeScaleSlowsFixedStepsAndGameTime) {
  Make("a");
  w.step();
  Take();
  Time::SetTimeScale(0.001f);
  w.advance(1.0f);
  int fixed = 0;
  for (auto& e : Take())
    fixed += e == "a.FixedUpdate";
  EXPECT_EQ(fixed, 0);  // 1 s of real time is 1 ms of game time: no 20 ms physics step
  EXPECT_NEAR(w->time().time, 1.0 / 60 + 0.001, 1e-4);
  EXPECT_NEAR(w->time().unscaledTime, 1.0 + 1.0 / 60, 1e-4);
}

TEST_F(FrameLoopTest, LookupsByNameTagTypeAndChild) {
  GameObject* canvas = w->CreateGameObject("Canvas");
  GameObject* hud = w->CreateGameObject("HUD", canvas->transform());
  GameObject* bar = w->CreateGameObject("HealthBar", hud->transform());
  bar->tag = "Player";
  bar->AddComponent<Recorder>();
  EXPECT_EQ(w->Find("HealthBar"), bar);
  EXPECT_EQ(w->Find("HUD/HealthBar"), bar);
  EXPECT_EQ(w->Find("/Canvas/HUD/HealthBar"), bar);
  EXPECT_EQ(w->Find("/HUD/HealthBar"), nullptr);
  EXPECT_EQ(w->FindWithTag("Player"), bar);
  EXPECT_EQ(w->FindObjectOfType<Recorder>()->gameObject(), bar);
  EXPECT_EQ(canvas->transform()->Find("HUD/HealthBar"), bar->transform());
  EXPECT_EQ(hud->transform()->GetChild(0), bar->transform());
  EXPECT_EQ(hud->transform()->GetChild(1), nullptr);
  EXPECT_TRUE(w.logged("child out of bounds"));
  hud->SetActive(false);
  EXPECT_EQ(w->Find("HealthBar"), nullptr);               // Find sees active objects only
  EXPECT_EQ(w->FindByPath("Canvas/HUD/HealthBar"), bar);  // paths see everything
}

TEST_F(FrameLoopTest, SendMessageReachesEveryReceiverAndNeedsNone) {
  GameObject* go = w->CreateGameObject("a");
  go->AddComponent<Recorder>()->label = "x";
  go->AddComponent<Recorder>()->label = "y";
  Take();
  go->SendMessage("Ping");
  go->SendMessage("NoSuchMethod");
  EXPECT_EQ(Take(), (std::vector<std::string>{"x.Ping", "y.Ping"}));
  EXPECT_FALSE(w.logged("NoSuchMethod"));
}

// A behaviour disabled before its first frame starts only once it is enabled, and still
// before its first Update.
TEST_F(FrameLoopTest, ADisabledBehaviourStartsWhenItIsEnabled) {
  Recorder* r = Make("a");
  r->SetEnabled(false);
  w.step(3);
  Take();
  r->SetEnabled(true);
  w.step();
  auto e = Take();
  ASSERT_GE(e.size(), 2u);
  EXPECT_EQ(e[0], "a.OnEnable");
  EXPECT_EQ(e[1], "a.Start");
  EXPECT_EQ(std::count(e.begin(), e.end(), "a.Start"), 1);
}

// Each hook runs its behaviours in the order they were added to the world, however often they
// were disabled, deactivated and enabled again in between; a disabled, inactive or destroyed
// behaviour is never run. Checked against a plain model over a seeded mix of changes.
TEST_F(FrameLoopTest, HooksKeepTheOrderOfAdditionThroughEveryChange) {
  w->time().fixedDeltaTime = TestWorld::kFrame;
  constexpr int kCount = 24;
  std::vector<GameObject*> parents;
  std::vector<Recorder*> all;
  for (int i = 0; i < kCount; ++i) {
    // Every third one sits under a parent of its own, so that deactivation reaches it.
    Transform* parent = nullptr;
    if (i % 3 == 0) {
      parents.push_back(w->CreateGameObject(Named("p", i)));
      parent = parents.back()->transform();
    }
    all.push_back(Make(Named("b", i), parent));
  }
  // Two behaviours on one object keep their order too.
  GameObject* pair = w->CreateGameObject("pair");
  for (const char* label : {"x", "y"}) {
    all.push_back(pair->AddComponent<Recorder>());
    all.back()->label = label;
  }
  std::vector<bool> destroyed(all.size(), false);
  unsigned seed = 7;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(Named("round ", round));
    for (int change = 0; change < 5; ++change) {
      const unsigned i = next(static_cast<unsigned>(all.size()));
      if (destroyed[i]) continue;
      switch (next(4)) {
        case 0:
          all[i]->SetEnabled(!all[i]->enabled());
          break;
        case 1:
          if (i < kCount && i % 3 == 0) parents[i / 3]->SetActive(!parents[i / 3]->activeSelf());
          break;
        case 2:
          all[i]->gameObject()->SetActive(!all[i]->gameObject()->activeSelf());
          break;
        case 3:
          if (round % 10 == 9) {  // now and then one goes for good
            w->DestroyImmediate(all[i]);
            destroyed[i] = true;
          }
          break;
      }
    }
    std::vector<std::string> expected;
    for (size_t i = 0; i < all.size(); ++i)
      if (!destroyed[i] && all[i]->isActiveAndEnabled()) expected.push_back(all[i]->label);
    Take();
    w.step();
    for (const char* hook : {".FixedUpdate", ".Update", ".LateUpdate"}) {
      std::vector<std::string> ran;
      for (const std::string& e : events)
        if (e.size() > std::string(hook).size() && e.ends_with(hook))
          ran.push_back(e.substr(0, e.size() - std::string(hook).size()));
      EXPECT_EQ(ran, expected) << hook;
    }
  }
}

// Changes made during a hook's pass: a behaviour enabled later in the order runs in the same
// pass, one earlier in the order from the next frame on; one disabled or destroyed now is not
// run again, even later in the same pass.
TEST_F(FrameLoopTest, ChangesDuringAPassFollowTheOrder) {
  class Switcher : public Behaviour {
   public:
    std::vector<Behaviour*> enable, disable, destroy;
    void Update() override {
      Note("s.Update");
      for (Behaviour* b : enable)
        b->SetEnabled(true);
      for (Behaviour* b : disable)
        b->SetEnabled(false);
      for (Behaviour* b : destroy)
        World::Current()->DestroyImmediate(b->gameObject());
      enable.clear();
      disable.clear();
      destroy.clear();
    }
  };
  Recorder* early = Make("early");
  auto* s = w->CreateGameObject("s")->AddComponent<Switcher>();
  Recorder* late = Make("late");
  Recorder* later = Make("later");
  Recorder* last = Make("last");
  w.step();
  early->SetEnabled(false);
  late->SetEnabled(false);
  s->enable = {early, late};
  s->disable = {later};
  s->destroy = {last};
  Take();
  w.step();
  auto updates = [&] {
    std::vector<std::string> out;
    for (const std::string& e : Take())
      if (e.ends_with(".Update")) out.push_back(e);
    return out;
  };
  EXPECT_EQ(updates(), (std::vector<std::string>{"s.Update", "late.Update"}));
  w.step();
  EXPECT_EQ(updates(), (std::vector<std::string>{"early.Update", "s.Update", "late.Update"}));
}

// A destroyed behaviour's slot in the lists is never reused for another: many made and
// destroyed over frames leave the survivors running once each, in order.
TEST_F(FrameLoopTest, MakingAndDestroyingManyKeepsEachRunningOnce) {
  std::vector<Recorder*> keep;
  for (int frame = 0; frame < 30; ++frame) {
    for (int i = 0; i < 20; ++i) {
      Recorder* r = Make("t");
      if (i == 0) {
        r->label = Named("k", frame);
        keep.push_back(r);
      } else {
        Destroy(r->gameObject(), static_cast<float>(i % 4) * TestWorld::kFrame);
      }
    }
    w.step();
  }
  w.step(5);
  Take();
  w.step();
  std::vector<std::string> expected, ran;
  for (Recorder* r : keep)
    expected.push_back(r->label + ".Update");
  for (const std::string& e : events)
    if (e.ends_with(".Update")) ran.push_back(e);
  EXPECT_EQ(ran, expected);
}

// Two scene requests before the switch: the later one is loaded, the earlier one reports
// that it failed.
TEST_F(FrameLoopTest, TheLaterSceneRequestWins) {
  struct TwoScenes final : public SceneProvider {
    bool HasScene(const std::string& name) const override { return name == "A" || name == "B"; }
    bool LoadInto(World&, const std::string& name) override {
      Note("load " + name);
      return true;
    }
  };
  w->SetSceneProvider(std::make_unique<TwoScenes>());
  auto first = w->LoadSceneAsync("A");
  auto second = w->LoadSceneAsync("B");
  EXPECT_TRUE(first->isDone);
  EXPECT_TRUE(first->failed);
  w.step(2);
  EXPECT_EQ(Take(), std::vector<std::string>{"load B"});
  EXPECT_TRUE(second->isDone);
  EXPECT_FALSE(second->failed);
  EXPECT_EQ(w->activeScene(), "B");
}

// Messages go to active objects only: an inactive object, or one under an inactive parent,
// hears nothing.
TEST_F(FrameLoopTest, MessagesDoNotReachInactiveObjects) {
  struct Case {
    const char* name;
    void (*prepare)(GameObject* parent, GameObject* child);
    bool told;
  };
  const Case cases[] = {
      {"active", [](GameObject*, GameObject*) {}, true},
      {"inactive itself", [](GameObject*, GameObject* c) { c->SetActive(false); }, false},
      {"under an inactive parent", [](GameObject* p, GameObject*) { p->SetActive(false); }, false},
      {"active again",
       [](GameObject* p, GameObject* c) {
         c->SetActive(false);
         p->SetActive(false);
         c->SetActive(true);
         p->SetActive(true);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = w->CreateGameObject("p");
    Recorder* child = Make("c", parent->transform());
    c.prepare(parent, child->gameObject());
    Take();
    child->gameObject()->SendMessage("Ping");
    EXPECT_EQ(Take(), c.told ? std::vector<std::string>{"c.Ping"} : std::vector<std::string>{});
    w->DestroyImmediate(parent);
    Take();
  }
}

// What a message's argument may be for each kind of method: ints widen to floats, a plain
// method ignores an argument, and nothing else converts (a mismatch is a located error).
class ArgReceiver : public Behaviour {
 public:
  void Int(int v) { Note("int " + std::to_string(v)); }
  void Float(float v) { Note("float " + FormatFloat(v)); }
  void Flag(bool v) { Note(v ? "bool true" : "bool false"); }
  void Name(std::string v) { Note("string " + v); }
  void Plain() { Note("plain"); }
};
const bool kArgReceiver = RegisterClass<ArgReceiver>("ArgReceiver", [](auto& c) {
  c.Method("Int", &ArgReceiver::Int)
      .Method("Float", &ArgReceiver::Float)
      .Method("Flag", &ArgReceiver::Flag)
      .Method("Name", &ArgReceiver::Name)
      .Method("Plain", &ArgReceiver::Plain);
});

TEST_F(FrameLoopTest, MessageArgumentsConvertOnlyIntToFloat) {
  struct Case {
    const char* method;
    Value arg;
    const char* heard;  // "" when refused with an error
  };
  const Case cases[] = {
      {"Int", Value{3}, "int 3"},
      {"Int", Value{2.5f}, ""},
      {"Int", Value{std::string("3")}, ""},
      {"Float", Value{2}, "float 2"},
      {"Float", Value{0.5f}, "float 0.5"},
      {"Float", Value{true}, ""},
      {"Flag", Value{true}, "bool true"},
      {"Flag", Value{1}, ""},
      {"Name", Value{std::string("Deer")}, "string Deer"},
      {"Name", Value{7}, ""},
      {"Plain", Value{7}, "plain"},
  };
  GameObject* go = w->CreateGameObject("r");
  go->AddComponent<ArgReceiver>();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " with " + ValueToString(c.arg));
    Debug::ClearLines();
    go->SendMessage(c.method, c.arg);
    const auto heard = Take();
    if (*c.heard) {
      EXPECT_EQ(heard, std::vector<std::string>{c.heard});
      EXPECT_FALSE(w.logged("SendMessage"));
    } else {
      EXPECT_TRUE(heard.empty());
      EXPECT_TRUE(w.logged(std::string("SendMessage ") + c.method + " on r: the method takes"));
    }
  }
}

// Current() is the newest live world; closing worlds in any order never leaves it pointing at
// a closed one.
TEST(WorldTest, CurrentNeverDanglesWhenWorldsCloseOutOfOrder) {
  World* outer = World::Current();
  auto a = std::make_unique<World>();
  auto b = std::make_unique<World>();
  EXPECT_EQ(World::Current(), b.get());
  a.reset();  // the older one first
  EXPECT_EQ(World::Current(), b.get());
  auto c = std::make_unique<World>();
  b.reset();  // now one in the middle
  EXPECT_EQ(World::Current(), c.get());
  c.reset();
  EXPECT_EQ(World::Current(), outer);
  // While a world steps it is current, and afterwards the newest is again.
  World first;
  World second;
  struct Probe final : public Behaviour {
    World* seen = nullptr;
    void Update() override { seen = World::Current(); }
  };
  auto* probe = first.CreateGameObject("probe")->AddComponent<Probe>();
  first.Step(TestWorld::kFrame);
  first.Step(TestWorld::kFrame);
  EXPECT_EQ(probe->seen, &first);
  EXPECT_EQ(World::Current(), &second);
}

TEST(TransformTest, ReparentingKeepsTheWorldPosition) {
  TestWorld w;
  GameObject* a = w->CreateGameObject("a");
  GameObject* b = w->CreateGameObject("b");
  a->transform()->SetPosition({10, 0, 0});
  a->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  a->transform()->SetLocalScale({2, 2, 2});
  b->transform()->SetPosition({1, 2, 3});
  b->transform()->SetParent(a->transform());
  Vector3 p = b->transform()->position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
  EXPECT_NEAR(b->transform()->lossyScale().x, 1, 1e-4);
  // Moving the parent carries the child along.
  a->transform()->Translate({0, 5, 0});
  EXPECT_NEAR(b->transform()->position().y, 7, 1e-4);
  // Without worldPositionStays the local values are kept.
  b->transform()->SetParent(nullptr, false);
  EXPECT_NEAR(b->transform()->position().x, b->transform()->localPosition().x, 1e-6);
  // A cycle is refused.
  a->transform()->SetParent(b->transform());
  a->transform()->SetParent(a->transform());
  EXPECT_TRUE(w.logged("own descendant"));
}

TEST(MathTest, EulerRoundTripsAndForwardFollowsYaw) {
  struct Case {
    const char* name;
    Vector3 euler;
  } cases[] = {{"yaw", {0, 90, 0}}, {"pitch", {30, 0, 0}}, {"all", {20, 200, 10}}};
  for (const Case& c : cases) {
    Vector3 e = Quaternion::Euler(c.euler).eulerAngles();
    EXPECT_NEAR(e.x, c.euler.x, 1e-3) << c.name;
    EXPECT_NEAR(e.y, c.euler.y, 1e-3) << c.name;
    EXPECT_NEAR(e.z, c.euler.z, 1e-3) << c.name;
  }
  Vector3 f = Quaternion::Euler(0, 90, 0) * Vector3::forward();
  EXPECT_NEAR(f.x, 1, 1e-5);  // left-handed: yaw 90 turns +z to +x
  Quaternion look = Quaternion::LookRotation({1, 0, 1});
  EXPECT_NEAR(look.eulerAngles().y, 45, 1e-3);
}

}  // namespace
