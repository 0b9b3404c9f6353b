// Keeps an object (a camera) turned towards a target, late in the frame so that it sees where
// the target ended up after this frame's moves. It turns only; it never moves.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace morvak {

class CameraFollow : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> player;  // what to look at; nothing happens without it

  void LateUpdate() override;
};

}  // namespace morvak
