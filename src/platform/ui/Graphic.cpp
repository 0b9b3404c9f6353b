// Graphics: their rectangle and whether they are drawn.
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectLayout.h"

namespace platform {

// Worked out from the object's layout on each call and not kept here, so a caller must pass the
// current screen size.
Rect Graphic::ScreenRect(Vector2 screenSize) const {
  return RectLayout::ScreenRectOf(gameObject(), screenSize);
}

// Gives the nearest canvas, which may itself lie under another; Canvas::RootOf finds the
// outermost. Null when there is none above.
Canvas* Graphic::canvas() const {
  return Canvas::Of(gameObject());
}

namespace {
const bool kRegistered = RegisterClass<Graphic>("Graphic", [](ClassBuilder<Graphic>& c) {
  c.Base<Behaviour>();
  c.Field("colour", &Graphic::colour);
  c.Field("raycastTarget", &Graphic::raycastTarget);
});
}  // namespace

}  // namespace platform
