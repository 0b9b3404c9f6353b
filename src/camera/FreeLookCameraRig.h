// The free-look camera of the level: a rig that keeps up with the player's animal and orbits
// it as the player drags on the on-screen touch pad ("Touchpad").
//
//   rig (this behaviour)       follows the target's position and turns about the vertical axis
//     pivot                    tilts up and down about its own x axis
//       camera                 sits below the pivot, at its distance behind it
//
// Every frame the touch pad's value, times the look sensitivity from the profile
// ("Sensitivity", read once at wake) and the frame time, turns the rig (heading) and tilts
// the pivot within -m_TiltMin .. m_TiltMax degrees (positive looks down). With
// m_VerticalAutoReturn the tilt is set from the drag of this frame alone, so it springs back
// to level when the finger stops. The heading and tilt are eased in at m_TurnSmoothing per
// second (0 turns at once).
//
// Following runs in the physics step (m_UpdateType PhysicsStep) or late in the frame
// (LateFrame): the rig moves towards its target by the fraction m_MoveSpeed x time step.
//
// The rig needs a camera among its children (the pivot is that camera's parent); without one
// it reports the fault at wake and does not look around, but still follows.
#pragma once

#include "level/PlayerFollower.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class TouchControl;
class Transform;
}  // namespace platform

namespace morvak {

// When the rig follows its target.
enum class CameraUpdateMode {
  PhysicsStep = 0,  // in the physics step, with the physics step time
  LateFrame = 1,    // late in every frame, after the other per-frame work, with the frame time
};

class FreeLookCameraRig : public platform::Behaviour, public PlayerFollower {
 public:
  template <class T>
  using Ref = platform::Ref<T>;

  Ref<platform::Transform> m_Target;  // what the rig follows
  CameraUpdateMode m_UpdateType = CameraUpdateMode::PhysicsStep;
  Ref<platform::Transform> cam;       // found at wake: the camera among the rig's children
  Ref<platform::Transform> pivot;     // found at wake: the camera's parent
  float m_MoveSpeed = 10;             // follow rate: fraction of the way per second
  float m_TurnSpeed = 10;             // degrees of turn per unit of look input
  float m_TurnSmoothing = 10;         // easing rate of the turn, per second; 0 turns at once
  float m_TiltMax = 75;               // degrees, looking down
  float m_TiltMin = 45;               // the tilt goes no lower than -m_TiltMin degrees (looking up)
  bool m_LockCursor = false;          // lock and hide the pointer (see Awake)
  bool m_VerticalAutoReturn = false;  // the tilt springs back when the drag stops
  float m_LookAngle = 0;              // current heading, degrees
  float m_TiltAngle = 0;              // current tilt, degrees
  platform::Vector3 m_PivotEulers;    // the pivot's starting rotation, degrees (at wake)
  platform::Quaternion m_PivotTargetRot;      // what the pivot's local rotation turns towards
  platform::Quaternion m_TransformTargetRot;  // what the rig's local rotation turns towards
  float sensitivity = 0;                      // factor on the touch pad, "Sensitivity" at wake

  void SetTarget(platform::Transform* newTransform) override;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  void HandleRotationMovement();
  void FollowTarget(float deltaTime);

  Ref<platform::TouchControl> touchpad_;
};

}  // namespace morvak
