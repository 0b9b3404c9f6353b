// The animal locomotion controller: the component on each animal that turns its inputs
// (move, jump, primary attack, sprint, an action with its id, and death) into motion over
// the ground and into its animation parameters.
//
// Every frame (in Update, with the frame time, so motion is smooth at any frame rate while
// the input reader samples the joystick in each physics step):
//   - the move input (h, v), -1..1 each, is read relative to the heading of the camera
//     `cameraTransform` (the object tagged "MainCamera" when left empty; the world's +z
//     when there is none): v goes along the camera's forward over the ground, h along its
//     right. Pulled well back (more than 135 degrees from forward), the stick steers by the
//     camera's heading at that moment until it comes forward of sideways again, turns by
//     more than 15 degrees (steered anew against the view as it is then) or is let go, so
//     a camera that swings round behind the animal does not keep "back" turning with it. The animal
//     turns towards that direction at `turnSpeed` and moves along its own facing, slower while it
//     still faces away (not at all beyond 90 degrees);
//   - its gait and speed: walk below `walkThreshold` of input, run above, sprint while the
//     sprint input is on (world units per second);
//   - a rising jump input while on the ground jumps at `jumpSpeed`, and `gravity` brings it
//     back; the ground is the level's Terrain under the animal, or (with no terrain) the
//     height where the animal last stood;
//   - while the action input is on the animal stands still (eating is an action, id 2).
// Death() stops it for good: later inputs do nothing. The controller moves the transform
// itself, so a rigid body on the animal should be kinematic (it then follows and pushes).
//
// The animation parameters it writes, when the animator on the object or a child has them
// (each only when its value changes, so other writers of the same parameter are not
// overwritten every step):
//   "animState" (int), by this table, first match from the top:
//       4  dead          after Death()
//       8  action        the action input is on ("ActionId" says which; 2 = eat)
//       2  attack        for `attackTime` seconds after the primary-attack input rises
//       7  jump          off the ground
//       6  sprint        moving with the sprint input on
//       1  run           moving at `walkThreshold` of input or more
//       5  walk          moving below it
//       0  idle          otherwise
//     (3 is the game's own "stopped at a way-point"; the controller never writes it.)
//   "Action" (bool), "ActionId" (int), "Speed" (float, world units per second over the
//   ground), "Grounded" (bool).
#pragma once

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Animator;
class Terrain;

class AnimalLocomotion : public Behaviour {
 public:
  // animState values (see the table above).
  static constexpr int kIdle = 0, kRun = 1, kAttack = 2, kRest = 3, kDead = 4, kWalk = 5,
                       kSprint = 6, kJump = 7, kAction = 8;

  // Inputs.
  Vector2 move;  // (h, v), -1..1 each
  bool jump = false;
  bool attack1 = false;  // the primary attack
  bool sprint = false;
  bool action = false;
  int actionId = 0;

  // Settings.
  float walkSpeed = 2;             // world units per second
  float runSpeed = 6;              // world units per second
  float sprintSpeed = 10;          // world units per second
  float walkThreshold = 0.5f;      // input length (0..1) from which the animal runs
  float deadZone = 0.1f;           // input length below which it stands
  float turnSpeed = 360;           // degrees per second
  float jumpSpeed = 6;             // world units per second, upwards at take-off
  float gravity = 20;              // world units per second squared
  float attackTime = 0.6f;         // seconds that "animState" shows an attack
  Ref<Transform> cameraTransform;  // whose heading steers; the main camera when empty

  // The value of "animState" from the last step.
  int animState = kIdle;

  void Death();
  bool isDead() const { return dead_; }
  bool isGrounded() const { return grounded_; }
  // World units per second over the ground in the last step.
  float currentSpeed() const { return speed_; }
  // The direction over the ground that "forward" on the move input means now.
  Vector3 MoveForward() const;

  void Start() override;
  void Update() override;

 private:
  void FindCamera();
  float GroundHeight(Vector3 position);
  int ComputeAnimState(bool moving) const;
  void WriteAnimator();

  bool dead_ = false;
  bool grounded_ = true;
  float verticalSpeed_ = 0;  // world units per second
  float standHeight_ = 0;    // the ground without a terrain: where the animal last stood
  float attackLeft_ = 0;     // seconds
  float speed_ = 0;
  bool moving_ = false;
  bool prevJump_ = false, prevAttack_ = false;
  bool heldBack_ = false;  // the stick is pulled back: steer by heldForward_
  Vector3 heldForward_;
  float heldStick_ = 0;         // the stick's heading when it was pulled back, degrees
  float nextCameraSearch_ = 0;  // game time, seconds: missing objects are looked for once a second
  float nextTerrainSearch_ = 0;
  Ref<Terrain> terrain_;
  Ref<Animator> animator_;
  // What was last written to the animator, so that only changes are written.
  struct Written {
    std::optional<int> animState, actionId;
    std::optional<bool> action, grounded;
    std::optional<float> speed;
  } written_;
};

}  // namespace platform
