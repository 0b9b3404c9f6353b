// The on-screen joystick and touch pad: holds, drags, the keyboard feed and the enabled gate.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/InputService.h"
#include "platform/input/TouchControl.h"
#include "platform/input/TouchJoystick.h"
#include "platform/input/TouchPad.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Drives the two on-screen controls by code, as a finger, a key or a stick would, and checks what
// they report. Holds, drags and axis values go in between frames; a step latches them, and value()
// and isMoving() then stay the same until the next step. Switching a control or its keyboard feed
// off is the exception and shows at once. The fixture places a joystick and a pad in areas that do
// not overlap, and the tests rely on those pixel positions.
class TouchControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    joystick = w->CreateGameObject("Joystick")->AddComponent<TouchJoystick>();
    joystick->areaPosition = {0, 0};
    joystick->areaSize = {200, 200};  // centre (100, 100), travel 100 pixels
    pad = w->CreateGameObject("Touchpad")->AddComponent<TouchPad>();
    // The pad covers x from 400 to 800 and y from 0 to 300, well clear of the joystick, which ends
    // at x = 200.
    pad->areaPosition = {400, 0};
    pad->areaSize = {400, 300};
    w.step();
  }
  InputService& input() { return w->GetService<InputService>(); }

  // The world owns the objects and their components. The two pointers below only refer into it and
  // must not be used once a test has destroyed what they point to.
  TestWorld w;
  TouchJoystick* joystick = nullptr;
  TouchPad* pad = nullptr;
};

TEST_F(TouchControlTest, FoundByTheirObjectsNames) {
  EXPECT_EQ(TouchControl::Find("Joystick"), joystick);
  EXPECT_EQ(TouchControl::Find("Touchpad"), pad);
  EXPECT_EQ(TouchControl::Find("Minimap"), nullptr);
  joystick->gameObject()->SetActive(false);
  EXPECT_EQ(TouchControl::Find("Joystick"), nullptr) << "an inactive object is not found";
}

TEST_F(TouchControlTest, FindTakesTheFirstInTheWorldWhileItsObjectIsActive) {
  // "early" is made first but wakes after "late": its object starts inactive.
  GameObject* early = w->CreateGameObject("Stick");
  early->SetActive(false);
  auto* first = early->AddComponent<TouchJoystick>();
  auto* second = w->CreateGameObject("Stick")->AddComponent<TouchJoystick>();
  EXPECT_EQ(TouchControl::Find("Stick"), second);
  early->SetActive(true);
  EXPECT_EQ(TouchControl::Find("Stick"), first) << "the world's order, not the waking order";
  // Disabling the component and deactivating its object differ here: only the second hides the
  // control from Find.
  first->SetEnabled(false);
  EXPECT_EQ(TouchControl::Find("Stick"), first) << "a disabled control is still found";
  first->SetEnabled(true);
  early->SetActive(false);
  EXPECT_EQ(TouchControl::Find("Stick"), second);
  early->SetActive(true);
  EXPECT_EQ(TouchControl::Find("Stick"), first) << "found again once reactivated";
  // Destroy takes effect with the frame, hence the step before the check. DestroyImmediate further
  // down is checked without one.
  Destroy(first);
  w.step();
  EXPECT_EQ(TouchControl::Find("Stick"), second) << "a destroyed control is gone";
  w->DestroyImmediate(second->gameObject());
  EXPECT_EQ(TouchControl::Find("Stick"), nullptr);
}

TEST_F(TouchControlTest, AHeldJoystickReadsItsValueUntilReleased) {
  joystick->Hold({0, 1});
  w.step();
  EXPECT_EQ(joystick->value(), (Vector2{0, 1}));
  EXPECT_TRUE(joystick->isMoving());
  w.step(10);
  EXPECT_EQ(joystick->value(), (Vector2{0, 1})) << "held over many frames";
  joystick->Hold({0, 0});  // the scenario runner's `joystick 0 0`
  w.step();
  EXPECT_EQ(joystick->value(), (Vector2{}));
  EXPECT_FALSE(joystick->isMoving());
}

