// The shine effect.
#include "platform/ui/UIShine.h"

#include <cmath>

#include "platform/reflect/Registry.h"

namespace platform {

// Drives a band of light in rounds of one sweep and one rest. Enabling starts a round afresh and
// registers with the UI service, whose ticks then advance the clock while the component is active,
// and the sweep's location is derived from that clock.
void UIShine::Enable() {
  SetEnabled(true);
}
void UIShine::Disable() {
  SetEnabled(false);
}

void UIShine::OnEnable() {
  elapsed_ = 0;
  location_ = 0;
  sweeping_ = true;
  world()->GetService<UIService>().Track(this, this);
}

void UIShine::UITick(float scaledDt, float unscaledDt) {
  // A duration of zero or less becomes 1 s, which keeps both divisors above zero.
  const float sweep = duration > 0 ? duration : 1.0f;
  const float rest = interval > 0 ? interval : 0.0f;
  // Kept within one round, so that hours in the menu lose no precision.
  elapsed_ = std::fmod(elapsed_ + (unscaledTime ? unscaledDt : scaledDt), sweep + rest);
  // With a 1 s sweep and 2 s of rest, 3.25 s wraps to 0.25: sweeping, at location 0.25. At 1.5 it
  // rests.
  sweeping_ = elapsed_ < sweep;
  location_ = sweeping_ ? elapsed_ / sweep : 0.0f;
}

namespace {
const bool kRegistered = RegisterClass<UIShine>("UIShine", [](ClassBuilder<UIShine>& c) {
  c.Base<Behaviour>();
  c.Field("duration", &UIShine::duration);  // seconds
  c.Field("interval", &UIShine::interval);  // seconds
  c.Field("width", &UIShine::width);
  c.Field("angle", &UIShine::angle);  // degrees
  c.Field("colour", &UIShine::colour);
  c.Field("unscaledTime", &UIShine::unscaledTime);
  c.Method("Enable", &UIShine::Enable);
  c.Method("Disable", &UIShine::Disable);
});
}  // namespace

}  // namespace platform
