// Where a finger going down reaches the on-screen joystick or touch pad: inside the control's
// HUD rectangle, unless another part of the UI is drawn over the spot.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/input/TouchJoystick.h"
#include "platform/input/TouchPad.h"

using namespace platform;

namespace {

class TouchControlHit : public ::testing::Test, public ui_test::UiFixture {
 protected:
  void SetUp() override {
    GameObject* stick = Box("Joystick", {40, 40}, {200, 200});
    stick->AddComponent<Image>();
    joystick = stick->AddComponent<TouchJoystick>();
    pad = Box("Touchpad", {640, 0}, {640, 720})->AddComponent<TouchPad>();
    w.step();
    ui().PlaceTouchControls({1280, 720});
  }
  TouchJoystick* joystick = nullptr;
  TouchPad* pad = nullptr;
};

TEST_F(TouchControlHit, TheControlsAnswerToTheirHudRectangles) {
  EXPECT_EQ(joystick->areaPosition, (Vector2{40, 40}));
  EXPECT_EQ(joystick->areaSize, (Vector2{200, 200}));
  // On a screen twice as large the canvas scales the rectangle with it.
  ui().PlaceTouchControls({2560, 1440});
  EXPECT_EQ(joystick->areaSize, (Vector2{400, 400}));
}

TEST_F(TouchControlHit, AFingerReachesAControlOnlyWhereNothingCoversIt) {
  struct Case {
    const char* name;
    Vector2 at;
    bool cardOverJoystick, buttonOverPad;
    enum { None, Stick, Pad } expected;
  };
  const Case cases[] = {
      {"the joystick's centre", {140, 140}, false, false, Case::Stick},
      {"the touch pad", {900, 360}, false, false, Case::Pad},
      {"beside both", {400, 600}, false, false, Case::None},
      {"the joystick under a card", {140, 140}, true, false, Case::None},
      {"the pad round a button", {700, 100}, false, true, Case::Pad},
      {"a button over the pad", {900, 360}, false, true, Case::None},
  };
  Image* card = ImageBox("Card", {0, 0}, {640, 720});
  Button* button = ButtonBox("Jump", {800, 300}, {200, 120});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    card->gameObject()->SetActive(c.cardOverJoystick);
    button->gameObject()->SetActive(c.buttonOverPad);
    TouchControl* want = c.expected == Case::Stick ? static_cast<TouchControl*>(joystick)
                         : c.expected == Case::Pad ? pad
                                                   : nullptr;
    EXPECT_EQ(ui().TouchControlAt(c.at), want);
  }
}

}  // namespace
