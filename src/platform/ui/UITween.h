// A tween configured on a UI object: it moves, scales or fades the object from `from` to
// `to` over `duration` seconds after `delay` seconds, along an easing curve, once, looping
// or back and forth. Play runs it forwards, PlayReverse from `to` back to `from`; either
// puts the object at its start value at once (so a panel that slides in does not flash at
// its resting place during the delay) and restarts a tween that is running.
//
//   position  the RectLayout's anchoredPosition (x, y in reference pixels), or the local
//             position (world units) of an object without a RectLayout;
//   scale     the local scale;
//   alpha     the alpha of every graphic on the object and below it (`fromAlpha`, `toAlpha`).
//
// Time is scaled game time unless `unscaledTime` is set (then it also runs while the game is
// paused). A tween advances only while it is enabled on an active object. When it ends
// (a looping tween ends after `loopCount` rounds; 0 loops for ever) it calls `onComplete`.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/reflect/CallBinding.h"
#include "platform/ui/UIService.h"

namespace platform {

class UITween : public Behaviour, public UIAnimated {
 public:
  // In content these are numbers, as listed.
  enum class Kind { Position = 0, Scale = 1, Alpha = 2 };
  enum class Ease {
    Linear = 0,
    InQuad = 1,
    OutQuad = 2,
    InOutQuad = 3,
    OutBack = 4,
    InOutSine = 5
  };
  enum class Loop { Once = 0, Restart = 1, PingPong = 2 };

  Kind kind = Kind::Position;
  Vector3 from;
  Vector3 to;
  float fromAlpha = 0;
  float toAlpha = 1;
  float duration = 0.5f;  // seconds
  float delay = 0;        // seconds
  Ease ease = Ease::Linear;
  Loop loop = Loop::Once;
  int loopCount = 0;  // rounds of a looping tween (there and back is one round); 0 for ever
  bool playOnEnable = false;
  bool unscaledTime = false;
  std::vector<CallBinding> onComplete;

  void Play();
  void PlayReverse();
  // Stops where it is.
  void Stop();
  bool isPlaying() const { return playing_; }

  // The curve: 0 at 0 and 1 at 1 (OutBack overshoots on the way).
  static float Evaluate(Ease ease, float t);

  void OnEnable() override;
  void UITick(float scaledDt, float unscaledDt) override;

 private:
  void Begin(bool reverse);
  // Puts the object at fraction `u` (0 .. 1 before easing) of the way.
  void Apply(float u);
  void Finish(float u);

  bool playing_ = false;
  bool reverse_ = false;
  double elapsed_ =
      0;  // seconds since Play, the delay included (double: no drift over a long loop)
};

}  // namespace platform
