// A scroll bar: `value` 0 .. 1 is where the handle sits along the bar, `size` 0 .. 1 how much
// of the bar the handle covers. A press puts the handle's centre under the pointer and a
// drag moves it with the pointer. Setting `value` from code fires `onValueChanged` (with the
// value) when it changes; SetValueWithoutNotify and content set it silently.
#pragma once

#include "platform/ui/ValueControl.h"

namespace platform {

class Scrollbar : public ValueControl {
 public:
  float size = 0.2f;      // 0 .. 1 (clamped where it is used)
  int numberOfSteps = 0;  // 2 or more: the value snaps to that many evenly spaced steps

 protected:
  float Constrain(float v) const override;
  void SetFromPointer(Vector2 position, Vector2 screen) override;
};

}  // namespace platform
