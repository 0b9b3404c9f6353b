// What a slider and a scroll bar share: a float value kept within the control's own range,
// the `onValueChanged` event (with the new value as its argument) and listeners added in
// code, a direction, and pointer handling that sets the value from where the pointer is.
// Like the engine the content was designed for, setting the value from code fires the event
// when the value changes; SetValueWithoutNotify sets it silently.
#pragma once

#include <functional>
#include <vector>

#include "platform/reflect/CallBinding.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Selectable.h"

namespace platform {

class ValueControl : public Selectable {
 public:
  // In content a number: 0 left to right, 1 right to left, 2 bottom to top, 3 top to bottom.
  enum class Direction { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };

  Direction direction = Direction::LeftToRight;
  std::vector<CallBinding> onValueChanged;  // called with the value (a float)

  float value() const { return Constrain(value_); }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }

  void AddListener(std::function<void(float)> listener);
  void RemoveAllListeners() { listeners_.clear(); }

  // A press sets the value from the pointer; a drag follows it.
  void OnPointerDown(Vector2 position, Vector2 screen) override;
  void OnDrag(Vector2 position, Vector2 screen) override;

 protected:
  // The value as the control keeps it: within its range, snapped to its steps.
  virtual float Constrain(float v) const = 0;
  virtual void SetFromPointer(Vector2 position, Vector2 screen) = 0;
  float value_ = 0;

 private:
  void Set(float v, bool notify);
  std::vector<std::function<void(float)>> listeners_;
};

// The fraction 0 .. 1 of `rect` that `position` lies at along a direction: 0 at the start
// edge, 1 at the end edge; `inset` pixels are left out at each end.
float FractionAlong(const Rect& rect, Vector2 position, int direction, float inset);

}  // namespace platform
