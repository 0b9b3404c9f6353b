// The root of a screen-space UI: everything below a canvas is laid out against the screen
// and drawn over the 3D view. Positions and sizes under a canvas are in reference pixels of
// `referenceResolution`; the canvas scales them to the real screen by blending the width
// and height ratios in log space, like a scale-with-screen-size canvas scaler: with
// `matchWidthOrHeight` 0 only the width counts, with 1 only the height, with 0.5 both
// equally (a 2560 x 720 screen at reference 1280 x 720 scales by sqrt(2)).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Canvas : public Behaviour {
 public:
  Vector2 referenceResolution{1280, 720};  // pixels
  float matchWidthOrHeight = 0.5f;         // 0 width .. 1 height
  // Off: reference pixels are screen pixels times `scaleFactor`, whatever the screen.
  bool scaleWithScreenSize = true;
  float scaleFactor = 1;
  // Canvases draw (and take the pointer) in this order, the highest on top; equal orders
  // keep the order of their objects in the world.
  int sortingOrder = 0;
  // On a canvas inside another one: its part of the UI (laid out and scaled as part of the
  // outer canvas) is drawn as a layer of its own, at its own `sortingOrder`, instead of in
  // its place in the outer canvas. Off, or on a top canvas, it changes nothing.
  bool overrideSorting = false;

  // The layers above the game's own UI, bottom to top: banner ads, then modal dialogs
  // (their full-screen dim covers the banner and everything else drawn below it), then a
  // full-screen ad card; the scene fader's cover (SceneFader::kSortingOrder) stays on top.
  static constexpr int kBannerAdOrder = 30000;
  static constexpr int kModalOrder = 30100;
  static constexpr int kFullScreenAdOrder = 30200;

  // Screen pixels per reference pixel on a screen of `screenSize` pixels. A reference or
  // screen size that is not positive gives 1.
  float ScaleFor(Vector2 screenSize) const;

  // The nearest canvas at or above `go`, or null when the object is not part of a UI.
  static Canvas* Of(const GameObject* go);
  // The top canvas of `go` (a canvas under another canvas belongs to the outer one).
  static Canvas* RootOf(const GameObject* go);

  // A world with a canvas has a UI service, which takes the pointer from the input and keeps
  // the canvas in its draw list from its waking to its destruction.
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace platform
