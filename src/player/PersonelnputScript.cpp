// The action buttons: attack, jump, sleep, sprint and eat.
#include "player/PersonelnputScript.h"

#include "audio/Click.h"
#include "core/Names.h"
#include "level/MorvakGameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/TouchControl.h"
#include "platform/locomotion/AnimalLocomotion.h"
#include "platform/reflect/Registry.h"
#include "player/AttackRadius.h"
#include "player/MorvakController.h"

namespace morvak {

using platform::Debug;
using platform::GameObject;
using platform::WaitForSeconds;

namespace {

// The two waits follow one another in NormalizeAction, so an attack or jump blocks the buttons for
// 0.1 + 1.1 = 1.2 s.
constexpr float kInputHold = 0.1f;   // seconds an attack or jump input stays on
constexpr float kActionLock = 1.1f;  // seconds after that until the button acts again

// Action and NormalizeAction both branch on these names. A new action needs a branch in each, or
// its busy flag would never be cleared.
constexpr const char* kAttack = "Attack";
constexpr const char* kJump = "Jump";
constexpr const char* kSleep = "Sleep";

}  // namespace

void PersonelnputScript::Start() {
  GM = GetComponent<MorvakGameManager>();
}

// Looks the animal up through the level manager on every call, so a change of CurrentPlayer is
// followed without any cached pointer here.
MorvakController* PersonelnputScript::Player() const {
  MorvakGameManager* gm = GM.get();
  GameObject* player = gm ? gm->CurrentPlayer.get() : nullptr;
  auto* controller = player ? player->GetComponent<MorvakController>() : nullptr;
  if (!controller)
    Debug::LogError(gameObject()->Path() +
                    "#PersonelnputScript: the level manager's CurrentPlayer has no "
                    "MorvakController");
  return controller;
}

platform::AnimalLocomotion* PersonelnputScript::Locomotion() const {
  MorvakGameManager* gm = GM.get();
  GameObject* player = gm ? gm->CurrentPlayer.get() : nullptr;
  auto* locomotion = player ? player->GetComponent<platform::AnimalLocomotion>() : nullptr;
  if (!locomotion)
    Debug::LogError(gameObject()->Path() +
                    "#PersonelnputScript: the level manager's CurrentPlayer has no "
                    "AnimalLocomotion");
  return locomotion;
}

void PersonelnputScript::Action(std::string Type) {
  // One flag is enough to refuse any new action, so eating, switched on from outside through
  // AnimalEating, blocks these buttons as well.
  if (Attacking || Jumping || Eating || Sleeping) return;
  // The player and its locomotion are found before any busy flag is set. A return after setting
  // one would skip the routine that clears it and leave the buttons locked.
  MorvakController* player = Player();
  if (!player || !player->isalive) return;
  platform::AnimalLocomotion* locomotion = Locomotion();
  if (!locomotion) return;

  if (Type == kAttack) {
    Attacking = true;
    locomotion->attack1 = true;
    const int r = platform::Random::Range(0, 2);  // 0 or 1
    // The random number completes the clip's name: with r = 1 the stem followed by "1" is played.
    PlayEffect(clips::kAttackStem + std::to_string(r));
    // The hit search runs at the press, not at a moment of the animation. Without an AttackRadius
    // the attack still plays out and is released, but hits nothing.
    GameObject* point = player->AttackPoint.get();
    auto* reach = point ? point->GetComponent<AttackRadius>() : nullptr;
    if (reach)
      reach->FindEnemies();
    else
      Debug::LogError(player->gameObject()->Path() +
                      "#MorvakController: AttackPoint is not set or has no AttackRadius");
  } else if (Type == kJump) {
    Jumping = true;
    locomotion->jump = true;
  } else if (Type == kSleep) {
    Sleeping = true;
    locomotion->action = true;
    // The id is also how NormalizeAction recognises, three seconds later, that the action still
    // belongs to the sleep.
    locomotion->actionId = kSleepActionId;
  }
  StartCoroutine(NormalizeAction(Type));
}

// The name is taken by value because the routine outlives the call: its frame keeps this copy
// across the waits, where a reference to Action's argument would dangle.
platform::Routine PersonelnputScript::NormalizeAction(std::string ActionType) {
  if (ActionType == kAttack) {
    co_await WaitForSeconds{kInputHold};
    // The locomotion is fetched again after the wait, as the current player may have changed or
    // gone. Attacking is cleared below whether or not it was found.
    if (platform::AnimalLocomotion* locomotion = Locomotion()) locomotion->attack1 = false;
    co_await WaitForSeconds{kActionLock};
    Attacking = false;
  } else if (ActionType == kJump) {
    co_await WaitForSeconds{kInputHold};
    if (platform::AnimalLocomotion* locomotion = Locomotion()) locomotion->jump = false;
    co_await WaitForSeconds{kActionLock};
    Jumping = false;
  } else if (ActionType == kSleep) {
    co_await WaitForSeconds{kSleepTime};
    // Eating may have taken over the action meanwhile; leave it to eating then.
    platform::AnimalLocomotion* locomotion = Locomotion();
    if (locomotion && locomotion->actionId == kSleepActionId) {
      locomotion->action = false;
      locomotion->actionId = 0;
    }
    // Cleared even when the action id was no longer the sleep's, so the buttons do not stay
    // blocked.
    Sleeping = false;
  }
}

void PersonelnputScript::AnimalEating(bool Status) {
  // Set ahead of the lookups, so ending the eating frees the buttons even if the player cannot be
  // found.
  Eating = Status;
  MorvakGameManager* gm = GM.get();
  GameObject* player = gm ? gm->CurrentPlayer.get() : nullptr;
  if (!player) {
    Debug::LogError(gameObject()->Path() + "#PersonelnputScript: no current player animal");
    return;
  }
  platform::AnimalLocomotion* locomotion = Locomotion();
  if (!locomotion) return;
  locomotion->action = Status;
  if (auto* animator = player->GetComponent<platform::Animator>()) {
    animator->SetBool(anim::kAction, Status);
    animator->SetBool(anim::kEating, Status);
  }
  // Writing the eating id over a sleep's id makes a sleep routine still waiting leave the action
  // alone. 0 is the same idle value that routine restores.
  locomotion->actionId = Status ? kEatActionId : 0;
  GameObject* joy = JoyStickControls.get();
  auto* stick = joy ? joy->GetComponent<platform::TouchControl>() : nullptr;
  if (stick)
    stick->SetEnabled(!Status);
  else
    Debug::LogError(gameObject()->Path() +
                    "#PersonelnputScript: JoyStickControls is not set or has no TouchControl");
}

void PersonelnputScript::Sprint(bool status) {
  // Sprint does not look at the busy flags, so it can be switched during an attack or a jump.
  if (platform::AnimalLocomotion* locomotion = Locomotion()) locomotion->sprint = status;
}

namespace {

// Registration happens as a side effect of initialising this constant; nothing has to call it.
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
