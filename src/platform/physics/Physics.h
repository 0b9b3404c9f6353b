// Queries against the colliders of the current world, as the game asks them: which
// colliders touch a sphere, and what a ray hits first. They see the colliders as their
// transforms are now (no physics step needed in between).
#pragma once

#include <limits>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Collider;
class Rigidbody;
class Transform;

// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
  Vector3 point;       // world position of the hit
  Vector3 normal;      // surface normal there, pointing back towards the ray
  float distance = 0;  // world units from the ray's origin
  Collider* collider = nullptr;
  Rigidbody* rigidbody() const;  // the collider's attached rigid body, if any
  Transform* transform() const;  // the collider's transform
};

class Physics {
 public:
  // Every enabled collider on an active object that touches the sphere, triggers included,
  // in the order the colliders were created. A collider whose surface is exactly `radius`
  // away from `centre` touches. An object with two colliders appears twice.
  static std::vector<Collider*> OverlapSphere(Vector3 centre, float radius);

  // The nearest collider that the ray from `origin` along `direction` meets within
  // `maxDistance` world units. A ray that starts inside a shape hits it at distance 0.
  // Triggers are ignored unless asked for (ground checks should not land on trigger
  // volumes).
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  static bool Raycast(Vector3 origin, Vector3 direction,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

  // The current world's gravity in world units per second squared ((0, -9.81, 0) at start).
  static Vector3 gravity();
  static void SetGravity(Vector3 g);
};

}  // namespace platform
