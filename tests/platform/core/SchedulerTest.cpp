// Delayed and repeating calls by name, and routines waiting in game time.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/core/internal/Scheduler.h"
#include "platform/reflect/Registry.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Behaviour driven by both schedulers: Invoke reaches its methods by their registered names,
// StartCoroutine runs its routines, and each leaves its trace in a counter the tests read.
class Counter : public Behaviour {
 public:
  int ticks = 0;
  int tocks = 0;
  int routineSteps = 0;
  bool cancelInTick = false;
  void Tick() {
    ++ticks;
    if (cancelInTick) CancelInvoke("Tick");
  }
  void Tock() { ++tocks; }
  void Selfdestruct() { Destroy(gameObject()); }
  // Never finishes by itself, so a test has to end it from outside: by StopCoroutine, by
  // deactivating the object or by destroying it.
  Routine Steps(float wait) {
    for (;;) {
      co_await WaitForSeconds{wait};
      ++routineSteps;
    }
  }
  // One step after `seconds` of scaled or of real time.
  Routine After(float seconds, bool realtime) {
    if (realtime)
      co_await WaitForSecondsRealtime{seconds};
    else
      co_await WaitForSeconds{seconds};
    ++routineSteps;
  }
  // Counts one step after a frame has passed and a second once `ticks` is positive. The predicate
  // captures `this`, so the routine must not be resumed after its Counter is gone.
  Routine Frames() {
    co_await NextFrame{};
    ++routineSteps;
    co_await WaitUntil{[this] { return ticks > 0; }};
    ++routineSteps;
  }
};

// Runs during static initialisation, so the names are known before a test starts. The strings here
// are the ones Invoke, CancelInvoke and CallMethod are given; a method left out could not be
// called by name.
const bool kCounter = RegisterClass<Counter>("Counter", [](ClassBuilder<Counter>& c) {
  c.Base<Behaviour>()
      .Field("ticks", &Counter::ticks)
      .Method("Tick", &Counter::Tick)
      .Method("Tock", &Counter::Tock)
      .Method("Selfdestruct", &Counter::Selfdestruct);
});

Counter* MakeCounter(TestWorld& w) {
  return w->CreateGameObject("c")->AddComponent<Counter>();
}

TEST(InvokeTest, DelayedCallRunsOnceAfterItsDelay) {
  TestWorld w;
  Counter* c = MakeCounter(w);
  c->Invoke("Tick", 0.5f);
  EXPECT_TRUE(c->IsInvoking("Tick"));
  // The checks fall on both sides of the due time: 0.45 s is short of 0.5 s, and 0.55 s in total
  // is past it. The further second shows that the call does not repeat.
  w.advance(0.45f);
  EXPECT_EQ(c->ticks, 0);
  w.advance(0.1f);
  EXPECT_EQ(c->ticks, 1);
  w.advance(1.0f);
  EXPECT_EQ(c->ticks, 1);
  EXPECT_FALSE(c->IsInvoking("Tick"));
}

TEST(InvokeTest, RepeatingCallKeepsItsRateAndCancelStopsIt) {
  TestWorld w;
  Counter* c = MakeCounter(w);
  c->InvokeRepeating("Tick", 1.0f, 1.0f);
  // Calls are due at 1, 2 and 3 s. Stopping at 3.5 s keeps the count half a second away from a due
  // time, so frame rounding cannot change it.
  w.advance(3.5f);
  EXPECT_EQ(c->ticks, 3);
  c->CancelInvoke("Tick");
  w.advance(2.0f);
  EXPECT_EQ(c->ticks, 3);
  // Cancelling from inside the call itself also holds.
  c->cancelInTick = true;
  c->InvokeRepeating("Tick", 0.1f, 0.1f);
  // The call at 0.1 s takes the count from 3 to 4 and cancels itself. If the scheduler queued the
  // next repeat regardless, about ten calls would run in this second.
  w.advance(1.0f);
  EXPECT_EQ(c->ticks, 4);
}

