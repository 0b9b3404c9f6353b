// The layout of UI rectangles through the hierarchy.
#include "platform/ui/RectLayout.h"

#include "platform/core/GameObject.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Canvas.h"

namespace platform {
namespace {

// A negative size (a shrinking delta larger than the span, or a mirrored scale) still gives
// a proper rectangle.
Rect Normalised(Rect r) {
  if (r.width < 0) r = {r.x + r.width, r.y, -r.width, r.height};
  if (r.height < 0) r = {r.x, r.y + r.height, r.width, -r.height};
  return r;
}

RectLayout::Placement Place(const GameObject* go, Vector2 screen) {
  const Transform* parent = go->transform()->parent();
  const Canvas* canvas = go->GetComponent<Canvas>();
  const bool rootCanvas = canvas && !(parent && Canvas::Of(parent->gameObject()));
  if (rootCanvas) {
    const float s = canvas->ScaleFor(screen);
    return {Rect{0, 0, screen.x, screen.y}, {s, s}};
  }
  if (!parent || !Canvas::Of(go)) return {Rect{0, 0, screen.x, screen.y}, {1, 1}};
  return RectLayout::PlaceIn(go, Place(parent->gameObject(), screen));
}

}  // namespace

RectLayout::Placement RectLayout::PlaceIn(const GameObject* go, const Placement& outer) {
  const Vector3 local = go->transform()->localScale();
  const Vector2 ownScale{local.x, local.y};
  const Vector2 scale{outer.scale.x * ownScale.x, outer.scale.y * ownScale.y};
  const Rect& p = outer.rect;

  const RectLayout* layout = go->GetComponent<RectLayout>();
  if (!layout) {
    // Fills the parent, scaled about its centre.
    const float w = p.width * ownScale.x, h = p.height * ownScale.y;
    const Vector2 c = p.center();
    return {Normalised(Rect{c.x - w * 0.5f, c.y - h * 0.5f, w, h}), scale};
  }
  const Vector2 aMin{p.x + p.width * layout->anchorMin.x, p.y + p.height * layout->anchorMin.y};
  const Vector2 aMax{p.x + p.width * layout->anchorMax.x, p.y + p.height * layout->anchorMax.y};
  const Vector2 span = aMax - aMin;
  // The size before the object's own scale: the anchored span plus the size delta in the
  // parent's screen pixels per reference pixel.
  Vector2 size{span.x + layout->sizeDelta.x * outer.scale.x,
               span.y + layout->sizeDelta.y * outer.scale.y};
  const Vector2 pivotPoint{
      aMin.x + span.x * layout->pivot.x + layout->anchoredPosition.x * outer.scale.x,
      aMin.y + span.y * layout->pivot.y + layout->anchoredPosition.y * outer.scale.y};
  size = {size.x * ownScale.x, size.y * ownScale.y};
  return {Normalised(Rect{pivotPoint.x - size.x * layout->pivot.x,
                          pivotPoint.y - size.y * layout->pivot.y, size.x, size.y}),
          scale};
}

Rect RectLayout::ScreenRect(Vector2 screenSize) const {
  return ScreenRectOf(gameObject(), screenSize);
}

Rect RectLayout::ScreenRectOf(const GameObject* go, Vector2 screenSize) {
  if (!go) return {};
  return Place(go, screenSize).rect;
}

namespace {
const bool kRegistered = RegisterClass<RectLayout>("RectLayout", [](ClassBuilder<RectLayout>& c) {
  c.Base<Behaviour>();
  c.Field("anchorMin", &RectLayout::anchorMin);
  c.Field("anchorMax", &RectLayout::anchorMax);
  c.Field("pivot", &RectLayout::pivot);
  c.Field("anchoredPosition", &RectLayout::anchoredPosition);  // reference pixels
  c.Field("sizeDelta", &RectLayout::sizeDelta);                // reference pixels
});
}  // namespace

}  // namespace platform