// Each component is limited separately, so (3, -2) becomes (1, -1), which is longer than 1. A held
// value is not scaled into the unit circle as a keyboard diagonal is.
TEST_F(TouchControlTest, AHeldValueIsKeptWithinMinusOneToOne) {
  joystick->Hold({3, -2});
  w.step();
  EXPECT_EQ(joystick->value(), (Vector2{1, -1}));
}

TEST_F(TouchControlTest, ADisabledJoystickReadsZeroAndIgnoresInput) {
  joystick->Hold({0.5f, 0.5f});
  w.step();
  joystick->SetEnabled(false);
  EXPECT_EQ(joystick->value(), (Vector2{})) << "zero at once, not from the next frame";
  EXPECT_FALSE(joystick->isMoving());
  // Input that arrives while the control is off must be dropped, not stored: neither this hold nor
  // the one before it may return once the joystick is enabled again.
  joystick->Hold({1, 0});
  EXPECT_FALSE(joystick->BeginDrag({150, 100}));
  input().SetKey(KeyCode::W, true);
  w.step();
  EXPECT_EQ(joystick->value(), (Vector2{}));
  // The key is let go before the joystick is switched on, so that a value other than zero
  // afterwards could only come from an old hold.
  input().SetKey(KeyCode::W, false);
  joystick->SetEnabled(true);
  w.step();
  EXPECT_EQ(joystick->value(), (Vector2{})) << "the hold from before the switch-off is gone";
  EXPECT_FALSE(joystick->isMoving());
}

