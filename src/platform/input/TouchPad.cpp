// The touch pad's look delta.
#include "platform/input/TouchPad.h"

#include "platform/reflect/Registry.h"

namespace platform {

void TouchPad::Latch() {
  touched_ = true;  // a resting pad reads zero, not something else
  if (holding_) {
    value_ = holdValue_;
    moving_ = true;
  } else {
    value_ = dragDelta_ * scale;
    moving_ = dragging_;
  }
}

namespace {
const bool kTouchPadRegistered = RegisterClass<TouchPad>("TouchPad", [](ClassBuilder<TouchPad>& c) {
  c.Base<TouchControl>().Field("scale", &TouchPad::scale);
});
}  // namespace

}  // namespace platform
