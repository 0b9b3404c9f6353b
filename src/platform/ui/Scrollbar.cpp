// Scroll bars.
#include "platform/ui/Scrollbar.h"

#include <cmath>

#include "platform/reflect/Registry.h"
#include "platform/ui/RectLayout.h"

namespace platform {

float Scrollbar::Constrain(float v) const {
  // NaN becomes 0 before the clamp, since every ordered comparison with NaN is false.
  if (std::isnan(v)) v = 0;
  v = Mathf::Clamp01(v);
  // N steps have N - 1 gaps between them: with 5 steps, 0.6 becomes round(2.4) / 4 = 0.5. Testing
  // for more than 1 also keeps a single step from dividing by zero.
  if (numberOfSteps > 1)
    v = std::round(v * static_cast<float>(numberOfSteps - 1)) /
        static_cast<float>(numberOfSteps - 1);
  return v;
}

void Scrollbar::SetFromPointer(Vector2 position, Vector2 screen) {
  const Rect r = RectLayout::ScreenRectOf(gameObject(), screen);
  const int dir = static_cast<int>(direction);
  const float length = dir < 2 ? r.width : r.height;
  // A bar 200 pixels long with size 0.2 has a 40 pixel handle, so its centre has 160 pixels to
  // travel.
  const float handle = length * Mathf::Clamp01(std::isnan(size) ? 0.0f : size);
  // The handle's centre travels between half a handle from either end.
  SetValue(FractionAlong(r, position, dir, handle * 0.5f));
}

namespace {
const bool kRegistered = RegisterClass<Scrollbar>("Scrollbar", [](ClassBuilder<Scrollbar>& c) {
  c.Base<ValueControl>();
  c.Field("size", &Scrollbar::size);
  c.Field("numberOfSteps", &Scrollbar::numberOfSteps);
  c.Property("value", &Scrollbar::value, &Scrollbar::SetValueWithoutNotify);
});
}  // namespace

}  // namespace platform
