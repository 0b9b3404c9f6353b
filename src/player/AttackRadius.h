// The reach of the player's attack: a small behaviour on the animal's attack point. An attack
// hurts the one animal tagged "Enemy" within 3 units, or the nearest of several.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace morvak {

// The nearest-animal choice of both the attack and the player's prey scan: among the first
// `measured` entries of `list`, the one nearest to `from` and closer than 5 world units (the
// earliest of equals), each distance written to the log as it is measured; `kept` (an
// earlier search's choice) when none is that near. Entries that are gone are passed over.
int NearestEnemy(platform::Vector3 from,
                 const std::vector<platform::Ref<platform::GameObject>>& list, size_t measured,
                 int kept);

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
