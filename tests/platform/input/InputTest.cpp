// Keys, axes, pointer and touches: what a frame latches from what was injected before it.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputService.h"
#include "platform/reflect/Registry.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Checks how injected input becomes per-frame state. Most tests push raw changes into the
// InputService of their own world, step that world, and read the outcome through the static Input
// calls; the key name table is checked without a world. An injected change shows only after a step
// has polled it, so the order inject, step, read matters. gtest builds a fresh fixture for each
// test, so held keys and touches in one world do not carry into the next.
class InputTest : public ::testing::Test {
 protected:
  InputService& input() { return w->GetService<InputService>(); }
  TestWorld w;
};

// Checks the table in both directions, so that a name and its key stay a matching pair. A failed
// lookup gives KeyCode::None rather than an error, which is why the misspelt and empty names are
// compared with it.
TEST(KeyCodeTest, NamesAsTheScenarioRunnerWritesThem) {
  struct Case {
    const char* name;
    KeyCode key;
  };
  const Case cases[] = {
      {"Escape", KeyCode::Escape}, {"LeftShift", KeyCode::LeftShift}, {"W", KeyCode::W},
      {"Q", KeyCode::Q},           {"Alpha1", KeyCode::Alpha1},       {"UpArrow", KeyCode::UpArrow},
      {"Return", KeyCode::Return}, {"Space", KeyCode::Space},         {"F11", KeyCode::F11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyCodeFromName(c.name), c.key);
    EXPECT_STREQ(KeyName(c.key), c.name);
  }
  EXPECT_EQ(KeyCodeFromName("escape"), KeyCode::None);  // names are case-sensitive
  EXPECT_EQ(KeyCodeFromName(""), KeyCode::None);
  EXPECT_EQ(KeyCodeFromName("None"), KeyCode::None);
  // Count stands for no key, yet KeyName still has to return a readable string: a null result
  // would fail EXPECT_STREQ here.
  EXPECT_STREQ(KeyName(KeyCode::Count), "None");
}

// Follows one press over four frames: down and held, held only, up only, then nothing. Each edge
// must clear itself at the next poll even when nothing new was injected.
TEST_F(InputTest, KeyDownAndUpHoldForExactlyTheFrameAfterTheChange) {
  input().SetKey(KeyCode::Escape, true);
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape)) << "not before the next frame's poll";
  w.step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  input().SetKey(KeyCode::Escape, true);  // the system's key repeat is no new press
  w.step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  input().SetKey(KeyCode::Escape, false);
  w.step();
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  w.step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::W)) << "other keys untouched";
}

// Both changes land before a single poll. Comparing only the state at two polls would find the key
// up both times and lose the tap, so the edges have to be recorded as the changes arrive.
TEST_F(InputTest, ATapBetweenTwoFramesShowsBothEdgesInOneFrame) {
  input().SetKey(KeyCode::LeftShift, true);
  input().SetKey(KeyCode::LeftShift, false);
  w.step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
  EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
  w.step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftShift));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::LeftShift));
}

// Counts the frames in which its Update saw the key go down.
class KeyWatcher : public Behaviour {
 public:
  int downs = 0;
  void Update() override {
    if (Input::GetKeyDown(KeyCode::Escape)) ++downs;
  }
};
// The constant exists for its initialiser: at namespace scope it runs during static
// initialisation, so the class is registered before a test adds the component.
const bool kKeyWatcher = RegisterClass<KeyWatcher>("KeyWatcher", [](ClassBuilder<KeyWatcher>& c) {
  c.Base<Behaviour>().Field("downs", &KeyWatcher::downs);
});

TEST_F(InputTest, AnUpdateSeesOnePressOnce) {
  auto* watcher = w->CreateGameObject("watcher")->AddComponent<KeyWatcher>();
  w.step();
  input().SetKey(KeyCode::Escape, true);
  // The key stays held over all five frames, but only the first of them carries the down edge, so
  // the count ends at 1 and not 5.
  w.step(5);
  EXPECT_EQ(watcher->downs, 1);
}