// A repeating call keeps its own beat: each call is due `rate` after the previous due time, not
// after the frame that ran it, and a rate shorter than a frame runs several times a frame.
TEST(InvokeTest, RepeatingCallsDoNotDriftLater) {
  struct Case {
    const char* name;
    float rate;  // seconds of game time
    int calls;   // in 10 s
  };
  const Case cases[] = {
      {"a rate between one frame and two", 0.025f, 400},
      {"a rate shorter than a frame", 0.005f, 2000},
      {"a rate that is no multiple of the frame", 0.7f, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    Counter* counter = MakeCounter(w);
    counter->InvokeRepeating("Tick", c.rate, c.rate);
    // 600 frames make 10 s, so a frame is 1/60 s. Counting from the frame that ran the call would
    // stretch a rate of 0.025 s to two frames, giving 300 calls instead of 400; one call per frame
    // at most would give 600 instead of 2000.
    w.step(600);  // 10 s
    // One call fewer is accepted because a due time at the very end, such as 400 * 0.025 = 10 s,
    // may land just past the last frame through float rounding.
    EXPECT_GE(counter->ticks, c.calls - 1);
    EXPECT_LE(counter->ticks, c.calls);
  }
}

// A repeat rate of zero would call every frame forever: it is one call.
TEST(InvokeTest, ARepeatRateOfZeroCallsOnce) {
  TestWorld w;
  Counter* c = MakeCounter(w);
  c->InvokeRepeating("Tick", 0.1f, 0);
  w.advance(1.0f);
  // The first call still happens after its 0.1 s delay; the zero only removes the repeats, and
  // nothing stays pending afterwards.
  EXPECT_EQ(c->ticks, 1);
  EXPECT_FALSE(c->IsInvoking("Tick"));
}

// Cancelling by name stops that name only, on that behaviour only; without a name it stops
// every call of the behaviour.
TEST(InvokeTest, CancelInvokeByNameStopsOnlyThatName) {
  struct Case {
    const char* name;
    void (*cancel)(Counter& mine, Counter& other);
    bool mineTicks, mineTocks, otherTicks;
  };
  const Case cases[] = {
      {"by name", [](Counter& m, Counter&) { m.CancelInvoke("Tick"); }, false, true, true},
      {"another name", [](Counter& m, Counter&) { m.CancelInvoke("Tock"); }, true, false, true},
      {"every call", [](Counter& m, Counter&) { m.CancelInvoke(); }, false, false, true},
      {"on another behaviour", [](Counter&, Counter& o) { o.CancelInvoke("Tick"); }, true, true,
       false},
      {"a name never invoked", [](Counter& m, Counter&) { m.CancelInvoke("Selfdestruct"); }, true,
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    Counter* mine = MakeCounter(w);
    Counter* other = MakeCounter(w);
    mine->InvokeRepeating("Tick", 0.1f, 0.1f);
    mine->InvokeRepeating("Tock", 0.1f, 0.1f);
    other->InvokeRepeating("Tick", 0.1f, 0.1f);
    c.cancel(*mine, *other);
    // Asked before any time passes: a cancelled name has to stop counting as pending at once, not
    // at the next frame.
    EXPECT_EQ(mine->IsInvoking("Tick"), c.mineTicks);
    w.advance(1.0f);
    EXPECT_EQ(mine->ticks > 0, c.mineTicks);
    EXPECT_EQ(mine->tocks > 0, c.mineTocks);
    EXPECT_EQ(other->ticks > 0, c.otherTicks);
  }
}

// Real-time waits run on while the game is paused; game-time waits hold.
TEST(RoutineTest, RealtimeWaitsIgnoreTheTimeScale) {
  struct Case {
    const char* name;
    bool realtime;
    float timeScale;
    // At double speed 0.4 s of real time is already 0.8 s of game time, so the game-time wait is
    // over at the early check. After() steps once, so the late count stays 1.
    int early, late;  // steps after 0.4 s and 0.6 s of real time, waiting 0.5 s
  };
  const Case cases[] = {
      {"real time, paused", true, 0.001f, 0, 1},      {"real time, stopped", true, 0.0f, 0, 1},
      {"real time, double speed", true, 2.0f, 0, 1},  {"game time, paused", false, 0.001f, 0, 0},
      {"game time, double speed", false, 2.0f, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld w;
    Counter* counter = MakeCounter(w);
    Time::SetTimeScale(c.timeScale);
    counter->StartCoroutine(counter->After(0.5f, c.realtime));
    w.advance(0.4f);
    EXPECT_EQ(counter->routineSteps, c.early);
    w.advance(0.2f);
    EXPECT_EQ(counter->routineSteps, c.late);
  }
}

TEST(InvokeTest, PausedTimeScaleHoldsCallsBack) {
  TestWorld w;
  Counter* c = MakeCounter(w);
  c->InvokeRepeating("Tick", 1.0f, 1.0f);
  Time::SetTimeScale(0.001f);
  // Ten real seconds at this scale add only 0.01 s of game time. The 1.1 s that follow bring the
  // total to 1.11 s, past the first due time but short of the second at 2 s.
  w.advance(10.0f);
  EXPECT_EQ(c->ticks, 0);
  Time::SetTimeScale(1.0f);
  w.advance(1.1f);
  EXPECT_EQ(c->ticks, 1);
}

TEST(InvokeTest, CallsOfADestroyedTargetAreDroppedAndUnknownNamesLogged) {
  TestWorld w;
  Counter* c = MakeCounter(w);
  c->Invoke("Tick", 0.2f);
  // Queued second but due first, so the object is gone by the time Tick comes due at 0.2 s.
  c->Invoke("Selfdestruct", 0.1f);
  w.advance(0.5f);  // Tick must not run on the destroyed behaviour
  // Looked up through the world because `c` points to a destroyed behaviour and must not be used
  // from here on.
  EXPECT_EQ(w->FindObjectOfType<Counter>(), nullptr);
  Counter* d = MakeCounter(w);
  d->Invoke("Nope", 0.1f);
  // No frame runs in between, so the message has to come from Invoke itself, not from the moment
  // the call would be due.
  EXPECT_TRUE(w.logged("Trying to Invoke method: Counter.Nope couldn't be called."));
}

TEST(RoutineTest, WaitsInScaledTimeAndEndsWithItsObject) {
  TestWorld w;
  Counter* c = MakeCounter(w);
  c->StartCoroutine(c->Steps(0.25f));
  // Waits of 0.25 s end at 0.25, 0.5, 0.75 and 1 s; the extra 0.01 s leaves room for rounding at
  // the fourth.
  w.advance(1.01f);
  EXPECT_EQ(c->routineSteps, 4);
  Time::SetTimeScale(0.001f);
  w.advance(1.0f);
  EXPECT_EQ(c->routineSteps, 4);
  Time::SetTimeScale(1.0f);
  c->gameObject()->SetActive(false);  // deactivation ends routines
  // Activating the object again does not bring the routine back, otherwise the next second would
  // add four more steps.
  c->gameObject()->SetActive(true);
  w.advance(1.0f);
  EXPECT_EQ(c->routineSteps, 4);
  c->StartCoroutine(c->Steps(0.25f));
  Destroy(c->gameObject());
  w.advance(1.0f);
  // Steps() has no end of its own, so a count of zero shows that destroying the object also
  // removed its waiting routine.
  EXPECT_EQ(w->routines().live(), 0u);
}

TEST(RoutineTest, NextFrameWaitUntilAndStop) {
  TestWorld w;
  Counter* c = MakeCounter(w);
  c->StartCoroutine(c->Frames());
  // Starting the routine does not get it past NextFrame; the first step needs a frame to run.
  EXPECT_EQ(c->routineSteps, 0);
  w.step();
  EXPECT_EQ(c->routineSteps, 1);
  w.step(5);
  EXPECT_EQ(c->routineSteps, 1);
  // Makes the WaitUntil condition true from outside. It held for the five frames before, and the
  // next frame sees the change.
  c->ticks = 1;
  w.step();
  EXPECT_EQ(c->routineSteps, 2);
  EXPECT_EQ(w->routines().live(), 0u);

  RoutineId id = c->StartCoroutine(c->Steps(0.1f));
  c->StopCoroutine(id);
  w.advance(1.0f);
  EXPECT_EQ(c->routineSteps, 2);
}

TEST(RoutineTest, ManyAwaitsDoNotDeepenTheStack) {
  TestWorld w;
  Counter* c = MakeCounter(w);
  // A wait of zero still gives way until a later frame; if it resumed at once, the endless loop in
  // Steps() would never return control.
  c->StartCoroutine(c->Steps(0.0f));  // resumes every frame
  w.step(20000);
  // One step per frame, with one frame of slack. A resume that nested inside the previous one
  // would be thousands of calls deep by now.
  EXPECT_GE(c->routineSteps, 19999);
}

TEST(RandomTest, SeededRangesExcludeTheIntegerMaximum) {
  Random::InitState(42);
  int first[8];
  for (int& v : first)
    v = Random::Range(0, 1000);
  // The same seed must replay the same eight values in the same order.
  Random::InitState(42);
  for (int v : first)
    EXPECT_EQ(Random::Range(0, 1000), v);
  bool sawZero = false, sawOne = false;
  for (int i = 0; i < 1000; ++i) {
    int r = Random::Range(0, 2);
    ASSERT_TRUE(r == 0 || r == 1);
    sawZero |= r == 0;
    sawOne |= r == 1;
    float f = Random::Range(-1.0f, 1.0f);
    ASSERT_TRUE(f >= -1.0f && f <= 1.0f);
  }
  EXPECT_TRUE(sawZero && sawOne);
  // An empty range has no value below its maximum; it gives back its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(RegistryTest, FieldsAndMethodsByName) {
  TestWorld w;
  Counter* c = MakeCounter(w);
  const ClassInfo* info = Registry::Get().Find("Counter");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(c->classInfo(), info);
  const FieldInfo* ticks = info->FindField("ticks");
  ASSERT_NE(ticks, nullptr);
  EXPECT_TRUE(ticks->set(*c, Value{7}));
  EXPECT_EQ(ticks->format(*c), "7");
  // A value of the wrong type is refused and the field keeps its 7, which is why the Tick below
  // ends at 8.
  EXPECT_FALSE(ticks->set(*c, Value{std::string("x")}));
  // "enabled" comes from the Behaviour base.
  const FieldInfo* enabled = info->FindField("enabled");
  ASSERT_NE(enabled, nullptr);
  EXPECT_TRUE(enabled->set(*c, Value{false}));
  EXPECT_FALSE(c->enabled());
  // Calling by name works even though the behaviour has just been disabled.
  EXPECT_TRUE(c->CallMethod("Tick"));
  EXPECT_EQ(c->ticks, 8);
  EXPECT_FALSE(c->CallMethod("Missing"));
}

// A second registration of a taken name, or of a class already registered, is refused with
// a clear error, and the first one stays.
class Twin : public Behaviour {};
// Needs to be a class of its own: it tries a name that is taken, while Twin tries a second name
// for a class already registered.
class OtherTwin : public Behaviour {};

TEST(RegistryTest, DuplicateRegistrationsAreRefused) {
  TestWorld w;
  EXPECT_FALSE(RegisterClass<OtherTwin>("Counter", [](ClassBuilder<OtherTwin>&) {}));
  EXPECT_TRUE(w.logged("the type name \"Counter\" is registered twice"));
  EXPECT_EQ(Registry::Get().Find("Counter")->type, std::type_index(typeid(Counter)));

  EXPECT_TRUE(RegisterClass<Twin>("Twin", [](ClassBuilder<Twin>&) {}));
  EXPECT_FALSE(RegisterClass<Twin>("TwinAgain", [](ClassBuilder<Twin>&) {}));
  EXPECT_TRUE(w.logged("registered as \"Twin\" is registered again as \"TwinAgain\""));
  // The refused name leaves no entry behind, so looking it up finds nothing.
  EXPECT_EQ(Registry::Get().Find("TwinAgain"), nullptr);
}

}  // namespace
