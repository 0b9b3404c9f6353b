// Rigid bodies: what the game asks of them between physics steps, and their registration
// for scene files. The physics world applies it at the next step.
#include "platform/physics/Rigidbody.h"

#include "platform/core/World.h"
#include "platform/physics/internal/PhysicsWorld.h"
#include "platform/reflect/Registry.h"

namespace platform {

Rigidbody::~Rigidbody() {
  if (physics_) physics_->RemoveBody(this);
}

void Rigidbody::OnEnable() {
  world()->GetService<PhysicsWorld>().AddBody(this);
}

void Rigidbody::OnDisable() {
  if (physics_) physics_->RemoveBody(this);
}

void Rigidbody::MovePosition(Vector3 position) {
  hasMovePosition_ = true;
  movePosition_ = position;
}

void Rigidbody::MoveRotation(Quaternion rotation) {
  hasMoveRotation_ = true;
  moveRotation_ = rotation.normalized();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      pendingForce_ += force;
      break;
    case ForceMode::Acceleration:
      pendingForce_ += force * mass;
      break;
    case ForceMode::Impulse:
      pendingImpulse_ += force;
      break;
    case ForceMode::VelocityChange:
      pendingImpulse_ += force * mass;
      break;
  }
}

// velocity(), SetVelocity(), angularVelocity() and SetAngularVelocity() read and write the
// Bullet body and live in PhysicsWorld.cpp.

namespace {

const bool kRigidbodyRegistered =
    RegisterClass<Rigidbody>("Rigidbody", [](ClassBuilder<Rigidbody>& c) {
      c.Base<Behaviour>();
      c.Field("isKinematic", &Rigidbody::isKinematic);
      c.Field("useGravity", &Rigidbody::useGravity);
      c.Field("mass", &Rigidbody::mass).AtLeast(0);     // kilograms
      c.Field("drag", &Rigidbody::drag);                // per second
      c.Field("angularDrag", &Rigidbody::angularDrag);  // per second
      c.Field("constraints", &Rigidbody::constraints);  // RigidbodyConstraints bits
      // World units per second, and radians per second about the world axes.
      c.Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity);
      c.Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
    });

}  // namespace
}  // namespace platform
