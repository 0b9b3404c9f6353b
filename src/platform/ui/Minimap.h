// The minimap: a square view of the world from a camera straight above `target`, shown in
// the minimap object's rectangle on the HUD, with the icons of every enabled MinimapIcon.
//
// The camera hangs `height` world units above the target and sees `fieldOfView` degrees
// across, so the view reaches height * tan(fieldOfView / 2) world units from the target to
// each edge; zooming moves the camera up or down within minHeight .. maxHeight. The height
// is kept in the preference store under "MinimapCameraHeight" (float): read when the
// minimap wakes (defaultHeight when absent or not a usable number) and written, without a
// save, whenever it changes.
//
// Minimap coordinates run from -1 to 1 across the view: x along the world's +x (right),
// y along the world's +z (up on the map), centred on the target (the world origin without
// one). With `rotateWithTarget` the map turns so that the target's forward points up.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace platform {

class MinimapIcon;

class Minimap : public Behaviour {
 public:
  static constexpr const char* kHeightKey = "MinimapCameraHeight";

  Ref<GameObject> target;
  float defaultHeight = 60;  // world units
  float minHeight = 20;      // world units
  float maxHeight = 200;     // world units
  float zoomStep = 10;       // world units per ZoomIn / ZoomOut
  float fieldOfView = 60;    // degrees
  bool rotateWithTarget = false;
  // A frame drawn round the outside of the map's rectangle, so that the map stands out on any
  // ground; no frame while its width or its colour's alpha is 0.
  float borderWidth = 0;  // reference pixels (the canvas's)
  Colour borderColour{0, 0, 0, 0};

  struct IconView {
    MinimapIcon* icon;
    Vector2 position;  // minimap coordinates, -1 .. 1
    bool atBorder;     // out of view and held at the edge
  };

  void SetTarget(GameObject* newTarget) { target = newTarget; }
  float height() const { return height_; }
  // Clamped to minHeight .. maxHeight and written to the store.
  void SetHeight(float h);
  void ZoomIn() { SetHeight(height_ - zoomStep); }
  void ZoomOut() { SetHeight(height_ + zoomStep); }

  // World units from the view's centre to its edge.
  float viewExtent() const;
  // Where the minimap camera is.
  Vector3 cameraPosition() const;
  Vector2 WorldToMinimap(Vector3 world) const;
  // Minimap coordinates to screen pixels inside the minimap object's rectangle.
  Vector2 MinimapToScreen(Vector2 minimap, Vector2 screenSize) const;
  struct IconOnScreen {
    MinimapIcon* icon;
    Vector2 centre;  // screen pixels
    float size;      // screen pixels across
  };
  // The icons as drawn, `scale` screen pixels to a reference pixel (the canvas's): each
  // wholly inside the minimap's rectangle, those held at the border spread along it so that
  // none covers another (MinimapBorder). In the order of Icons().
  std::vector<IconOnScreen> IconsOnScreen(Vector2 screenSize, float scale) const;
  // The icons in view (and those held at the border), in the order they were enabled.
  std::vector<IconView> Icons() const;

  // The UI service lists the minimap from its waking to its destruction.
  void Awake() override;
  void OnDestroy() override;

 private:
  float Clamped(float h) const;
  float height_ = 60;
};

}  // namespace platform
