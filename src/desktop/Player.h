// A keyboard mover for test and showcase scenes: the input axis "Vertical" walks the object
// along its own forward axis and "Horizontal" turns it about its own up axis.
#pragma once

#include "platform/core/Component.h"

namespace morvak {

class Player : public platform::Behaviour {
 public:
  float moveSpeed = 20;      // units per second at full axis
  float rotationSpeed = 30;  // degrees per second at full axis

  void Update() override;
};

}  // namespace morvak
