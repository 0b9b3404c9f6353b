// Sliders.
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/reflect/Registry.h"
#include "platform/ui/RectLayout.h"

namespace platform {

float FractionAlong(const Rect& rect, Vector2 position, int direction, float inset) {
  const bool horizontal = direction < 2;
  const float start = (horizontal ? rect.x : rect.y) + inset;
  const float length = (horizontal ? rect.width : rect.height) - 2 * inset;
  const float p = horizontal ? position.x : position.y;
  float t = length > 0 ? Mathf::Clamp01((p - start) / length) : 0.0f;
  if (direction == 1 || direction == 3) t = 1 - t;  // right to left, top to bottom
  return t;
}

float Slider::Constrain(float v) const {
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  if (std::isnan(v)) v = lo;
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::value() const {
  return Constrain(value_);
}

void Slider::Set(float v, bool notify) {
  const float next = Constrain(v);
  const float before = value();
  value_ = next;
  if (!notify || next == before) return;
  auto listeners = listeners_;
  InvokeAll(onValueChanged, next);
  for (auto& l : listeners)
    l(next);
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

float Slider::normalizedValue() const {
  const float range = maxValue - minValue;
  return range == 0 ? 0.0f : Mathf::Clamp01((value() - minValue) / range);
}

void Slider::SetNormalizedValue(float t) {
  SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(t));
}

void Slider::AddListener(std::function<void(float)> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}
void Slider::RemoveAllListeners() {
  listeners_.clear();
}

void Slider::SetFromPointer(Vector2 position, Vector2 screen) {
  const Rect r = RectLayout::ScreenRectOf(gameObject(), screen);
  SetNormalizedValue(FractionAlong(r, position, static_cast<int>(direction), 0));
}

void Slider::OnPointerDown(Vector2 position, Vector2 screen) {
  Selectable::OnPointerDown(position, screen);
  SetFromPointer(position, screen);
}

void Slider::OnDrag(Vector2 position, Vector2 screen) {
  SetFromPointer(position, screen);
}

namespace {
const bool kRegistered = RegisterClass<Slider>("Slider", [](ClassBuilder<Slider>& c) {
  c.Base<Selectable>();
  c.Field("minValue", &Slider::minValue);
  c.Field("maxValue", &Slider::maxValue);
  c.Field("wholeNumbers", &Slider::wholeNumbers);
  c.Field("direction", &Slider::direction);  // 0 left to right .. 3 top to bottom
  c.Property("value", &Slider::value, &Slider::SetStartValue);
  c.Field("onValueChanged", &Slider::onValueChanged);
  c.Method("SetValue", &Slider::SetValue);
  c.Method("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
});
}  // namespace

}  // namespace platform
