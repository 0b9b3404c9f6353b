// UI tweens.
#include "platform/ui/UITween.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectLayout.h"

namespace platform {

// Runs a tween as a clock: Play resets the time and applies the start value, and each tick from
// the UI service turns the elapsed time into a fraction of a round. That fraction passes through
// the easing curve and is then mixed into the position, scale or alpha. The direction matters only
// in the mixing, so time counts the same way in reverse. Ending applies the final value before the
// handlers are called.
float UITween::Evaluate(Ease ease, float t) {
  t = Mathf::Clamp01(t);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      // Two half parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::OutBack: {
      constexpr float s = 1.70158f;  // the usual overshoot, about 10 %
      const float u = t - 1;
      // At t = 0.5, u is -0.5 and the result is already about 1.088; at t = 1, u is 0 and the
      // result is exactly 1.
      return 1 + u * u * ((s + 1) * u + s);
    }
    case Ease::InOutSine:
      return 0.5f * (1 - std::cos(Mathf::PI * t));
  }
  // A value outside the enum is treated as linear.
  return t;
}

void UITween::Play() {
  Begin(false);
}
void UITween::PlayReverse() {
  Begin(true);
}
void UITween::Stop() {
  playing_ = false;
}

void UITween::Begin(bool reverse) {
  reverse_ = reverse;
  elapsed_ = 0;
  playing_ = true;
  Apply(0);
  // Needed when Play comes before the component was ever enabled; a repeated registration is
  // ignored.
  world()->GetService<UIService>().Track(this, this);
}

void UITween::OnEnable() {
  world()->GetService<UIService>().Track(this, this);
  if (playOnEnable) Play();
}

void UITween::Apply(float u) {
  // Reverse uses the same curve from the other end: for 0 to 10 at e = 0.25 it gives 7.5, where
  // forwards gives 2.5.
  const float e = Evaluate(ease, u);
  // Not Lerp: OutBack leaves 0 .. 1 on purpose.
  auto mix = [&](auto a, auto b) { return reverse_ ? b + (a - b) * e : a + (b - a) * e; };
  switch (kind) {
    case Kind::Position: {
      const Vector3 p = mix(from, to);
      if (auto* layout = GetComponent<RectLayout>())
        layout->anchoredPosition = {p.x, p.y};
      else
        transform()->SetLocalPosition(p);
      break;
    }
    case Kind::Scale:
      transform()->SetLocalScale(mix(from, to));
      break;
    case Kind::Alpha: {
      const float a = mix(fromAlpha, toAlpha);
      for (Graphic* g : gameObject()->GetComponentsInChildren<Graphic>(true))
        g->colour.a = a;
      break;
    }
  }
}

void UITween::Finish(float u) {
  Apply(u);
  // Cleared before the calls, so that a handler which plays this tween again leaves it running.
  playing_ = false;
  std::vector<CallBinding> calls = onComplete;  // a handler may change the list
  for (const CallBinding& c : calls)
    c.Invoke();
}

void UITween::UITick(float scaledDt, float unscaledDt) {
  if (!playing_) return;
  elapsed_ += unscaledTime ? unscaledDt : scaledDt;
  if (elapsed_ < delay) return;
  // Rounds of the tween done so far, with the fraction of the current one.
  const float t = duration > 0 ? static_cast<float>((elapsed_ - delay) / duration) : 1.0f;
  // A duration of zero or less gives t = 1, so a single run ends on its first tick past the delay.
  switch (loop) {
    case Loop::Once:
      if (t >= 1)
        Finish(1);
      else
        Apply(t);
      break;
    case Loop::Restart:
      // Tested before the wrap: at t = 3 of 3 rounds the fraction would be 0 and show the start
      // value instead of the end.
      if (loopCount > 0 && t >= static_cast<float>(loopCount))
        Finish(1);
      else
        Apply(t - std::floor(t));
      break;
    case Loop::PingPong: {
      // One round goes there (even legs) and back (odd legs), ending where it started.
      if (loopCount > 0 && t >= 2.0f * static_cast<float>(loopCount)) {
        Finish(0);
        break;
      }
      // t = 2.25 is leg 2, an even one, and applies 0.25; t = 3.25 is leg 3, on the way back, and
      // applies 0.75.
      const float leg = std::floor(t);
      const float f = t - leg;
      Apply(static_cast<long long>(leg) % 2 == 0 ? f : 1 - f);
      break;
    }
  }
}

namespace {
const bool kRegistered = RegisterClass<UITween>("UITween", [](ClassBuilder<UITween>& c) {
  c.Base<Behaviour>();
  c.Field("kind", &UITween::kind).Names({"Position", "Scale", "Alpha"});
  c.Field("from", &UITween::from);
  c.Field("to", &UITween::to);
  c.Field("fromAlpha", &UITween::fromAlpha);
  c.Field("toAlpha", &UITween::toAlpha);
  c.Field("duration", &UITween::duration);  // seconds
  c.Field("delay", &UITween::delay);        // seconds
  c.Field("ease", &UITween::ease)
      .Names({"Linear", "InQuad", "OutQuad", "InOutQuad", "OutBack", "InOutSine"});
  c.Field("loop", &UITween::loop).Names({"Once", "Restart", "PingPong"});
  c.Field("loopCount", &UITween::loopCount);
  c.Field("playOnEnable", &UITween::playOnEnable);
  c.Field("unscaledTime", &UITween::unscaledTime);
  c.Field("onComplete", &UITween::onComplete);
  c.Method("Play", &UITween::Play);
  c.Method("PlayReverse", &UITween::PlayReverse);
  c.Method("Stop", &UITween::Stop);
});
}  // namespace

}  // namespace platform
