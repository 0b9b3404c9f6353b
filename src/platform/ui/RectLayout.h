// Where a UI object sits inside its parent's rectangle: anchors as fractions of the parent
// (0,0 bottom-left, 1,1 top-right), a pivot as a fraction of the object's own rectangle, and
// an offset and a size in reference pixels of the canvas. With both anchors at one point the
// object has a fixed size (`sizeDelta`) placed `anchoredPosition` away from that point; with
// the anchors apart it stretches with its parent and `sizeDelta` is added to the stretched
// size (so 0, 0 fills the anchored area exactly).
//
// An object under a canvas without a RectLayout fills its parent. The transform's local
// scale scales an object's rectangle about its pivot, and everything under it with it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Rect.h"

namespace platform {

class RectLayout : public Behaviour {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition;     // reference pixels, from the anchors' pivot point
  Vector2 sizeDelta{100, 100};  // reference pixels

  // The object's rectangle on a screen of `screenSize` pixels, through all its parents.
  Rect ScreenRect(Vector2 screenSize) const;

  // The same for any object: a root canvas fills the screen, an object without a
  // RectLayout fills its parent, an object outside any canvas fills the screen.
  static Rect ScreenRectOf(const GameObject* go, Vector2 screenSize);

  // A laid-out rectangle and the screen pixels that one reference pixel takes inside it
  // (the canvas scale times the local scales above). Walking a canvas top-down, each child
  // is placed in its parent's placement without walking the parents again.
  struct Placement {
    Rect rect;
    Vector2 scale{1, 1};
  };
  static Placement PlaceIn(const GameObject* go, const Placement& parent);
};

}  // namespace platform
