// Moving and turning an animal from its inputs, and its animation parameters.
#include "platform/locomotion/AnimalLocomotion.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Terrain.h"
#include "platform/reflect/Registry.h"

namespace platform {
namespace {
constexpr float kSearchInterval = 1.0f;  // seconds of game time between looks for a missing object
// The stick pulled back more than this from "forward" (degrees) holds the heading it
// steers by; swung forward of the sideways line again, or turned by more than
// kReleaseTurn from where it was pulled (the player steers anew against the view as it is
// now), it steers by the camera's again.
constexpr float kHoldBackAngle = 135;
constexpr float kReleaseBackAngle = 90;
constexpr float kReleaseTurn = 15;
// Float noise in a landing or a speed: changes smaller than this are not written again.
constexpr float kSpeedEpsilon = 1e-3f;

Vector3 Flat(Vector3 v) {
  return {v.x, 0, v.z};
}
}  // namespace

void AnimalLocomotion::Start() {
  // Without a terrain this is the ground height, so it must be set before the first Update; left
  // at 0, the animal would snap to y = 0 on its first step.
  standHeight_ = transform()->position().y;
  FindCamera();
  WriteAnimator();
}

void AnimalLocomotion::FindCamera() {
  // The timer begins at 0, so the first look happens at once; after a miss the next one waits for
  // kSearchInterval instead of searching every frame.
  if (cameraTransform || Time::time() < nextCameraSearch_) return;
  nextCameraSearch_ = Time::time() + kSearchInterval;
  if (GameObject* cam = GameObject::FindWithTag("MainCamera")) cameraTransform = cam->transform();
}

Vector3 AnimalLocomotion::MoveForward() const {
  if (Transform* cam = cameraTransform.get()) {
    Vector3 f = Flat(cam->forward()).normalized();
    // A camera looking straight down steers by its top edge.
    if (f == Vector3{}) f = Flat(cam->up()).normalized();
    if (f != Vector3{}) return f;
  }
  return Vector3::forward();
}

// A terrain that is missing or disabled falls back to standHeight_, which stays fixed during a
// jump, so the animal lands at the height it took off from.
float AnimalLocomotion::GroundHeight(Vector3 position) {
  if (!terrain_ && Time::time() >= nextTerrainSearch_) {
    nextTerrainSearch_ = Time::time() + kSearchInterval;
    if (World* w = world()) terrain_ = w->FindObjectOfType<Terrain>();
  }
  if (Terrain* t = terrain_.get(); t && t->isActiveAndEnabled())
    return t->GetPosition().y + t->SampleHeight(position);
  return standHeight_;
}

void AnimalLocomotion::Death() {
  if (dead_) return;
  dead_ = true;
  move = {};
  // The inputs are public fields that others may set again after this; it is the dead_ test in
  // Update that makes such later values harmless.
  jump = attack1 = sprint = action = false;
  speed_ = 0;
  moving_ = false;
  animState = kDead;
  WriteAnimator();  // at once: the death pose should not wait for the next step
}

void AnimalLocomotion::Update() {
  const float dt = Time::deltaTime();
  if (dt <= 0) return;
  FindCamera();
  Transform* tr = transform();
  Vector3 pos = tr->position();
  bool moved = false;

  moving_ = false;
  speed_ = 0;
  if (!dead_) {
    if (jump && !prevJump_ && grounded_) {
      verticalSpeed_ = jumpSpeed;
      grounded_ = false;
    }
    if (attack1 && !prevAttack_) attackLeft_ = attackTime;
    prevJump_ = jump;
    prevAttack_ = attack1;

    Vector2 input = move;
    if (!std::isfinite(input.x) || !std::isfinite(input.y)) input = {};
    const float amount = std::min(input.magnitude(), 1.0f);
    const bool steering = amount > deadZone && !action;
    // Pulled back towards the camera, the animal turns round and runs away from the view it
    // had: the heading is held from the moment the stick went back, so a camera swinging
    // round behind the animal does not turn "back" with it (which would spin the animal).
    const float stickHeading = std::atan2(input.x, input.y) * Mathf::Rad2Deg;
    const float stickAngle = std::fabs(stickHeading);
    if (!steering || stickAngle < kReleaseBackAngle ||
        std::fabs(Mathf::DeltaAngle(heldStick_, stickHeading)) > kReleaseTurn)
      heldBack_ = false;
    if (steering) {
      if (!heldBack_ && stickAngle > kHoldBackAngle) {
        heldBack_ = true;
        heldForward_ = MoveForward();
        heldStick_ = stickHeading;
      }
      const Vector3 forward = heldBack_ ? heldForward_ : MoveForward();
      const Vector3 right = Vector3::Cross(Vector3::up(), forward);
      const Vector3 wanted = (right * input.x + forward * input.y).normalized();
      const float wantedYaw = std::atan2(wanted.x, wanted.z) * Mathf::Rad2Deg;
      float yaw = tr->eulerAngles().y;
      yaw = Mathf::MoveTowardsAngle(yaw, wantedYaw, turnSpeed * dt);
      tr->SetRotation(Quaternion::Euler(0, yaw, 0));
      const float gait = sprint ? sprintSpeed : amount < walkThreshold ? walkSpeed : runSpeed;
      // Facing away from where it should go, the animal turns before it runs.
      const float facing = std::cos(Mathf::DeltaAngle(yaw, wantedYaw) * Mathf::Deg2Rad);
      speed_ = gait * std::max(0.0f, facing);
      const float yawRad = yaw * Mathf::Deg2Rad;
      pos += Vector3{std::sin(yawRad), 0, std::cos(yawRad)} * (speed_ * dt);
      moving_ = true;
      moved = true;
    }
  }
  if (attackLeft_ > 0) attackLeft_ -= dt;

  const float ground = GroundHeight(pos);
  if (!grounded_) {
    verticalSpeed_ -= gravity * dt;
    pos.y += verticalSpeed_ * dt;
    if (pos.y <= ground && verticalSpeed_ <= 0) {
      pos.y = ground;
      grounded_ = true;
      verticalSpeed_ = 0;
    }
    moved = true;
  } else if (moved) {
    pos.y = ground;  // follows the ground while it walks
  }
  if (moved) tr->SetPosition(pos);
  if (grounded_) standHeight_ = pos.y;

  animState = ComputeAnimState(moving_);
  WriteAnimator();
}

// The order of the tests is the priority: an attack in mid-air shows kAttack until attackLeft_
// runs out, then kJump if the animal is still off the ground.
int AnimalLocomotion::ComputeAnimState(bool moving) const {
  if (dead_) return kDead;
  if (action) return kAction;
  if (attackLeft_ > 0) return kAttack;
  if (!grounded_) return kJump;
  if (moving) {
    if (sprint) return kSprint;
    return std::min(move.magnitude(), 1.0f) < walkThreshold ? kWalk : kRun;
  }
  return kIdle;
}

void AnimalLocomotion::WriteAnimator() {
  Animator* a = animator_.get();
  if (!a) {
    a = gameObject()->GetComponentInChildren<Animator>(true);
    if (!a) return;
    animator_ = a;
    written_ = {};  // a new animator has been told nothing yet
  }
  // An empty optional differs from any value, so the first write goes through. written_ changes
  // only along with a real write, so a parameter the animator lacks is not taken as written.
  if (a->HasParameter("animState", AnimatorParameterType::Int) && written_.animState != animState) {
    a->SetInteger("animState", animState);
    written_.animState = animState;
  }
  if (a->HasParameter("Action", AnimatorParameterType::Bool) && written_.action != action) {
    a->SetBool("Action", action);
    written_.action = action;
  }
  if (a->HasParameter("ActionId", AnimatorParameterType::Int) && written_.actionId != actionId) {
    a->SetInteger("ActionId", actionId);
    written_.actionId = actionId;
  }
  if (a->HasParameter("Grounded", AnimatorParameterType::Bool) && written_.grounded != grounded_) {
    a->SetBool("Grounded", grounded_);
    written_.grounded = grounded_;
  }
  // Compared with the last written speed, not the last frame's, so slow drift still gets through:
  // after 2.0, a speed of 2.0006 is skipped but 2.0012 is written.
  if (a->HasParameter("Speed", AnimatorParameterType::Float) &&
      (!written_.speed || std::fabs(*written_.speed - speed_) > kSpeedEpsilon)) {
    a->SetFloat("Speed", speed_);
    written_.speed = speed_;
  }
}

namespace {
const bool kAnimalLocomotionRegistered =
    RegisterClass<AnimalLocomotion>("AnimalLocomotion", [](ClassBuilder<AnimalLocomotion>& c) {
      c.Base<Behaviour>()
          .Field("move", &AnimalLocomotion::move)
          .Field("jump", &AnimalLocomotion::jump)
          .Field("attack1", &AnimalLocomotion::attack1)
          .Field("sprint", &AnimalLocomotion::sprint)
          .Field("action", &AnimalLocomotion::action)
          .Field("actionId", &AnimalLocomotion::actionId)
          .Field("walkSpeed", &AnimalLocomotion::walkSpeed)      // world units per second
          .Field("runSpeed", &AnimalLocomotion::runSpeed)        // world units per second
          .Field("sprintSpeed", &AnimalLocomotion::sprintSpeed)  // world units per second
          .Field("walkThreshold", &AnimalLocomotion::walkThreshold)
          .Field("deadZone", &AnimalLocomotion::deadZone)
          .Field("turnSpeed", &AnimalLocomotion::turnSpeed)    // degrees per second
          .Field("jumpSpeed", &AnimalLocomotion::jumpSpeed)    // world units per second
          .Field("gravity", &AnimalLocomotion::gravity)        // world units per second squared
          .Field("attackTime", &AnimalLocomotion::attackTime)  // seconds
          .Field("cameraTransform", &AnimalLocomotion::cameraTransform)
          .Field("animState", &AnimalLocomotion::animState)
          .Method("Death", &AnimalLocomotion::Death);
    });
}  // namespace

}  // namespace platform
