// The chase camera of a level: trails the player's animal `distance` units behind it and
// `height` units above, turning to stay behind its heading at `rotationDamping` per second
// and reaching its height at `heightDamping` per second, always looking at the animal.
// It comes in closer (4.5 units) on three layouts where the animal works near others: Snow
// levels 12, 13 and 17, Jungle levels 5, 15 and 17. Once the level is won (the controller's
// CamUp) it rises 0.05 units a frame until the scene goes.
//
// It places its own object (the camera) late in every frame, after the animal and the
// navigation agents have moved.
//
// Looking around: with `freeLook` set to the level's free-look rig (the camera being the
// rig's camera), dragging the touch pad hands the view to the rig, which starts from the
// chase view and orbits the animal; `lookHold` seconds after the last drag the chase takes
// the view back, easing from where the rig left it. While the chase has the view the rig
// follows in the physics step, before the chase places the camera, so the two never fight
// over it in one frame. After a win the chase keeps the view, so the rise is seen.
//
// Without `target` and `pc` in the scene (the chosen animal is only known at start) they
// are the level manager's chosen animal and its controller.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class TouchControl;
class Transform;
}  // namespace platform

namespace morvak {

class FreeLookCameraRig;
class MorvakController;

class SmoothFollowMorvak : public platform::Behaviour {
 public:
  platform::Ref<platform::Transform> target;  // what the camera trails
  float distance = 10;                        // world units behind the target
  float height = 5;                           // world units above it; grows after a win
  float rotationDamping = 0;                  // per second
  float heightDamping = 0;                    // per second
  platform::Ref<MorvakController> pc;         // whose CamUp raises the camera
  platform::Ref<FreeLookCameraRig> freeLook;  // the rig the touch pad hands the view to
  float lookHold = 2;                         // seconds of game time after the last drag

  void Start() override;
  void LateUpdate() override;

  // True while the chase places the camera (false while the free look has it).
  bool chasing() const { return chasing_; }

 private:
  void Chase();
  void HandOver();
  void TakeBack();

  bool chasing_ = true;
  float currentDistance_ = 10;  // eases to `distance` after the free look; world units
  float lastLook_ = -1e9f;      // game time of the last drag
  int rigUpdateType_ = 1;       // how the rig follows while it has the view (the scene's)
  bool reportedNoPc_ = false;
  platform::Vector3 placedAt_;  // the camera as the chase last placed it
  platform::Quaternion placedRot_;
  float rigLook_ = 0,
        rigTilt_ = 0;  // the rig's heading and tilt, degrees, when the chase last had the view
  platform::Ref<platform::TouchControl> touchpad_;
};

}  // namespace morvak
