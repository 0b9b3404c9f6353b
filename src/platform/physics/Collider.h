// Colliders: the shapes of objects for the physics world. A collider is solid (it blocks
// rigid bodies) or a trigger (it only reports who enters and leaves it). It follows its
// object's world position, rotation and lossy scale every physics step; colliders on an
// object or its children that carry a Rigidbody belong to that body (one compound body).
//
// A collider takes part while it is enabled and its object is active in the hierarchy
// (Behaviour::SetEnabled, GameObject::SetActive). The concrete shapes are BoxCollider,
// SphereCollider, CapsuleCollider and TerrainCollider.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Bounds.h"

namespace platform {

class Rigidbody;
class PhysicsWorld;
struct ColliderProxy;

class Collider : public Behaviour {
 public:
  ~Collider() override;

  bool isTrigger = false;
  Vector3 center;  // offset of the shape in the object's local space (scaled with it)

  // The rigid body this collider belongs to: the nearest enabled Rigidbody on its object or
  // one of its parents; null for static geometry.
  Rigidbody* attachedRigidbody() const;
  // The world-space box around the shape as it is now.
  Bounds bounds() const;

  // The engine's hooks: an enabled collider on an active object is in the physics world.
  void OnEnable() override;
  void OnDisable() override;

  // The shape in world space, as the physics world and the queries see it.
  struct WorldShape {
    enum Kind { Box, Sphere, Capsule, Terrain } kind = Box;
    Vector3 position;      // world centre of the shape (for Terrain: the terrain's origin)
    Quaternion rotation;   // world orientation (identity for Terrain)
    Vector3 halfExtents;   // Box: half the size; Terrain: the terrain size
    float radius = 0;      // Sphere, Capsule
    float halfHeight = 0;  // Capsule: half the distance between the two cap centres
    int axis = 1;          // Capsule: 0 = x, 1 = y, 2 = z in the shape's own axes
  };
  // False when the shape has nothing to collide with (a TerrainCollider without a Terrain).
  virtual bool GetWorldShape(WorldShape& out) const = 0;
  // Everything of its own that its world shape is made from (its transform aside), so that
  // the physics world can tell that a shape it copied is still the same. False for a shape
  // that depends on more (a terrain's heights): it is read again every step.
  struct LocalShape {
    int kind = -1;
    bool trigger = false;
    Vector3 center, size;
    float radius = 0, height = 0;
    int direction = 0;
    bool operator==(const LocalShape&) const = default;
  };
  virtual bool GetLocalShape(LocalShape& /*out*/) const { return false; }

 protected:
  Collider() = default;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;  // the world this collider is registered with, if any
  ColliderProxy* proxy_ = nullptr;   // its Bullet side, owned by the physics world
  bool leavingByDestroy_ = false;    // set while it leaves because it is being destroyed
};

}  // namespace platform
