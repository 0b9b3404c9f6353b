// A scroll bar: `value` 0 .. 1 is where the handle sits along the bar, `size` 0 .. 1 how much
// of the bar the handle covers. A press puts the handle's centre under the pointer and a
// drag moves it with the pointer. Setting `value` from code fires `onValueChanged` (with the
// value) when it changes; SetValueWithoutNotify and content set it silently.
#pragma once

#include <functional>
#include <vector>

#include "platform/reflect/CallBinding.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Scrollbar : public Selectable {
 public:
  // In content a number: 0 left to right, 1 right to left, 2 bottom to top, 3 top to bottom.
  enum class Direction { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };

  float size = 0.2f;      // 0 .. 1 (clamped where it is used)
  int numberOfSteps = 0;  // 2 or more: the value snaps to that many evenly spaced steps
  Direction direction = Direction::LeftToRight;
  std::vector<CallBinding> onValueChanged;  // called with the value (a float)

  float value() const;
  void SetValue(float v);
  void SetValueWithoutNotify(float v);

  void AddListener(std::function<void(float)> listener);
  void RemoveAllListeners();

  void OnPointerDown(Vector2 position, Vector2 screen) override;
  void OnDrag(Vector2 position, Vector2 screen) override;

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);
  void SetFromPointer(Vector2 position, Vector2 screen);

  float value_ = 0;
  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace platform
