// The minimap.
#include "platform/ui/Minimap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/MinimapBorder.h"
#include "platform/ui/MinimapIcon.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UIService.h"

namespace platform {

// Takes the two bounds in either order, so minHeight 200 with maxHeight 20 still clamps to 20 ..
// 200.
float Minimap::Clamped(float h) const {
  const float lo = std::min(minHeight, maxHeight), hi = std::max(minHeight, maxHeight);
  return Mathf::Clamp(h, lo, hi);
}

void Minimap::Awake() {
  // The fallback must itself be finite, because it stands in for a stored height that cannot be
  // used.
  const float fallback = std::isfinite(defaultHeight) ? defaultHeight : 60.0f;
  // A stored height that is not a number is the default, with a warning; any other is
  // clamped to the minimap's bounds.
  const float h = PlayerPrefs::GetFloatIn(kHeightKey, -std::numeric_limits<float>::max(),
                                          std::numeric_limits<float>::max(), fallback, fallback);
  // Set directly and not through SetHeight, so waking never writes to the store.
  height_ = Clamped(h);
  world()->GetService<UIService>().AddMinimap(this);
}

void Minimap::OnDestroy() {
  if (auto* ui = world()->FindService<UIService>()) ui->RemoveMinimap(this);
}

void Minimap::SetHeight(float h) {
  // Tested before clamping, so a value that is not a number never reaches the store and an
  // infinite one does not jump to a bound. ZoomIn and ZoomOut come through here too.
  if (!std::isfinite(h)) return;
  height_ = Clamped(h);
  PlayerPrefs::SetFloat(kHeightKey, height_);
}

float Minimap::viewExtent() const {
  // Kept below 180 degrees because the tangent of the half angle grows without limit towards 90.
  // At height 60 and 60 degrees the extent is 60 * tan(30), about 34.6 world units.
  const float fov = Mathf::Clamp(fieldOfView, 1.0f, 179.0f);
  return height_ * std::tan(fov * 0.5f * Mathf::Deg2Rad);
}

Vector3 Minimap::cameraPosition() const {
  const GameObject* t = target.get();
  const Vector3 centre = t ? t->transform()->position() : Vector3{};
  return centre + Vector3::up() * height_;
}

Vector2 Minimap::WorldToMinimap(Vector3 world) const {
  const GameObject* t = target.get();
  Vector3 d = world - (t ? t->transform()->position() : Vector3{});
  if (t && rotateWithTarget) {
    // Turn the offset by the target's heading, so that its forward is up on the map.
    const Vector3 f = t->transform()->forward();
    // Heading from +z towards +x. For a target facing +x, yaw is 90 degrees, so an offset of (1,
    // 0, 0) becomes (0, 0, 1), straight up on the map.
    const float yaw = std::atan2(f.x, f.z);
    const float c = std::cos(yaw), s = std::sin(yaw);
    d = {d.x * c - d.z * s, 0, d.x * s + d.z * c};
  }
  const float extent = viewExtent();
  // Written as a negation so that an extent that is not a number also gives the centre instead of
  // a bad division.
  if (!(extent > 0)) return {};
  return {d.x / extent, d.z / extent};
}

Vector2 Minimap::MinimapToScreen(Vector2 minimap, Vector2 screenSize) const {
  const Rect r = RectLayout::ScreenRectOf(gameObject(), screenSize);
  const Vector2 c = r.center();
  return {c.x + minimap.x * r.width * 0.5f, c.y + minimap.y * r.height * 0.5f};
}

std::vector<Minimap::IconOnScreen> Minimap::IconsOnScreen(Vector2 screenSize, float scale) const {
  const Rect r = RectLayout::ScreenRectOf(gameObject(), screenSize);
  std::vector<IconOnScreen> out;
  std::vector<MinimapBorder::Item> held;
  // For each entry of `held`, its index in `out`, so the spread centres find their way back.
  std::vector<size_t> heldAt;
  for (const IconView& v : Icons()) {
    const float size = v.icon->size * scale;
    const Vector2 p = MinimapToScreen(v.position, screenSize);
    if (v.atBorder) {
      held.push_back({p, size});
      heldAt.push_back(out.size());
    }
    // For a held icon this centre is provisional; the loop after Spread replaces it.
    out.push_back({v.icon, MinimapBorder::Inside(r, p, size), size});
  }
  const std::vector<Vector2> spread = MinimapBorder::Spread(r, held);
  for (size_t k = 0; k < held.size(); ++k)
    out[heldAt[k]].centre = spread[k];
  return out;
}

std::vector<Minimap::IconView> Minimap::Icons() const {
  std::vector<IconView> out;
  const UIService* ui = world()->FindService<UIService>();
  if (!ui) return out;
  for (MinimapIcon* icon : ui->Icons()) {
    Vector2 p = WorldToMinimap(icon->transform()->position());
    // The larger axis decides, as the view is square. At (3, 1.5) `far` is 3, and dividing by it
    // gives (1, 0.5) on the right edge.
    const float far = std::max(std::fabs(p.x), std::fabs(p.y));
    const bool outside = far > 1;
    if (outside && !icon->clampToBorder) continue;
    if (outside) p = p / far;  // onto the square's edge, in the icon's direction
    out.push_back({icon, p, outside});
  }
  return out;
}

namespace {
// The current height is not a field here: content sets defaultHeight, and the store overrides it
// on waking.
const bool kRegistered = RegisterClass<Minimap>("Minimap", [](ClassBuilder<Minimap>& c) {
  c.Base<Behaviour>();
  c.Field("target", &Minimap::target);
  c.Field("defaultHeight", &Minimap::defaultHeight);  // world units
  c.Field("minHeight", &Minimap::minHeight);          // world units
  c.Field("maxHeight", &Minimap::maxHeight);          // world units
  c.Field("zoomStep", &Minimap::zoomStep);            // world units
  c.Field("fieldOfView", &Minimap::fieldOfView);      // degrees
  c.Field("rotateWithTarget", &Minimap::rotateWithTarget);
  c.Field("borderWidth", &Minimap::borderWidth);  // reference pixels
  c.Field("borderColour", &Minimap::borderColour);
  c.Method("ZoomIn", &Minimap::ZoomIn);
  c.Method("ZoomOut", &Minimap::ZoomOut);
  c.Method("SetHeight", &Minimap::SetHeight);
});
}  // namespace

}  // namespace platform
