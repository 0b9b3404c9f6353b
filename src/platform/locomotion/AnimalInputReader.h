// The locomotion controller's input reader: in each physics step it hands the value of the
// on-screen joystick (the touch control on the object named by `controlName`, "Joystick")
// to the controller's move input, x as h and y as v. With no such control (or a disabled
// one) the move input is zero. On desktop the joystick itself follows the keys.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace platform {

class AnimalLocomotion;
class TouchControl;

class AnimalInputReader : public Behaviour {
 public:
  Ref<AnimalLocomotion> locomotion;  // the controller on this object when left empty
  std::string controlName = "Joystick";

  void FixedUpdate() override;

 private:
  Ref<TouchControl> control_;
};

}  // namespace platform
