// A partner big cat that walks over the navigation mesh to `target`, when something gives it
// one; nothing in the game does yet, so a partner placed in a level stands where it is.
// SetTarget chooses how close it comes: index 2 stops it 2 units short, index 1 5 units
// short; other indices leave the stopping distance as it is.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class NavMeshAgent;
class Transform;
}  // namespace platform

namespace morvak {

class PartnersScript : public platform::Behaviour {
 public:
  platform::Ref<platform::NavMeshAgent> agent;  // code: the agent on its own object
  platform::Ref<platform::Transform> target;    // where it walks; empty unless assigned

  void Start() override;
  void Update() override;

  void SetTarget(int TargetIndex);
};

}  // namespace morvak
