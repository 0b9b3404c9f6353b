// The action buttons of the level HUD: attack, jump, sleep, sprint and eat. It sits on the
// level manager's object and drives the locomotion controller of the current player animal.
// One busy flag per action keeps a button from acting again while its action plays; an
// attack and a jump are released by the routine NormalizeAction (input after 0.1 s, flag
// after 1.2 s of game time). While any flag is set, or the animal is dead, Action does
// nothing. An attack resolves its hit at once through the AttackRadius on the animal's
// attack point.
//
// How sleep ends is ours to say: the animal lies still (the locomotion's action with id
// kSleepActionId) for kSleepTime seconds, then the sleep is over and the buttons act again.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class AnimalLocomotion;
}

namespace morvak {

class MorvakController;
class MorvakGameManager;

class PersonelnputScript : public platform::Behaviour {
 public:
  template <class T>
  using Ref = platform::Ref<T>;

  bool Attacking = false;                      // an attack plays (1.2 s)
  bool Jumping = false;                        // a jump plays (1.2 s)
  bool Eating = false;                         // the eating pose is on; set only by AnimalEating
  bool Sleeping = false;                       // set by the sleep action
  Ref<platform::GameObject> JoyStickControls;  // carries the on-screen joystick
  Ref<MorvakGameManager> GM;                   // code: the manager on this object

  static constexpr int kEatActionId = 2;    // the locomotion's action id of eating
  static constexpr int kSleepActionId = 3;  // ... and of sleeping
  static constexpr float kSleepTime = 3;    // seconds of game time asleep

  void Start() override;

  // "Attack", "Jump" or "Sleep" (exact); anything else only starts a routine that ends.
  void Action(std::string Type);
  // Releases the action started by Action.
  platform::Routine NormalizeAction(std::string ActionType);
  // The eating pose on or off (action id 2, the joystick locked while on).
  void AnimalEating(bool Status);
  void Sprint(bool status);

  // The current player's parts, or null when the scene lacks them (the fault logged).
  MorvakController* Player() const;
  platform::AnimalLocomotion* Locomotion() const;
};

}  // namespace morvak
