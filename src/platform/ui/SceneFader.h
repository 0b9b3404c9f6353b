// The scene fader: covers the screen in a colour, loads a scene by name, and uncovers the
// new scene. FadeTo makes a fader object of its own that survives the load and removes
// itself once the new scene shows. The fade runs in real time, so it takes the same time
// while the game is paused (time scale 0.001): the cover's alpha rises from 0 to 1 in
// kFadeSeconds / speedMultiplier seconds (1 s at speed 1, 0.5 s at the game's usual speed
// 2), then the load is asked for; once the new scene is active the alpha falls back to 0 at
// the same rate.
//
// One fade at a time: a request while a fade runs is ignored (logged), so a second tap of a
// button during the fade cannot load a different scene. The cover is a full-screen image
// on a canvas above every other, so it also keeps the pointer off the UI while it fades.
// A scene that does not exist is logged by the world, and the cover fades back in on the
// scene that was showing.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/ui/UIService.h"

namespace platform {

class Image;

class SceneFader : public Behaviour, public UIAnimated {
 public:
  static constexpr float kFadeSeconds = 1.0f;  // seconds of real time each way at speed 1
  static constexpr int kSortingOrder = 32767;  // the cover's canvas, above every other

  enum class Phase { Idle, FadingOut, Loading, FadingIn, Done };

  // Starts a fade to `sceneName` in the current world, or ignores the request while one
  // runs. Returns the fader that runs (null without a world). A speed that is not a positive
  // number counts as 1 (logged).
  static SceneFader* FadeTo(const std::string& sceneName, Colour colour, float speedMultiplier);
  // The fader that runs in the current world, or null.
  static SceneFader* Current();

  std::string sceneName;
  Colour fadeColour = Colour::black();
  float speedMultiplier = 1;

  // The cover's opacity, 0 .. 1.
  float alpha() const { return alpha_; }
  Phase phase() const { return phase_; }
  bool isFading() const { return phase_ != Phase::Idle && phase_ != Phase::Done; }

  // Starts fading out to `sceneName` (FadeTo calls it on a fader it made).
  void Begin();
  void UITick(float scaledDt, float unscaledDt) override;

 private:
  void ShowCover();

  float alpha_ = 0;
  double phaseSeconds_ = 0;  // real time since the current phase began
  Phase phase_ = Phase::Idle;
  std::shared_ptr<AsyncOperation> load_;
  Ref<Image> cover_;
};

}  // namespace platform
