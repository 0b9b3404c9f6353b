// A slider: a value between `minValue` and `maxValue`, dragged along the slider's rectangle.
// Like the engine the design was made in, setting `value` from code fires `onValueChanged`
// (with the new value as the event's argument) when the value changes;
// SetValueWithoutNotify sets it silently. Both keep the value within the range. Content sets
// a start value (SetStartValue): silently, and brought into the range when it is read, so
// that a scene file may give "value" before "maxValue".
#pragma once

#include <functional>
#include <vector>

#include "platform/reflect/CallBinding.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Slider : public Selectable {
 public:
  // In content a number: 0 left to right, 1 right to left, 2 bottom to top, 3 top to bottom.
  enum class Direction { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };

  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;  // values are rounded to whole numbers
  Direction direction = Direction::LeftToRight;
  std::vector<CallBinding> onValueChanged;  // called with the value (a float)

  float value() const;
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  void SetStartValue(float v) { value_ = v; }
  // The value as a fraction of the range, 0 .. 1.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void AddListener(std::function<void(float)> listener);
  void RemoveAllListeners();

  // A press jumps the value to the pointer; a drag follows it.
  void OnPointerDown(Vector2 position, Vector2 screen) override;
  void OnDrag(Vector2 position, Vector2 screen) override;

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);
  void SetFromPointer(Vector2 position, Vector2 screen);

  float value_ = 0;
  std::vector<std::function<void(float)>> listeners_;
};

// The fraction 0 .. 1 of `rect` that `position` lies at along a direction (shared by the
// slider and the scroll bar): 0 at the start edge, 1 at the end edge; `inset` pixels are
// left out at each end.
float FractionAlong(const Rect& rect, Vector2 position, int direction, float inset);

}  // namespace platform
