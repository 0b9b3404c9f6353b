// Inside the renderer only: when the minimap's cached top-down picture must be drawn again.
//
// The map's ground and props change little from one frame to the next, and drawing them
// costs a software renderer more than the rest of the HUD together, so the renderer
// keeps the picture in a texture and shows that. It draws it again only when the view moved
// or turned by a pixel of the map, zoomed or changed size, or when what the map draws changed
// (a prop appeared, moved or went, the ground changed, the light turned: the renderer sums
// that up in `contents`). The icons are drawn live over it every frame, so what moves on
// the map never lags, and a still map costs no offscreen drawing at all.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Math.h"

namespace platform {

// What the minimap's camera sees: where it hangs (world units), which world direction is up
// on the map, its height above the target (world units), its field of view (degrees) and
// the map's size on the screen (pixels).
struct MinimapView {
  Vector3 position;
  Vector3 up;
  float cameraHeight = 0;
  float fieldOfView = 0;
  int widthPx = 0, heightPx = 0;
  std::uint64_t contents = 0;  // a fingerprint of the ground, the props and the light
};

class MinimapCachePolicy {
 public:
  // True when the cached picture does not stand for `view` this frame.
  bool NeedsRefresh(const MinimapView& view) const {
    if (!valid_ || view.contents != shown_.contents) return true;
    if (view.widthPx != shown_.widthPx || view.heightPx != shown_.heightPx) return true;
    if (view.cameraHeight != shown_.cameraHeight || view.fieldOfView != shown_.fieldOfView)
      return true;
    // One pixel of the map in world units at the ground under the camera.
    const float extent = view.cameraHeight * std::tan(view.fieldOfView * 0.5f * Mathf::Deg2Rad);
    const float pixel = 2 * extent / static_cast<float>(std::max(view.widthPx, 1));
    Vector3 moved = view.position - shown_.position;
    if (moved.magnitude() > pixel) return true;
    // A turn that moves the map's corner by a pixel.
    const float turned = (view.up - shown_.up).magnitude();  // about the angle, radians
    return turned * extent * 1.4143f > pixel;
  }
  // The picture was drawn for `view` this frame.
  void Refreshed(const MinimapView& view) {
    shown_ = view;
    valid_ = true;
  }
  void Invalidate() { valid_ = false; }

 private:
  MinimapView shown_;
  bool valid_ = false;
};

}  // namespace platform
