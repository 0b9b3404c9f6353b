// The action buttons: attack, jump, sleep, sprint and eat.
#include "player/PersonelnputScript.h"

#include "level/MorvakGameManager.h"
#include "platform/locomotion/AnimalLocomotion.h"
#include "platform/reflect/Registry.h"
#include "player/MorvakController.h"

namespace morvak {

void PersonelnputScript::Start() {}
void PersonelnputScript::Update() {}
void PersonelnputScript::Action(std::string) {}
platform::Routine PersonelnputScript::NormalizeAction(std::string) {
  co_return;
}
void PersonelnputScript::AnimalEating(bool) {}
void PersonelnputScript::Sprint(bool) {}
MorvakController* PersonelnputScript::Player() const {
  return nullptr;
}
platform::AnimalLocomotion* PersonelnputScript::Locomotion() const {
  return nullptr;
}

namespace {

const bool kRegistered = platform::RegisterClass<PersonelnputScript>(
    "PersonelnputScript", [](platform::ClassBuilder<PersonelnputScript>& c) {
      using P = PersonelnputScript;
      c.Base<platform::Behaviour>()
          .Field("Attacking", &P::Attacking)
          .Field("Jumping", &P::Jumping)
          .Field("Eating", &P::Eating)
          .Field("Sleeping", &P::Sleeping)
          .Field("JoyStickControls", &P::JoyStickControls)
          .Field("GM", &P::GM)
          .Method("Action", &P::Action)
          .Method("AnimalEating", &P::AnimalEating)
          .Method("Sprint", &P::Sprint);
    });

}  // namespace
}  // namespace morvak
