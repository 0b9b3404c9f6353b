// Colliders: their world shapes, their bounds, their place in the physics world, and their
// registration for scene files.
#include "platform/physics/Collider.h"

#include <cmath>
#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/internal/PhysicsWorld.h"
#include "platform/reflect/Registry.h"

namespace platform {
namespace {

Vector3 Abs(Vector3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float Axis(Vector3 v, int a) {
  return a == 0 ? v.x : a == 1 ? v.y : v.z;
}
Vector3 AxisVector(int a) {
  return a == 0 ? Vector3::right() : a == 1 ? Vector3::up() : Vector3::forward();
}

}  // namespace

Collider::~Collider() {
  // The world removes a collider when it is disabled or destroyed; this only guards a
  // collider that is freed some other way, silently: its behaviours are gone.
  if (physics_) physics_->RemoveCollider(this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
  // Asked for every collider that moved, every physics step: both classes are final, so a
  // type comparison finds them, with no list made on the way.
  if (typeid(*this) == typeid(TerrainCollider)) return nullptr;  // terrain is always static
  for (Transform* t = transform(); t; t = t->parent())
    for (const auto& c : t->gameObject()->components()) {
      const Component& component = *c;
      if (typeid(component) == typeid(Rigidbody) && c->IsAlive())
        if (auto* rb = static_cast<Rigidbody*>(c.get()); rb->enabled()) return rb;
    }
  return nullptr;
}

void Collider::OnEnable() {
  leavingByDestroy_ = false;
  world()->GetService<PhysicsWorld>().AddCollider(this);
}

void Collider::OnDisable() {
  // The frame loop calls OnDisable in three cases: SetEnabled(false) (the flag is already
  // off), a deactivation (the object is already inactive), or a destruction (neither).
  leavingByDestroy_ = enabled() && gameObject()->activeInHierarchy();
  if (physics_) physics_->RemoveCollider(this);
}

Bounds Collider::bounds() const {
  WorldShape s;
  if (!GetWorldShape(s)) return {transform()->position(), {}};
  switch (s.kind) {
    case WorldShape::Box: {
      // The box's axes in world space, each scaled by its half extent, summed in absolute value.
      Vector3 ax = Abs(s.rotation * Vector3{s.halfExtents.x, 0, 0});
      Vector3 ay = Abs(s.rotation * Vector3{0, s.halfExtents.y, 0});
      Vector3 az = Abs(s.rotation * Vector3{0, 0, s.halfExtents.z});
      return {s.position, ax + ay + az};
    }
    case WorldShape::Sphere:
      return {s.position, Vector3::one() * s.radius};
    case WorldShape::Capsule: {
      Vector3 half = Abs(s.rotation * (AxisVector(s.axis) * s.halfHeight));
      return {s.position, half + Vector3::one() * s.radius};
    }
    case WorldShape::Terrain: {
      const Terrain* t = static_cast<const TerrainCollider*>(this)->terrain();
      float lo = 0, hi = 0;
      if (t && t->hasHeights()) {
        lo = hi = t->heights[0] * t->size.y;
        for (float h : t->heights) {
          lo = std::min(lo, h * t->size.y);
          hi = std::max(hi, h * t->size.y);
        }
      }
      Vector3 o = s.position;
      return Bounds::FromMinMax({o.x, o.y + lo, o.z},
                                {o.x + s.halfExtents.x, o.y + hi, o.z + s.halfExtents.z});
    }
  }
  return {};
}

bool BoxCollider::GetWorldShape(WorldShape& out) const {
  const Transform* t = transform();
  out.kind = WorldShape::Box;
  out.position = t->TransformPoint(center);
  out.rotation = t->rotation();
  out.halfExtents = Abs(Vector3::Scale(size, t->lossyScale())) * 0.5f;
  return true;
}

bool SphereCollider::GetWorldShape(WorldShape& out) const {
  const Transform* t = transform();
  Vector3 s = Abs(t->lossyScale());
  out.kind = WorldShape::Sphere;
  out.position = t->TransformPoint(center);
  out.rotation = t->rotation();
  out.radius = std::fabs(radius) * std::max({s.x, s.y, s.z});
  return true;
}

bool CapsuleCollider::GetWorldShape(WorldShape& out) const {
  const Transform* t = transform();
  Vector3 s = Abs(t->lossyScale());
  const int a = direction < 0 || direction > 2 ? 1 : direction;
  // The radius takes the larger scale of the two axes across the capsule.
  float across = a == 0 ? std::max(s.y, s.z) : a == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  out.kind = WorldShape::Capsule;
  out.position = t->TransformPoint(center);
  out.rotation = t->rotation();
  out.axis = a;
  out.radius = std::fabs(radius) * across;
  out.halfHeight = std::max(0.0f, std::fabs(height) * Axis(s, a) * 0.5f - out.radius);
  return true;
}

Terrain* TerrainCollider::terrain() const {
  return GetComponent<Terrain>();
}

bool TerrainCollider::GetWorldShape(WorldShape& out) const {
  const Terrain* t = terrain();
  if (!t) return false;
  out.kind = WorldShape::Terrain;
  out.position = t->GetPosition();
  out.rotation = Quaternion::identity();
  out.halfExtents = {std::fabs(t->size.x), std::fabs(t->size.y), std::fabs(t->size.z)};
  return true;
}

namespace {

// Field tables as scene files write them ("enabled" comes from Behaviour).
const bool kColliderRegistered = RegisterClass<Collider>("Collider", [](ClassBuilder<Collider>& c) {
  c.Base<Behaviour>();
  c.Field("isTrigger", &Collider::isTrigger);
  c.Field("center", &Collider::center);
});

const bool kBoxRegistered =
    RegisterClass<BoxCollider>("BoxCollider", [](ClassBuilder<BoxCollider>& c) {
      c.Base<Collider>();
      c.Field("size", &BoxCollider::size);
    });

const bool kSphereRegistered =
    RegisterClass<SphereCollider>("SphereCollider", [](ClassBuilder<SphereCollider>& c) {
      c.Base<Collider>();
      c.Field("radius", &SphereCollider::radius);
    });

const bool kCapsuleRegistered =
    RegisterClass<CapsuleCollider>("CapsuleCollider", [](ClassBuilder<CapsuleCollider>& c) {
      c.Base<Collider>();
      c.Field("radius", &CapsuleCollider::radius);
      c.Field("height", &CapsuleCollider::height);
      c.Field("direction", &CapsuleCollider::direction);
    });

const bool kTerrainColliderRegistered = RegisterClass<TerrainCollider>(
    "TerrainCollider", [](ClassBuilder<TerrainCollider>& c) { c.Base<Collider>(); });

}  // namespace
}  // namespace platform
