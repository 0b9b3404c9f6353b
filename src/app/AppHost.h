// The scenario runner's view of the running game: frames, clicks, keys, touch controls,
// labels, played clips and screenshots, over the engine's services.
//
// Clicks and the touch controls are played as a finger plays them: a click is a tap at the
// button's centre and a held joystick or touch pad is a finger put down in the control's
// area, both through the UI's hit test, so that a button or control under a panel or a card
// cannot be reached (the log says what covered it). The joystick's finger rests at the
// offset that gives the value asked; the touch pad's finger moves by the held amount every
// frame, lifting and going down again at the pad's centre when it reaches the pad's edge.
// In touch mode (`--touch`) they are real touch events on the screen instead, put in through
// the display at the controls' places, as a phone's browser delivers a player's fingers.
#pragma once

#include <map>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/runner/ScenarioRunner.h"

namespace platform {
class TouchControl;
class World;
}  // namespace platform

namespace morvak {

class AppHost : public platform::ScenarioHost {
 public:
  // `rendering`: a window is open and frames are drawn (screenshots work).
  AppHost(platform::World& world, bool rendering) : world_(world), rendering_(rendering) {}
  // Touch mode: clicks, the joystick and the touch pad become fingers on the screen at the
  // controls' places (taps and drags through the same hit tests a player's fingers meet).
  void SetTouch(bool on) { touch_ = on; }
  platform::World& world() override { return world_; }
  void Frame() override;
  bool Click(const std::string& path, std::string& why) override;
  bool Key(const std::string& name, bool down) override;
  bool TouchControl(const std::string& control, float x, float y, std::string& why) override;
  bool LabelText(const std::string& path, std::string& text) override;
  bool WasPlayed(const std::string& clip) override;
  bool Screenshot(const std::string& file, std::string& why) override;

 private:
  struct Finger {
    int id = 0;
    bool down = false;
    platform::Ref<platform::TouchControl> control;  // what it drags while down
    platform::Vector2 position;                     // screen pixels
    platform::Vector2 step;                         // pixels a frame (the touch pad)
  };
  // Puts the finger down at `at` on `control` (through the hit test); false when something
  // else is hit there.
  bool Press(Finger& finger, platform::TouchControl* control, platform::Vector2 at);
  void MoveTo(Finger& finger, platform::Vector2 at);
  void Lift(Finger& finger);

  std::map<std::string, Finger> fingers_;  // by control name

  // The click of a pointer, as the UI takes it.
  bool PointerClick(const std::string& path, std::string& why);
  bool TouchClick(const std::string& path, std::string& why);
  bool TouchHold(const std::string& control, float x, float y, std::string& why);

  platform::World& world_;
  bool rendering_;
  bool touch_ = false;
  // A finger on a touch control: where it is, and (the touch pad) how far it moves a frame.
  struct HeldFinger {
    bool down = false;
    float x = 0, y = 0;
    float dx = 0, dy = 0;
  };
  HeldFinger joystick_, touchpad_;
};

}  // namespace morvak
