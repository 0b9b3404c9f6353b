// A slider: a value between `minValue` and `maxValue`, dragged along the slider's rectangle.
// Setting `value` from code fires `onValueChanged` (with the new value as the event's
// argument) when the value changes, so that whatever is bound to the slider follows it
// however it moved; SetValueWithoutNotify sets it silently. Both keep the value within the
// range. Content sets a start value (SetStartValue): silently, and brought into the range
// when it is read, so that a scene file may give "value" before "maxValue".
#pragma once

#include "platform/ui/ValueControl.h"

namespace platform {

class Slider : public ValueControl {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;  // values are rounded to whole numbers

  void SetStartValue(float v) { value_ = v; }
  // The value as a fraction of the range, 0 .. 1.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

 protected:
  float Constrain(float v) const override;
  // A press jumps the value to the pointer; a drag follows it.
  void SetFromPointer(Vector2 position, Vector2 screen) override;
};

}  // namespace platform
