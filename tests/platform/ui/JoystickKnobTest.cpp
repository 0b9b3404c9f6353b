// The joystick knob follows the stick and rests at the centre when it is released or off.
#include "platform/ui/JoystickKnob.h"

#include <gtest/gtest.h>

#include "platform/input/TouchJoystick.h"
#include "platform/ui/RectLayout.h"
#include "support/TestWorld.h"

using namespace platform;

TEST(JoystickKnobTest, FollowsTheStickAndRestsWhenReleasedOrDisabled) {
  testing_support::TestWorld w;
  GameObject* stick = w->CreateGameObject("Joystick");
  auto* joystick = stick->AddComponent<TouchJoystick>();
  // With the keyboard left out, the stick's value comes from Hold and Release alone.
  joystick->followKeyboard = false;
  GameObject* knob = w->CreateGameObject("Knob", stick->transform());
  auto* layout = knob->AddComponent<RectLayout>();
  auto* k = knob->AddComponent<JoystickKnob>();
  k->joystick = joystick;
  // A full push of the stick moves the knob this far, so Hold({1, 0}) puts it at x = 50.
  k->range = 50;

  joystick->Hold({1, 0});
  w.step(2);
  EXPECT_NEAR(layout->anchoredPosition.x, 50, 1e-4);
  EXPECT_NEAR(layout->anchoredPosition.y, 0, 1e-4);

  joystick->Release();
  w.step(2);
  EXPECT_NEAR(layout->anchoredPosition.x, 0, 1e-4);

  // The stick is never released here. A knob that ignored the disabled state would go to y = -50
  // instead of resting at 0.
  joystick->Hold({0, -1});
  joystick->SetEnabled(false);
  w.step(2);
  EXPECT_NEAR(layout->anchoredPosition.y, 0, 1e-4);
}
