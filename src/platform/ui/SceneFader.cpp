// The scene fader.
#include "platform/ui/SceneFader.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace platform {

SceneFader* SceneFader::Current() {
  World* w = World::Current();
  if (!w) return nullptr;
  for (SceneFader* f : w->FindObjectsOfType<SceneFader>())
    if (f->isFading()) return f;
  return nullptr;
}

SceneFader* SceneFader::FadeTo(const std::string& sceneName, Colour colour, float speedMultiplier) {
  World* w = World::Current();
  if (!w) return nullptr;
  if (SceneFader* running = Current()) {
    Debug::Log("fade to " + sceneName + " ignored: the fade to " + running->sceneName +
               " is still running");
    return running;
  }
  if (!(std::isfinite(speedMultiplier) && speedMultiplier > 0)) {
    Debug::LogWarning("fade to " + sceneName + ": speed " + FormatFloat(speedMultiplier) +
                      " is not a positive number; fading at speed 1");
    speedMultiplier = 1;
  }
  GameObject* go = w->CreateGameObject("SceneFader");
  auto* fader = go->AddComponent<SceneFader>();
  fader->sceneName = sceneName;
  fader->fadeColour = colour;
  fader->speedMultiplier = speedMultiplier;
  fader->Begin();
  return fader;
}

void SceneFader::Begin() {
  if (isFading()) return;
  if (!(std::isfinite(speedMultiplier) && speedMultiplier > 0)) speedMultiplier = 1;
  // It has to live through the load to uncover the new scene.
  if (!transform()->parent()) world()->DontDestroyOnLoad(gameObject());
  alpha_ = 0;
  phaseSeconds_ = 0;
  phase_ = Phase::FadingOut;
  load_.reset();
  if (!cover_) {
    auto* canvas = gameObject()->GetComponent<Canvas>();
    if (!canvas) canvas = gameObject()->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    GameObject* cover = world()->CreateGameObject("Cover", transform());
    cover_ = cover->AddComponent<Image>();
  }
  ShowCover();
  world()->GetService<UIService>().Track(this, this);
}

void SceneFader::ShowCover() {
  if (Image* img = cover_.get())
    img->colour = {fadeColour.r, fadeColour.g, fadeColour.b, fadeColour.a * alpha_};
}

void SceneFader::UITick(float /*scaledDt*/, float unscaledDt) {
  // The phase's time is summed in double, so that 60 frames of 1/60 s make a full second.
  phaseSeconds_ += unscaledDt;
  const float progress =
      static_cast<float>(std::min(1.0, phaseSeconds_ * speedMultiplier / kFadeSeconds));
  switch (phase_) {
    case Phase::Idle:
    case Phase::Done:
      return;
    case Phase::FadingOut:
      alpha_ = progress;
      if (progress >= 1) {
        load_ = world()->LoadSceneAsync(sceneName);
        phaseSeconds_ = 0;
        // An unknown scene is refused at once: the cover lifts off the current scene.
        phase_ = load_->isDone ? Phase::FadingIn : Phase::Loading;
      }
      break;
    case Phase::Loading:
      // The switch happens at the end of a frame; the new scene shows from the next one,
      // and the cover starts to lift in that frame.
      if (!load_->isDone) {
        phaseSeconds_ = 0;
        break;
      }
      phase_ = Phase::FadingIn;
      [[fallthrough]];
    case Phase::FadingIn:
      alpha_ = 1 - progress;
      if (progress >= 1) {
        phase_ = Phase::Done;
        world()->Destroy(gameObject());
      }
      break;
  }
  ShowCover();
}

namespace {
const bool kRegistered = RegisterClass<SceneFader>("SceneFader", [](ClassBuilder<SceneFader>& c) {
  c.Base<Behaviour>();
  c.Field("sceneName", &SceneFader::sceneName);
  c.Field("fadeColour", &SceneFader::fadeColour);
  c.Field("speedMultiplier", &SceneFader::speedMultiplier);
  c.Method("Begin", &SceneFader::Begin);
});
}  // namespace

}  // namespace platform
