// The player's animal as the level and its animals reach it. The level manager makes the
// chosen one its CurrentPlayer and raises its camera on a won step; an attacking animal steers
// to its attack point and strikes it; a carcass feeds it bite by bite and lets it go when the
// meal ends. MorvakController (src/player) is the one kind; the level and the animals, which
// the player's own code builds on, know it only through this.
#pragma once

#include "platform/core/Component.h"

namespace platform {
class GameObject;
}

namespace morvak {

class PlayerAnimal : public platform::Behaviour {
 public:
  // Where attackers steer and strike: the animal's attack point, or null when unset.
  virtual platform::GameObject* AttackTarget() const = 0;
  // One blow of an attacking animal.
  virtual void OnPlayerHurt() = 0;
  // One bite of a carcass: `val` more health while health is below full (1).
  virtual void Eating(float val) = 0;
  // The meal is over (the carcass eaten up or gone): the eating pose ends...
  virtual void StopEating() = 0;
  // ... and the body moves again as the scene made it.
  virtual void ReleaseBody() = 0;
  // A won step of the level: from now on the follow camera rises.
  virtual void Won() = 0;
};

}  // namespace morvak
