// A free mover on the keyboard, for looking around a scene: W/S forward and back, D/A right
// and left, Q/E up and down, each in the object's own axes. Held keys add up, so opposite
// keys cancel.
#pragma once

#include "platform/core/Component.h"

namespace morvak {

class WASD : public platform::Behaviour {
 public:
  float speed = 5;  // units per second along each held key's axis

  void Update() override;
};

}  // namespace morvak
