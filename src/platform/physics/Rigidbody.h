// A rigid body: makes its object (and the colliders on it and its children) move under
// physics. A dynamic body is moved by the physics world, which writes its object's world
// position and rotation after each step; a kinematic body follows its transform (and
// pushes dynamic bodies aside). Moving a dynamic body's transform by hand, or re-parenting
// it, teleports the body there at the next step. A disabled Rigidbody takes no part: its
// colliders count as static.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class PhysicsWorld;
struct BodyProxy;

// Bits of Rigidbody::constraints: axes that physics may not move or turn (world axes).
struct RigidbodyConstraints {
  static constexpr int None = 0;
  static constexpr int FreezePositionX = 2;
  static constexpr int FreezePositionY = 4;
  static constexpr int FreezePositionZ = 8;
  static constexpr int FreezeRotationX = 16;
  static constexpr int FreezeRotationY = 32;
  static constexpr int FreezeRotationZ = 64;
  static constexpr int FreezePosition = 14;
  static constexpr int FreezeRotation = 112;
  static constexpr int FreezeAll = 126;
};

// How AddForce's vector is read.
enum class ForceMode {
  Force,           // newtons, over the step: mass matters
  Acceleration,    // world units per second squared, over the step
  Impulse,         // newton-seconds, at once: mass matters
  VelocityChange,  // world units per second, at once
};

class Rigidbody final : public Behaviour {
 public:
  ~Rigidbody() override;

  bool isKinematic = false;
  bool useGravity = true;
  float mass = 1;             // kilograms; values below 0.0001 count as 0.0001
  float drag = 0;             // linear damping, 0..1 per second
  float angularDrag = 0.05f;  // angular damping, 0..1 per second
  int constraints = RigidbodyConstraints::None;

  // World units per second. Setting it on a kinematic body does nothing.
  Vector3 velocity() const;
  void SetVelocity(Vector3 v);
  // Radians per second about the world axes.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(Vector3 w);

  // Moves the body to a world position in the next physics step: a kinematic body travels
  // there (pushing what is in the way), a dynamic one is placed there.
  void MovePosition(Vector3 position);
  void MoveRotation(Quaternion rotation);
  // Adds a force for the next physics step (see ForceMode). No effect on a kinematic body.
  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

  // The engine's hooks: an enabled body on an active object is in the physics world.
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
  BodyProxy* proxy_ = nullptr;
  // What was asked between steps, applied at the next one.
  Vector3 velocity_;
  Vector3 angularVelocity_;
  bool velocitySet_ = false, angularVelocitySet_ = false;
  Vector3 pendingForce_, pendingImpulse_;  // newtons, newton-seconds
  bool hasMovePosition_ = false, hasMoveRotation_ = false;
  Vector3 movePosition_;
  Quaternion moveRotation_;
};

}  // namespace platform
