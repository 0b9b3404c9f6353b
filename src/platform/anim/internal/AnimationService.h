// The animation step of the frame loop: after Update, routines and delayed calls, every
// enabled Animator and legacy Animation advances by the frame's scaled time. Components join
// when they are enabled and leave when they are disabled or destroyed.
#pragma once

#include <vector>

#include "platform/core/World.h"

namespace platform {

class Animator;
class Animation;

class AnimationService : public Service {
 public:
  explicit AnimationService(World& /*world*/) {}

  void Add(Animator* a);
  void Remove(Animator* a);
  void Add(Animation* a);
  void Remove(Animation* a);

  void AfterUpdate(float dt) override;

 private:
  // Removed entries are nulled while a step runs (a state's message may disable another
  // animator) and compacted after it.
  std::vector<Animator*> animators_;
  std::vector<Animation*> animations_;
  bool stepping_ = false;
};

}  // namespace platform
