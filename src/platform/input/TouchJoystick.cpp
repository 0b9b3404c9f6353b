// The joystick's value from a hold, a drag or the keyboard.
#include "platform/input/TouchJoystick.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/reflect/Registry.h"

namespace platform {
namespace {
Vector2 WithinUnitCircle(Vector2 v) {
  const float m = v.magnitude();
  return m > 1.0f ? v / m : v;
}
}  // namespace

void TouchJoystick::Latch() {
  touched_ = holding_ || dragging_;
  if (holding_) {
    // Clamped per axis, not to the circle: a hold of (1, 1) stays (1, 1), a length of about 1.41.
    value_ = {Mathf::Clamp(holdValue_.x, -1.0f, 1.0f), Mathf::Clamp(holdValue_.y, -1.0f, 1.0f)};
  } else if (dragging_) {
    // With an area of 200 by 300 and a handleRange of 1 the radius is 100 pixels, so a drag 50
    // pixels right of the centre reads (0.5, 0).
    const float radius = std::min(areaSize.x, areaSize.y) * 0.5f * handleRange;
    value_ = radius > 0 ? WithinUnitCircle((dragPosition_ - centre()) / radius) : Vector2{};
    // Short offsets are cut and longer ones are not rescaled. touched_ stays true, so a finger
    // resting in the dead zone still keeps the keyboard from steering.
    if (value_.magnitude() < deadZone) value_ = {};
  } else {
    value_ = {};
  }
  moving_ = touched_ && value_ != Vector2{};
}

Vector2 TouchJoystick::IdleValue() const {
  if (!followKeyboard) return {};
  const auto* input = world()->FindService<InputService>();
  if (!input) return {};
  // W and D together give (1, 1), shortened to about (0.71, 0.71) so that a diagonal is no
  // stronger than a straight push.
  return WithinUnitCircle({input->GetAxisRaw("Horizontal"), input->GetAxisRaw("Vertical")});
}

bool TouchJoystick::IdleMoving() const {
  return IdleValue() != Vector2{};
}

namespace {
const bool kTouchJoystickRegistered =
    RegisterClass<TouchJoystick>("TouchJoystick", [](ClassBuilder<TouchJoystick>& c) {
      c.Base<TouchControl>()
          .Field("handleRange", &TouchJoystick::handleRange)
          .Field("deadZone", &TouchJoystick::deadZone)
          .Field("followKeyboard", &TouchJoystick::followKeyboard);
    });
}  // namespace

}  // namespace platform
