/*
 * Turns an animation state's enter and exit callbacks into one bool message for the object that
 * owns the animator; both callbacks share a single helper.
 */
#include "player/StateBehavior.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/reflect/Registry.h"

namespace morvak {

namespace {

void Tell(platform::Animator& animator, const std::string& message, bool on) {
  // An empty name means the state has no receiver, so nothing is sent.
  if (message.empty()) return;
  if (platform::GameObject* owner = animator.gameObject()) owner->SendMessage(message, on);
}

}  // namespace

void StateBehavior::OnStateEnter(platform::Animator& animator, int /*stateIndex*/) {
  Tell(animator, State, true);
}

void StateBehavior::OnStateExit(platform::Animator& animator, int /*stateIndex*/) {
  Tell(animator, State, false);
}

namespace {

const bool kRegistered = platform::RegisterClass<StateBehavior>(
    "StateBehavior",
    [](platform::ClassBuilder<StateBehavior>& c) { c.Field("State", &StateBehavior::State); });

}  // namespace
}  // namespace morvak
