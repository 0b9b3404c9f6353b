// Sliders.
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/Registry.h"
#include "platform/ui/RectLayout.h"

namespace platform {

float Slider::Constrain(float v) const {
  // The ends may be given in either order; the clamp needs the lower one first.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  const float range = maxValue - minValue;
  // With the ends reversed both differences change sign together, so the fraction still holds:
  // from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25. An empty range gives 0 instead of
  // dividing by zero.
  return range == 0 ? 0.0f : Mathf::Clamp01((value() - minValue) / range);
}

void Slider::SetNormalizedValue(float t) {
  SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(t));
}

void Slider::SetFromPointer(Vector2 position, Vector2 screen) {
  const Rect r = RectLayout::ScreenRectOf(gameObject(), screen);
  // The inset is 0, so the whole length of the rectangle counts, and the fraction then goes
  // through SetValue like a change from code.
  SetNormalizedValue(FractionAlong(r, position, static_cast<int>(direction), 0));
}

namespace {
const bool kRegistered = RegisterClass<Slider>("Slider", [](ClassBuilder<Slider>& c) {
  c.Base<ValueControl>();
  c.Field("minValue", &Slider::minValue);
  c.Field("maxValue", &Slider::maxValue);
  c.Field("wholeNumbers", &Slider::wholeNumbers);
  c.Property("value", &Slider::value, &Slider::SetStartValue);
});
}  // namespace

}  // namespace platform
