// The physics service of a world: owns the Bullet world, the rigid bodies and colliders in
// it, and the trigger contacts. The frame loop calls FixedStep once per physics step, after
// every FixedUpdate of that step. One step:
//   1. colliders and bodies take their objects' transforms and fields (a kinematic body
//      goes where its transform is, a dynamic one that was moved by hand is teleported);
//   2. Bullet advances by the step;
//   3. dynamic bodies write their objects' world position and rotation;
//   4. trigger contacts are measured afresh, and every contact that began or ended in this
//      step is reported to OnTriggerEnter / OnTriggerExit.
//
// Trigger rules. A contact is a pair of colliders that overlap (shapes that exactly touch
// count, as in Physics::OverlapSphere), at least one a trigger, at least one belonging to
// an enabled Rigidbody (on its object or a parent), not both of the same body. Static solid
// colliders (no rigid body: the terrain, rocks, walls) are the ground and never make contacts; a
// static trigger does. Both sides are told: every behaviour on a collider's object and, when its
// rigid body sits on another object, every behaviour there too (disabled behaviours included,
// inactive objects never), each given the other side's collider. The side created first is told
// first.
//
// A collider that leaves the world (disabled, its object deactivated or destroyed) ends
// its contacts at once with exits, told to the other side; its own side hears of it only
// when the collider was disabled (its object is still active), not when its object was
// deactivated or destroyed. While a scene is unloading, or the world closing, nothing is told.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace platform {

class Collider;
class Rigidbody;

class PhysicsWorld final : public Service {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  Vector3 gravity() const { return gravity_; }
  void SetGravity(Vector3 g);

  void FixedStep(float dt) override;
  void BeforeSceneUnload() override;
  void AfterSceneLoad() override;
  void BeforeWorldDestroy() override;

  // The colliders in the world now (enabled, on active objects), in creation order.
  std::vector<Collider*> colliders() const;
  // Number of trigger contacts open now (for tests and the benchmark).
  int contactCount() const;

  // Called by Collider and Rigidbody when they enter or leave the world. With `tell` false
  // a collider's contacts end without exit calls.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c, bool tell = true);
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);

  struct Impl;  // the Bullet side, in PhysicsWorld.cpp

 private:
  Vector3 gravity_{0, -9.81f, 0};
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
