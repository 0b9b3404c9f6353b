// A companion big cat that walks after a target (the escort's mate after the player): its
// navigation agent is re-aimed at the target every frame; path finding and steering are the
// agent's. Its look follows "animState": 1 while it follows, 3 while it is inside a "Stop"
// volume. A volume changes only the look: the agent keeps its destination and goes on, so a
// companion can always walk out of a volume again.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Animator;
class Collider;
class NavMeshAgent;
class Transform;
}  // namespace platform

namespace morvak {

class MorvakFollow : public platform::Behaviour {
 public:
  platform::Ref<platform::NavMeshAgent> agent;  // code: the agent on its own object
  platform::Ref<platform::Transform> Target;    // what it follows
  platform::Ref<platform::Animator> anim;       // receives "animState"

  void Start() override;
  void Update() override;
  void OnTriggerEnter(platform::Collider* other) override;
  void OnTriggerExit(platform::Collider* other) override;

 private:
  void SetState(int state);

  int stops_ = 0;  // "Stop" volumes it is inside now
};

}  // namespace morvak
