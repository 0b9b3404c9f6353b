// The knob of an on-screen joystick: a HUD image that sits at the centre of the joystick's
// area and follows the stick's value, so the player sees where the stick is held. Put it on
// a child of the joystick's object, with a RectLayout anchored at the centre.
#pragma once

#include "platform/core/Component.h"

namespace platform {

class TouchControl;

class JoystickKnob : public Behaviour {
 public:
  TouchControl* joystick = nullptr;  // the control whose value moves the knob
  float range = 70;                  // reference pixels from the centre at full deflection

  void LateUpdate() override;
};

}  // namespace platform