// At 60 frames a second, three units a second is 0.05 a frame. Ten frames give 0.5, twenty give
// 1.0, and further frames must not go beyond that. The raw axis skips the ramp and jumps straight
// to 1 or 0.
TEST_F(InputTest, AxesRiseAndFallAtThreeUnitsASecond) {
  input().SetKey(KeyCode::D, true);
  w.step(10);  // 1/6 s
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  w.step(10);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  w.step(10);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "held at the end";
  input().SetKey(KeyCode::D, false);
  w.step(5);
  // Five frames of falling take off 5 * 0.05 = 0.25 from the full 1.0.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.75f, 1e-4f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  w.step(20);
  // Twenty frames could take off 1.0 while only 0.75 is left. The comparison is exact, so the fall
  // has to stop on zero rather than pass it or hover around it.
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, EachAxisFollowsItsFourKeys) {
  struct Case {
    const char* name;
    KeyCode key;
    const char* axis;
    float raw;
  };
  const Case cases[] = {
      {"W", KeyCode::W, "Vertical", 1},
      {"S", KeyCode::S, "Vertical", -1},
      {"UpArrow", KeyCode::UpArrow, "Vertical", 1},
      {"DownArrow", KeyCode::DownArrow, "Vertical", -1},
      {"D", KeyCode::D, "Horizontal", 1},
      {"A", KeyCode::A, "Horizontal", -1},
      {"RightArrow", KeyCode::RightArrow, "Horizontal", 1},
      {"LeftArrow", KeyCode::LeftArrow, "Horizontal", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input().SetKey(c.key, true);
    // Half a second at three units a second would cover 1.5, so the axis is certain to have
    // reached its end. The same wait after the release brings it back to zero for the next case.
    w.step(30);
    EXPECT_EQ(Input::GetAxisRaw(c.axis), c.raw);
    EXPECT_FLOAT_EQ(Input::GetAxis(c.axis), c.raw);
    input().SetKey(c.key, false);
    w.step(30);
    EXPECT_EQ(Input::GetAxis(c.axis), 0.0f);
  }
}

TEST_F(InputTest, OppositeKeySnapsThroughZero) {
  input().SetKey(KeyCode::D, true);
  w.step(30);
  input().SetKey(KeyCode::D, false);
  input().SetKey(KeyCode::A, true);
  w.step();
  // One frame of travel from zero is -0.05. Without the snap the axis would still be near its old
  // end, at 1.0 - 0.05 = 0.95.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -3.0f / 60.0f, 1e-5f);
}

TEST_F(InputTest, BothKeysOfAnAxisCancel) {
  input().SetKey(KeyCode::W, true);
  input().SetKey(KeyCode::S, true);
  w.step(10);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(InputTest, AxesRunInRealTimeWhileThePauseSlowsTheGame) {
  Time::SetTimeScale(0.001f);
  input().SetKey(KeyCode::W, true);
  w.step(10);
  // Ten real frames give 10 * 0.05 = 0.5. In scaled time the same frames would move the axis by
  // only 0.0005.
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.5f, 1e-4f);
}

TEST_F(InputTest, AStickPassesUnsmoothedAndTheLargerOfStickAndKeysWins) {
  input().SetAxisOverride("Horizontal", -0.4f);
  w.step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.4f);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -0.4f);
  input().SetKey(KeyCode::D, true);
  // Thirty frames bring the key's value to 1.0, which beats the stick's 0.4 by size although the
  // two have opposite signs.
  w.step(30);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  input().SetAxisOverride("Horizontal", 7.0f);  // out of range: clamped
  input().SetKey(KeyCode::D, false);
  // The released key needs 20 frames to fall to zero, so after 40 the 1.0 can only come from the
  // stick, cut down from 7.
  w.step(40);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  input().ClearAxisOverrides();
  w.step();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, AnUnknownAxisReadsZeroAndIsReportedOnce) {
  // Both reads name the same missing axis, and the two together may leave just one error in the
  // log.
  EXPECT_EQ(Input::GetAxis("Mouse Wheel"), 0.0f);
  EXPECT_EQ(Input::GetAxisRaw("Mouse Wheel"), 0.0f);
  int reports = 0;
  for (const auto& l : Debug::Lines())
    if (l.level == LogLevel::Error &&
        l.text.find("'Mouse Wheel' is not set up") != std::string::npos)
      ++reports;
  EXPECT_EQ(reports, 1);
}

TEST_F(InputTest, PointerAndMouseButtons) {
  input().SetPointer({100, 50});
  input().SetMouseButton(0, true);
  w.step();
  EXPECT_EQ(Input::mousePosition(), (Vector2{100, 50}));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButton(1));
  input().SetPointer({130, 40});
  w.step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  // The delta runs from one poll to the next: (130 - 100, 40 - 50) = (30, -10).
  EXPECT_EQ(input().pointerDelta(), (Vector2{30, -10}));
  input().SetMouseButton(0, false);
  w.step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButton(7)) << "no such button";
}

TEST_F(InputTest, ATouchBeginsMovesAndEndsOnceEach) {
  // Finger 3 rather than 0, so that the empty touch read at the end, with finger 0, cannot be
  // mistaken for a leftover of this one.
  input().SetTouch(3, {10, 10}, true);
  w.step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  w.step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  input().SetTouch(3, {15, 30}, true);
  w.step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, 20}));
  // The lifted finger stays in the list for one more frame, which is the only chance to see its
  // Ended phase.
  input().SetTouch(3, {15, 30}, false);
  w.step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  w.step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0) << "out of range reads an empty touch";
}

// A key can show both edges in one frame, but a touch has a single phase. The end is therefore
// held back, and the tap takes two frames, Began and then Ended.
TEST_F(InputTest, AQuickTapStillBeginsAndEnds) {
  input().SetTouch(1, {5, 5}, true);
  input().SetTouch(1, {5, 5}, false);
  w.step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  w.step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  w.step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ReleaseAllLetsGoOfEverything) {
  input().SetKey(KeyCode::W, true);
  input().SetMouseButton(1, true);
  input().SetAxisOverride("Vertical", 0.5f);
  w.step();
  input().ReleaseAll();
  w.step();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  // Letting go this way still produces the normal up edge, so code waiting for a release is not
  // left hanging.
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
}

}  // namespace
