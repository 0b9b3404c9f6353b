// Scroll bars.
#include "platform/ui/Scrollbar.h"

#include <cmath>

#include "platform/reflect/Registry.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Slider.h"

namespace platform {

float Scrollbar::Constrain(float v) const {
  if (std::isnan(v)) v = 0;
  v = Mathf::Clamp01(v);
  if (numberOfSteps > 1)
    v = std::round(v * static_cast<float>(numberOfSteps - 1)) /
        static_cast<float>(numberOfSteps - 1);
  return v;
}

float Scrollbar::value() const {
  return Constrain(value_);
}

void Scrollbar::Set(float v, bool notify) {
  const float next = Constrain(v);
  const float before = value();
  value_ = next;
  if (!notify || next == before) return;
  auto listeners = listeners_;
  InvokeAll(onValueChanged, next);
  for (auto& l : listeners)
    l(next);
}

void Scrollbar::SetValue(float v) {
  Set(v, true);
}
void Scrollbar::SetValueWithoutNotify(float v) {
  Set(v, false);
}

void Scrollbar::AddListener(std::function<void(float)> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}
void Scrollbar::RemoveAllListeners() {
  listeners_.clear();
}

void Scrollbar::SetFromPointer(Vector2 position, Vector2 screen) {
  const Rect r = RectLayout::ScreenRectOf(gameObject(), screen);
  const int dir = static_cast<int>(direction);
  const float length = dir < 2 ? r.width : r.height;
  const float handle = length * Mathf::Clamp01(std::isnan(size) ? 0.0f : size);
  // The handle's centre travels between half a handle from either end.
  SetValue(FractionAlong(r, position, dir, handle * 0.5f));
}

void Scrollbar::OnPointerDown(Vector2 position, Vector2 screen) {
  Selectable::OnPointerDown(position, screen);
  SetFromPointer(position, screen);
}

void Scrollbar::OnDrag(Vector2 position, Vector2 screen) {
  SetFromPointer(position, screen);
}

namespace {
const bool kRegistered = RegisterClass<Scrollbar>("Scrollbar", [](ClassBuilder<Scrollbar>& c) {
  c.Base<Selectable>();
  c.Field("size", &Scrollbar::size);
  c.Field("numberOfSteps", &Scrollbar::numberOfSteps);
  c.Field("direction", &Scrollbar::direction);  // 0 left to right .. 3 top to bottom
  c.Property("value", &Scrollbar::value, &Scrollbar::SetValueWithoutNotify);
  c.Field("onValueChanged", &Scrollbar::onValueChanged);
  c.Method("SetValue", &Scrollbar::SetValue);
  c.Method("SetValueWithoutNotify", &Scrollbar::SetValueWithoutNotify);
});
}  // namespace

}  // namespace platform
