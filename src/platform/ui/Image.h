// A picture on the canvas: a sprite (or, without one, a plain rectangle) tinted by `colour`.
// A filled image shows only `fillAmount` of itself, the HUD's health and stamina bars.
#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace platform {

class Image : public Graphic {
 public:
  // In content these are numbers: "imageType" (the field `type`) 0 simple, 1 filled;
  // fillMethod 0 horizontal, 1 vertical, 2 radial (a full turn).
  enum class Type { Simple = 0, Filled = 1 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

  Sprite* sprite = nullptr;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Where the fill starts: for horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial
  // 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;  // radial fills only
  bool preserveAspect = false;

  // 0 .. 1; setting clamps (a value that is not a number reads as 0).
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

 private:
  float fillAmount_ = 1;
};

}  // namespace platform
