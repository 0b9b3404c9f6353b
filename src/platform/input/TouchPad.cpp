// The touch pad's look speed.
#include "platform/input/TouchPad.h"

#include <limits>

#include "platform/core/Time.h"
#include "platform/reflect/Registry.h"

namespace platform {

namespace {

// The frame's length as the camera counts it, without the time scale: real time, cut at the
// longest frame the clock counts. The camera multiplies the value by the scaled frame time, so
// the pause's time scale still slows the look as it slows everything else. Zero when the clock
// stands (the camera does not look then).
float FrameSeconds() {
  const float scale = Time::timeScale();
  if (scale < std::numeric_limits<float>::min()) return 0;
  return Time::deltaTime() / scale;
}

}  // namespace

void TouchPad::Latch() {
  touched_ = true;  // a resting pad reads zero, not something else
  if (holding_) {
    value_ = holdValue_;
    moving_ = true;
  } else {
    const float frame = FrameSeconds();
    value_ = frame > 0 ? dragDelta_ * (scale * kReferenceFrame / frame) : Vector2{};
    moving_ = dragging_;
  }
}

namespace {
const bool kTouchPadRegistered = RegisterClass<TouchPad>("TouchPad", [](ClassBuilder<TouchPad>& c) {
  c.Base<TouchControl>().Field("scale", &TouchPad::scale);
});
}  // namespace

}  // namespace platform
