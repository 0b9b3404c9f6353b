// The shine effect: a band of light that sweeps across a graphic (a level button of the
// menu), `duration` seconds a sweep with `interval` seconds of rest between sweeps. The
// renderer reads where the band is (`location`, 0 as it enters at the start edge, 1 as it
// leaves at the far edge) and whether a sweep is running. Enable starts the sweeps from the
// start edge, Disable stops them (they are the component's enabled flag).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UIService.h"

namespace platform {

class UIShine : public Behaviour, public UIAnimated {
 public:
  float duration = 1;   // seconds per sweep
  float interval = 2;   // seconds of rest after each sweep
  float width = 0.25f;  // the band's width as a fraction of the graphic's width
  float angle = 20;     // degrees the band leans from the vertical
  Colour colour{1, 1, 1, 0.5f};
  bool unscaledTime = false;

  void Enable();
  void Disable();
  // Enabled on an active object.
  bool isShining() const { return isActiveAndEnabled(); }
  // 0 .. 1 along the current sweep; 0 while resting.
  float location() const { return sweeping_ ? location_ : 0.0f; }
  // A sweep is crossing the graphic now (not resting between sweeps).
  bool sweeping() const { return isShining() && sweeping_; }

  void OnEnable() override;
  void UITick(float scaledDt, float unscaledDt) override;

 private:
  float elapsed_ = 0;
  float location_ = 0;
  bool sweeping_ = true;
};

}  // namespace platform
