// Advancing the animators and legacy animations once a frame.
#include "platform/anim/internal/AnimationService.h"

#include <algorithm>

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"

namespace platform {
namespace {

template <class T>
void AddTo(std::vector<T*>& v, T* a) {
  if (std::find(v.begin(), v.end(), a) == v.end()) v.push_back(a);
}
template <class T>
void RemoveFrom(std::vector<T*>& v, T* a, bool stepping) {
  if (stepping) {
    std::replace(v.begin(), v.end(), a, static_cast<T*>(nullptr));
  } else {
    v.erase(std::remove(v.begin(), v.end(), a), v.end());
  }
}

}  // namespace

void AnimationService::Add(Animator* a) {
  AddTo(animators_, a);
}
void AnimationService::Remove(Animator* a) {
  RemoveFrom(animators_, a, stepping_);
}
void AnimationService::Add(Animation* a) {
  AddTo(animations_, a);
}
void AnimationService::Remove(Animation* a) {
  RemoveFrom(animations_, a, stepping_);
}

void AnimationService::AfterUpdate(float dt) {
  stepping_ = true;
  // Index loops: a message sent from a state may enable another animator, which joins the
  // end of the list and first advances in the next frame.
  for (size_t i = 0, n = animators_.size(); i < n; ++i)
    if (Animator* a = animators_[i]) a->Advance(dt);
  for (size_t i = 0, n = animations_.size(); i < n; ++i)
    if (Animation* a = animations_[i]) a->Advance(dt);
  stepping_ = false;
  animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
  animations_.erase(std::remove(animations_.begin(), animations_.end(), nullptr),
                    animations_.end());
}

}  // namespace platform
