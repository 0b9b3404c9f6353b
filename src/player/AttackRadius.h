// The reach of the player's attack: a small behaviour on the animal's attack point. An attack
// hurts the one animal tagged "Enemy" within 3 units, or the nearest of several.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace morvak {

class AttackRadius : public platform::Behaviour {
 public:
  // Scratch list of the reach query, emptied after every search; an animal with two
  // colliders stands in it twice.
  std::vector<platform::Ref<platform::GameObject>> collidedObjects;
  int currentEnemyIndex = 0;  // kept from one search to the next

  // Hurts the animal within reach, if any.
  void FindEnemies();
  // Hurts the nearest listed animal closer than 5 units (the earliest of equals); with none
  // that near, the one the previous search chose.
  void CheckNearestEnemy();
};

}  // namespace morvak
