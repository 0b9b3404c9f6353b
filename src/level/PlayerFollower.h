// What follows the player's animal and is told which one it is: the level manager points the
// player camera's rig (FreeLookCameraRig in src/camera) at the chosen animal when it puts the
// animal in place.
#pragma once

namespace platform {
class Transform;
}

namespace morvak {

class PlayerFollower {
 public:
  virtual ~PlayerFollower() = default;
  virtual void SetTarget(platform::Transform* newTransform) = 0;
};

}  // namespace morvak
