// The joystick knob follows its control after the frame's input and updates.
#include "platform/ui/JoystickKnob.h"

#include "platform/core/GameObject.h"
#include "platform/input/TouchControl.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/RectLayout.h"

namespace platform {

void JoystickKnob::LateUpdate() {
  auto* layout = GetComponent<RectLayout>();
  if (!layout || !joystick) return;
  // A disabled or released control reads zero, so the knob rests at the centre.
  layout->anchoredPosition = joystick->value() * range;
}

namespace {
const bool kRegistered =
    RegisterClass<JoystickKnob>("JoystickKnob", [](ClassBuilder<JoystickKnob>& c) {
      c.Base<Behaviour>()
          .Field("joystick", &JoystickKnob::joystick)
          .Field("range", &JoystickKnob::range);
    });
}  // namespace

}  // namespace platform