TEST_F(TouchControlTest, KeysFeedTheJoystickWhileNoFingerHoldsIt) {
  struct Case {
    const char* name;
    KeyCode a, b;
    Vector2 want;
  };
  // Two keys give (1, 1), of length 1.414. Scaled to length 1, each part is the square root of
  // 0.5, about 0.707.
  const float d = std::sqrt(0.5f);
  const Case cases[] = {
      {"W", KeyCode::W, KeyCode::None, {0, 1}},
      {"S", KeyCode::S, KeyCode::None, {0, -1}},
      {"A", KeyCode::A, KeyCode::None, {-1, 0}},
      {"RightArrow", KeyCode::RightArrow, KeyCode::None, {1, 0}},
      {"W and D: a diagonal within the unit circle", KeyCode::W, KeyCode::D, {d, d}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input().SetKey(c.a, true);
    // The single-key rows pass None here, and their expected values hold only if setting it moves
    // no axis.
    input().SetKey(c.b, true);
    // One frame is enough for the full value, so the joystick takes the keys without the axis
    // ramp, which would have reached only 0.05 by now.
    w.step();
    EXPECT_NEAR(joystick->value().x, c.want.x, 1e-6f);
    EXPECT_NEAR(joystick->value().y, c.want.y, 1e-6f);
    EXPECT_TRUE(joystick->isMoving());
    input().SetKey(c.a, false);
    input().SetKey(c.b, false);
    w.step();
    EXPECT_EQ(joystick->value(), (Vector2{}));
    EXPECT_FALSE(joystick->isMoving());
  }
}

TEST_F(TouchControlTest, AFingerOverridesTheKeys) {
  input().SetKey(KeyCode::W, true);
  joystick->Hold({-1, 0});
  w.step();
  EXPECT_EQ(joystick->value(), (Vector2{-1, 0}));
  joystick->Release();
  w.step();
  EXPECT_EQ(joystick->value(), (Vector2{0, 1})) << "back to the keys";
  joystick->followKeyboard = false;
  // No step in between: the switch is looked at when the value is read, unlike a hold or a drag,
  // which waits for the next frame.
  EXPECT_EQ(joystick->value(), (Vector2{}));
}

TEST_F(TouchControlTest, AControllerStickFeedsTheJoystick) {
  input().SetAxisOverride("Horizontal", 0.25f);
  input().SetAxisOverride("Vertical", -0.5f);
  w.step();
  // The pair is about 0.56 long, inside the unit circle, so it passes through unscaled.
  EXPECT_EQ(joystick->value(), (Vector2{0.25f, -0.5f}));
  EXPECT_TRUE(joystick->isMoving());
}

TEST_F(TouchControlTest, ADragMovesTheKnobWithinItsRange) {
  EXPECT_FALSE(joystick->BeginDrag({250, 100})) << "outside the area";
  ASSERT_TRUE(joystick->BeginDrag({100, 100}));
  w.step();
  EXPECT_EQ(joystick->value(), (Vector2{}));
  EXPECT_FALSE(joystick->isMoving()) << "a finger resting on the centre does not move it";
  // The value is the offset from the centre divided by the travel: (150 - 100) / 100 = 0.5.
  joystick->Drag({150, 100});
  w.step();
  EXPECT_EQ(joystick->value(), (Vector2{0.5f, 0}));
  EXPECT_TRUE(joystick->isMoving());
  joystick->Drag({100, 400});  // far beyond the area: the knob stops at its rim
  w.step();
  EXPECT_EQ(joystick->value(), (Vector2{0, 1}));
  joystick->EndDrag({100, 400});
  w.step();
  EXPECT_EQ(joystick->value(), (Vector2{}));
  EXPECT_FALSE(joystick->isMoving());
}

// With a travel of 100 pixels, the 10 pixel drag is 0.1, below the dead zone of 0.2, and reads
// zero. The 30 pixel drag reads its full 0.3; the rest of the range is not stretched, which would
// give 0.125.
TEST_F(TouchControlTest, TheDeadZoneSwallowsSmallOffsets) {
  joystick->deadZone = 0.2f;
  ASSERT_TRUE(joystick->BeginDrag({100, 100}));
  joystick->Drag({110, 100});
  w.step();
  EXPECT_EQ(joystick->value(), (Vector2{}));
  joystick->Drag({130, 100});
  w.step();
  EXPECT_NEAR(joystick->value().x, 0.3f, 1e-6f);
}

TEST_F(TouchControlTest, TheValueIsTheSameAllFrameLong) {
  joystick->Hold({0, 1});
  EXPECT_EQ(joystick->value(), (Vector2{})) << "latched with the next frame's input";
  w.step();
  // This hold replaces the earlier one but stays out of sight until the next step, so two scripts
  // reading in the same frame agree.
  joystick->Hold({1, 0});
  EXPECT_EQ(joystick->value(), (Vector2{0, 1}));
}

TEST_F(TouchControlTest, TheTouchPadReadsTheMovementOfEachFrame) {
  ASSERT_TRUE(pad->BeginDrag({500, 100}));
  // Both drags fall into one frame and add up: 500 to 530 in x, and 100 to 90 to 95, thus -5, in
  // y. At 0.1 a pixel that is (3, -0.5).
  pad->Drag({520, 90});
  pad->Drag({530, 95});
  w.step();
  EXPECT_NEAR(pad->value().x, 3.0f, 1e-5f);  // 30 pixels at 0.1 a pixel
  EXPECT_NEAR(pad->value().y, -0.5f, 1e-5f);
  EXPECT_TRUE(pad->isMoving());
  w.step();
  EXPECT_EQ(pad->value(), (Vector2{})) << "a resting finger reads zero";
  EXPECT_TRUE(pad->isMoving()) << "but the pad is still in use";
  pad->EndDrag({530, 95});
  w.step();
  EXPECT_FALSE(pad->isMoving());
  EXPECT_FALSE(pad->BeginDrag({100, 100})) << "the joystick's corner is not the pad's";
}

TEST_F(TouchControlTest, AHeldTouchPadReadsItsValueEveryFrame) {
  // A held pad value is neither limited to 1, as the joystick's is, nor used up by a frame the way
  // dragged movement is.
  pad->Hold({2, 0});
  w.step(3);
  EXPECT_EQ(pad->value(), (Vector2{2, 0}));
  EXPECT_TRUE(pad->isMoving());
  pad->Hold({0, 0});
  w.step();
  EXPECT_EQ(pad->value(), (Vector2{}));
  EXPECT_FALSE(pad->isMoving());
}

TEST_F(TouchControlTest, TheKeyboardDoesNotFeedTheTouchPad) {
  input().SetKey(KeyCode::D, true);
  w.step();
  EXPECT_EQ(pad->value(), (Vector2{}));
}

TEST_F(TouchControlTest, ADestroyedControlLeavesTheInputService) {
  Destroy(joystick->gameObject());
  // The first step completes the destruction, and the second polls with the control already gone.
  w.step(2);  // the next poll must not reach the destroyed control
  EXPECT_EQ(TouchControl::Find("Joystick"), nullptr);
}

}  // namespace
