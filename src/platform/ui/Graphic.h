// Something a canvas draws: the base of images and text labels. A graphic takes the pointer
// when `raycastTarget` is set and it is enabled on an active object under an enabled canvas;
// the top-most such graphic under the pointer receives it, even when fully transparent (a
// clear panel blocks the buttons behind it, as designed scenes expect).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace platform {

class Canvas;

class Graphic : public Behaviour {
 public:
  Colour colour = Colour::white();
  bool raycastTarget = true;

  // The graphic's rectangle on a screen of `screenSize` pixels.
  Rect ScreenRect(Vector2 screenSize) const;
  Canvas* canvas() const;

 protected:
  Graphic() = default;
};

}  // namespace platform
