// The value, event and pointer handling shared by sliders and scroll bars.
#include "platform/ui/ValueControl.h"

#include "platform/reflect/Registry.h"

namespace platform {

// Holds one constrained float and reports its changes to the content's calls first and the code's
// listeners second. The derived control supplies the range and the step from pointer to value, for
// which a position can be turned into a fraction along a rectangle; presses and drags are passed
// to it.
float FractionAlong(const Rect& rect, Vector2 position, int direction, float inset) {
  const bool horizontal = direction < 2;
  const float start = (horizontal ? rect.x : rect.y) + inset;
  const float length = (horizontal ? rect.width : rect.height) - 2 * inset;
  const float p = horizontal ? position.x : position.y;
  float t = length > 0 ? Mathf::Clamp01((p - start) / length) : 0.0f;
  if (direction == 1 || direction == 3) t = 1 - t;  // right to left, top to bottom
  return t;
}

void ValueControl::Set(float v, bool notify) {
  // Constrained before the comparison: on a control that snaps to whole steps, going from 3 to 3.2
  // gives 3 again and fires nothing.
  const float next = Constrain(v);
  // Read through value(), so both sides of the comparison obey the current range.
  const float before = value();
  value_ = next;
  if (!notify || next == before) return;
  auto listeners = listeners_;  // a listener may add or remove listeners
  InvokeAll(onValueChanged, next);
  for (auto& l : listeners)
    l(next);
}

void ValueControl::AddListener(std::function<void(float)> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

void ValueControl::OnPointerDown(Vector2 position, Vector2 screen) {
  // The base class handles the press before the value moves, and so before any change handler
  // runs.
  Selectable::OnPointerDown(position, screen);
  SetFromPointer(position, screen);
}

void ValueControl::OnDrag(Vector2 position, Vector2 screen) {
  SetFromPointer(position, screen);
}

namespace {
const bool kRegistered =
    RegisterClass<ValueControl>("ValueControl", [](ClassBuilder<ValueControl>& c) {
      c.Base<Selectable>();
      c.Field("direction", &ValueControl::direction)
          .Names({"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
      c.Field("onValueChanged", &ValueControl::onValueChanged);
      c.Method("SetValue", &ValueControl::SetValue);
      c.Method("SetValueWithoutNotify", &ValueControl::SetValueWithoutNotify);
    });
}  // namespace

}  // namespace platform
