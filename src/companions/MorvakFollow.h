// A companion big cat that walks after a target (the escort's mate after the player): its
// navigation agent is re-aimed at the target every frame; path finding and steering are the
// agent's. Its look follows "animState": 1 while it follows, 3 while it stands inside a
// "Stop" volume. Inside one the agent is also held where it is (its path and destination are
// kept, so it walks on as soon as it leaves): a companion that shows standing stands.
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
  void Hold(bool stopped);

  int stops_ = 0;  // "Stop" volumes it is inside now
};

}  // namespace morvak
