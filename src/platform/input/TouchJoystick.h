// The on-screen joystick (the HUD object "Joystick"): its value is the knob's offset from
// the centre of its area, -1..1 on each axis and within the unit circle for a drag. While no
// finger holds it, it follows the keyboard (W/A/S/D and the arrows) and a game controller's
// left stick through the "Horizontal" and "Vertical" axes, unsmoothed, so that the desktop
// steers the animal the same way the phone does.
#pragma once

#include "platform/input/TouchControl.h"

namespace platform {

class TouchJoystick : public TouchControl {
 public:
  // How far the knob travels, as a fraction of half the smaller side of the area.
  float handleRange = 1.0f;
  // Offsets shorter than this (0..1) read as zero.
  float deadZone = 0.0f;
  // Follow the keys and the controller stick while no finger holds the joystick.
  bool followKeyboard = true;

 protected:
  void Latch() override;
  Vector2 IdleValue() const override;
  bool IdleMoving() const override;
};

}  // namespace platform
