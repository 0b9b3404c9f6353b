// Removes its object once the player has left it behind: when the object's world z is more
// than `gap` units below the player's. The player is the first object tagged "Player" when
// the scene starts; without one the object stays.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace morvak {

class Destroyer : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> player;  // found at start
  float gap = 15;                              // units behind the player along z

  void Start() override;
  void Update() override;
};

}  // namespace morvak
