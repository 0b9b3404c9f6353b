// The race rival: a big cat that runs over the navigation mesh to the race's finish line and
// decides the race through the store's "Winner" ("" while the race is open, "Player" or
// "Racer" once decided; the player's own arrival is handled by MorvakController).
//
// At scene start it opens the race ("Winner" := ""), sends its agent to FinishLine once and
// shows "animState" 1. Entering a volume tagged "FinishLine" re-tags it "Change" (it fires
// once, for whoever comes first) and shows "animState" 3; then either the player has won
// already ("you win" is logged, nothing more) or the rival wins: "Winner" := "Racer", saved,
// and DelayLoad 2 s later ends the level as lost ("Level" was not raised).
//
// A rival reaching its own finish line after another took it halts there and does nothing more.
//
// Dead heats. When the player and a rival (or two rivals) enter one finish line in the same
// physics step, the contact told first would otherwise win, and that order is only the order
// the objects were made in. Instead the racer farther across the line takes it: farther along
// the line object's forward axis (+z of its rotation, which content points along the course),
// the player winning an exact tie. Every racer's handler asks SomeoneAhead first and, when
// another racer is ahead, leaves the line untouched: that racer's own entry, told later in
// the same step, takes it. Should it not (the line is still untaken at the next physics step),
// the rival that gave way takes the line after all.
//
// A rival without a navigation agent or a FinishLine says so once and stands still.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Animator;
class Collider;
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace platform

namespace morvak {

class MorvakGameManager;

class ContestScript : public platform::Behaviour {
 public:
  platform::Ref<platform::NavMeshAgent> agent;    // code: the agent on its own object
  platform::Ref<platform::Transform> FinishLine;  // the race's finish
  platform::Ref<platform::Animator> anim;         // receives "animState"
  platform::Ref<MorvakGameManager> GM;            // the level manager, for ReLoadScene

  void Start() override;
  void FixedUpdate() override;
  void OnTriggerEnter(platform::Collider* other) override;

  // The level end 2 s after the rival's win.
  void DelayLoad();

  // `racer` (the player's animal or a rival) has just entered the finish line `line`: true
  // when another racer touches the line now and is farther across it, so that the line is
  // theirs. Only sphere-shaped lines are judged (as finish lines are made); for other shapes
  // the first told keeps the line.
  static bool SomeoneAhead(const platform::Collider& line, const platform::GameObject& racer);

 private:
  void Cross(platform::Collider* line);
  void SetState(int state);

  platform::Ref<platform::Collider> gaveWay_;  // a line left to a racer ahead in the same step
};

}  // namespace morvak
