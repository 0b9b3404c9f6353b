// The physics world: Bullet's dynamics world behind the engine's colliders and rigid bodies,
// the fixed step, and the trigger contacts (see PhysicsWorld.h for the rules).
//
// How the engine's objects map onto Bullet:
//   - a solid collider with a rigid body is a child shape of that body's compound shape,
//     or the body's own shape when it is the only one and sits at the body's origin (Bullet
//     sweeps fast bodies only when their shape is convex, not a compound);
//   - a solid collider without one is a static collision object (the ground, rocks);
//   - every trigger is a ghost object of its own: the broadphase keeps, from step to step,
//     the list of objects whose boxes meet its box (only moved boxes are looked at again),
//     and no contact is ever solved for it. Each step tests the trigger exactly against
//     each object on its list, which tells, in that step, where contacts begin and end.
//     The exact test of a pair is made again only when one of the two moved or changed
//     since the last step: a resting animal in a resting way point (or a sleeping body on
//     a trigger) is answered from what the test found then, which is what it would find
//     again. Pairs that can never make a contact (two static triggers, a trigger and its
//     own body) are not tested at all.
#include "platform/physics/internal/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

// Bullet: the dynamics world, its shapes and the contact queries.
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"

namespace platform {
namespace {

// Broadphase groups. Bodies without a solid shape take part in no pair. A trigger's pairs
// are with bodies and with triggers, except that two static triggers make none; they are
// never given to the solver.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;
constexpr int kGroupTrigger = btBroadphaseProxy::SensorTrigger;  // static triggers
constexpr int kGroupShapeless = 128;
constexpr int kGroupBodyTrigger = 256;  // triggers that belong to a rigid body
constexpr int kTriggers = kGroupTrigger | kGroupBodyTrigger;

// The dynamics world's pass over the broadphase pairs: a pair with a trigger is the
// trigger's to test (after the step), not the solver's.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
  if ((pair.m_pProxy0->m_collisionFilterGroup | pair.m_pProxy1->m_collisionFilterGroup) & kTriggers)
    return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

constexpr float kMinMass = 1e-4f;    // kilograms
constexpr float kMinExtent = 1e-4f;  // world units: thinner shapes are made this thick

btVector3 ToBt(Vector3 v) {
  return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quaternion q) {
  return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
btTransform Pose(Vector3 p, Quaternion q) {
  return btTransform(ToBt(q.normalized()), ToBt(p));
}

// Poses relative to a body come out of a division by the body's own pose and wobble in the
// last bits from step to step; only a real move counts (1e-5 world units, about 1e-4 degrees).
bool SamePose(Vector3 p, Quaternion q, Vector3 p2, Quaternion q2) {
  auto near = [](float a, float b, float tol) { return std::fabs(a - b) <= tol; };
  return near(p.x, p2.x, 1e-5f) && near(p.y, p2.y, 1e-5f) && near(p.z, p2.z, 1e-5f) &&
         near(q.x, q2.x, 1e-6f) && near(q.y, q2.y, 1e-6f) && near(q.z, q2.z, 1e-6f) &&
         near(q.w, q2.w, 1e-6f);
}

bool SameShape(const Collider::WorldShape& a, const Collider::WorldShape& b) {
  return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius &&
         a.halfHeight == b.halfHeight && a.axis == b.axis;
}

}  // namespace

struct BodyProxy;

// The Bullet side of one collider.
struct ColliderProxy {
  enum Role { None, StaticSolid, Trigger, BodySolid };

  Collider* collider = nullptr;
  int order = 0;  // creation order of the collider (its instance id)
  Role role = None;
  BodyProxy* body = nullptr;  // the rigid body it belongs to (BodySolid, or a trigger on a body)
  std::unique_ptr<btCollisionShape> shape;
  Collider::WorldShape built;  // the dimensions `shape` was made for
  std::vector<float> heights;  // terrain: world-unit heights that the heightfield reads
  // Terrain: what `heights` was made from (the terrain's own values and height scale), so that
  // a step tells an unchanged terrain by one comparison of memory.
  std::vector<float> sourceHeights;
  float sourceScale = 0;
  bool sourceFlat = true;
  float midHeight = 0;  // terrain: the heightfield's centre above the terrain's y
  std::unique_ptr<btCollisionObject> object;  // StaticSolid and Trigger
  bool objectInWorld = false;
  int childIndex = -1;  // BodySolid: index in the body's compound
  bool hasPose = false;
  Vector3 lastPos;  // the pose last given to Bullet: world (object) or relative to the body
  Quaternion lastRot;
  // What the last sync (and, for a trigger, the last placing) was made from: while its
  // transforms, its own shape and the world's bodies and colliders stay the same, it is
  // still right and is skipped.
  bool synced = false, placed = false;
  std::uint64_t syncedAt = 0, placedAt = 0;  // Transform::Clock() then
  std::uint64_t syncedLayout = 0;            // Impl::layout then
  Collider::LocalShape syncedShape, placedShape;

  // A trigger's exact tests of the last step, one per object its box met: the pose and
  // shape both had then, and the colliders of the other that it overlapped. Kept while
  // the world's layout stays the same and the trigger itself does not move or change.
  struct ObjectState {
    btTransform pose;
    const btCollisionShape* shape = nullptr;
    int revision = 0;  // the object's user index 2: a body's count of changes to its children
    bool operator==(const ObjectState& o) const {
      return shape == o.shape && revision == o.revision && pose == o.pose;
    }
  };
  struct PairMemo {
    const btCollisionObject* other = nullptr;
    ObjectState state;
    std::uint64_t seen = 0;  // the step that last met it
    std::vector<ColliderProxy*> hits;
  };
  std::vector<PairMemo> memos;
  ObjectState memoSelf;
  std::uint64_t memoLayout = 0;
  bool hasMemos = false;
};

// The Bullet side of one rigid body.
struct BodyProxy {
  Rigidbody* rb = nullptr;
  int order = 0;
  std::unique_ptr<btRigidBody> body;
  btCompoundShape compound{true, 0};
  btEmptyShape empty;
  std::vector<ColliderProxy*> solids;
  bool inWorld = false;
  bool shapeDirty = true;
  bool direct = false;  // the one solid's shape is the body's shape (no compound)
  bool settingsApplied = false;
  bool kinematic = false;
  float mass = 0;
  bool hasPose = false;
  Vector3 lastPos;  // the object's world pose as last seen or written by the physics world
  Quaternion lastRot;
  Vector3 stepPos;  // the object's world pose at this step's start
  Quaternion stepRot;
};

struct PhysicsWorld::Impl {
  btGhostPairCallback ghostPairs;  // keeps each trigger's list of the boxes that meet its own
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<ColliderProxy>> colliders;  // by creation order
  std::vector<std::unique_ptr<BodyProxy>> bodies;         // by creation order
  // Shapes replaced during a sync, freed once no compound refers to them.
  std::vector<std::unique_ptr<btCollisionShape>> retired;

  struct Contact {
    ColliderProxy* a;  // a->order < b->order
    ColliderProxy* b;
    bool operator<(const Contact& o) const {
      return a->order != o.a->order ? a->order < o.a->order : b->order < o.b->order;
    }
    bool operator==(const Contact& o) const { return a == o.a && b == o.b; }
  };
  std::vector<Contact> contacts;  // open now, sorted
  std::vector<Contact> found;     // scratch for a step

  struct Event {
    bool enter;
    Collider* a;  // created first
    Collider* b;
  };
  std::vector<Event> events;
  bool dispatching = false;
  bool silent = false;  // a scene is unloading
  // Counts changes of which colliders are in the world and where: attachments, bodies
  // coming and going, a body's shape made again. A collider synced under another count is
  // synced again.
  std::uint64_t layout = 0;
  std::uint64_t steps = 0;  // physics steps taken
  Vector3 gravity{0, -9.81f, 0};

  Impl() {
    world.setForceUpdateAllAabbs(false);  // static objects' boxes are updated when they move
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    dispatcher.setNearCallback(&NearCallback);
  }

  ~Impl() {
    for (auto& p : colliders) {
      if (p->objectInWorld) world.removeCollisionObject(p->object.get());
      p->collider->proxy_ = nullptr;
      p->collider->physics_ = nullptr;
    }
    for (auto& b : bodies) {
      if (b->inWorld) world.removeRigidBody(b->body.get());
      b->rb->proxy_ = nullptr;
      b->rb->physics_ = nullptr;
    }
  }

  template <class P>
  static void InsertByOrder(std::vector<std::unique_ptr<P>>& v, std::unique_ptr<P> p) {
    auto at =
        std::lower_bound(v.begin(), v.end(), p->order,
                         [](const std::unique_ptr<P>& e, int order) { return e->order < order; });
    v.insert(at, std::move(p));
  }

  // ---- shapes ----

  bool ShapeOutdated(const ColliderProxy& p, const Collider::WorldShape& s) const {
    if (!p.shape || !SameShape(p.built, s)) return true;
    if (s.kind != Collider::WorldShape::Terrain) return false;
    const Terrain* t = static_cast<const TerrainCollider*>(p.collider)->terrain();
    const int n = t->usedResolution();
    if (p.heights.size() != static_cast<size_t>(n) * static_cast<size_t>(n)) return true;
    const bool flat = !t->hasHeights();
    if (flat != p.sourceFlat) return true;
    if (flat) return false;
    return t->size.y != p.sourceScale || t->heights.size() != p.sourceHeights.size() ||
           std::memcmp(t->heights.data(), p.sourceHeights.data(),
                       p.sourceHeights.size() * sizeof(float)) != 0;
  }

  void BuildShape(ColliderProxy& p, const Collider::WorldShape& s) {
    using K = Collider::WorldShape;
    std::unique_ptr<btCollisionShape> shape;
    switch (s.kind) {
      case K::Box: {
        btVector3 he(std::max(s.halfExtents.x, kMinExtent), std::max(s.halfExtents.y, kMinExtent),
                     std::max(s.halfExtents.z, kMinExtent));
        // Bullet keeps the margin inside the box (and thins it for a thin box).
        shape = std::make_unique<btBoxShape>(he);
        break;
      }
      case K::Sphere:
        shape = std::make_unique<btSphereShape>(std::max(s.radius, kMinExtent));
        break;
      case K::Capsule: {
        float r = std::max(s.radius, kMinExtent), h = 2 * s.halfHeight;
        if (s.axis == 0)
          shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (s.axis == 2)
          shape = std::make_unique<btCapsuleShapeZ>(r, h);
        else
          shape = std::make_unique<btCapsuleShape>(r, h);
        break;
      }
      case K::Terrain: {
        const Terrain* t = static_cast<const TerrainCollider*>(p.collider)->terrain();
        const int n = t->usedResolution();
        p.heights.assign(static_cast<size_t>(n) * static_cast<size_t>(n), 0.0f);
        if (t->hasHeights())
          for (size_t i = 0; i < p.heights.size(); ++i)
            p.heights[i] = t->heights[i] * t->size.y;
        p.sourceFlat = !t->hasHeights();
        p.sourceScale = t->size.y;
        if (p.sourceFlat)
          p.sourceHeights.clear();
        else
          p.sourceHeights = t->heights;
        auto [lo, hi] = std::minmax_element(p.heights.begin(), p.heights.end());
        float minH = *lo, maxH = *hi;
        p.midHeight = (minH + maxH) * 0.5f;
        // Rows of the grid run along z, as Bullet's heightfield reads them with y up.
        auto field = std::make_unique<btHeightfieldTerrainShape>(n, n, p.heights.data(), minH, maxH,
                                                                 1, false);
        const float cells = static_cast<float>(n - 1);
        field->setLocalScaling(btVector3(std::max(s.halfExtents.x, kMinExtent) / cells, 1,
                                         std::max(s.halfExtents.z, kMinExtent) / cells));
        shape = std::move(field);
        break;
      }
    }
    shape->setUserPointer(&p);
    if (p.shape) retired.push_back(std::move(p.shape));
    p.shape = std::move(shape);
    p.built = s;
  }

  // ---- attaching colliders to Bullet ----

  void Detach(ColliderProxy& p) {
    ++layout;
    switch (p.role) {
      case ColliderProxy::None:
        break;
      case ColliderProxy::StaticSolid:
      case ColliderProxy::Trigger:
        if (p.objectInWorld) {
          world.removeCollisionObject(p.object.get());
          p.objectInWorld = false;
          if (p.role == ColliderProxy::StaticSolid) WakeBodiesNear(*p.object);
        }
        break;
      case ColliderProxy::BodySolid:
        if (BodyProxy* b = p.body) {
          if (b->inWorld) {
            world.removeRigidBody(b->body.get());
            b->inWorld = false;
          }
          b->compound.removeChildShape(p.shape.get());
          if (b->direct) {
            b->body->setCollisionShape(&b->empty);  // the shape may go with its collider
            b->direct = false;
          }
          b->solids.erase(std::remove(b->solids.begin(), b->solids.end(), &p), b->solids.end());
          b->shapeDirty = true;
        }
        break;
    }
    p.role = ColliderProxy::None;
    p.body = nullptr;
    p.childIndex = -1;
    p.hasPose = false;
  }

  void Attach(ColliderProxy& p, ColliderProxy::Role role, BodyProxy* body) {
    ++layout;
    p.role = role;
    p.body = body;
    p.hasPose = false;
    if (role == ColliderProxy::BodySolid) {
      body->solids.push_back(&p);
      body->shapeDirty = true;
      if (body->inWorld) {
        world.removeRigidBody(body->body.get());
        body->inWorld = false;
      }
      return;
    }
    // A trigger is a ghost object (it keeps its list of overlapping boxes), a static solid not.
    const bool ghost = role == ColliderProxy::Trigger;
    if (!p.object || (btGhostObject::upcast(p.object.get()) != nullptr) != ghost) {
      if (ghost)
        p.object = std::make_unique<btGhostObject>();
      else
        p.object = std::make_unique<btCollisionObject>();
    }
    p.object->setCollisionShape(p.shape.get());
    p.object->setUserPointer(&p);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (role == ColliderProxy::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    p.object->setCollisionFlags(flags);
    // Not simulated; their boxes are refreshed by hand when they move.
    p.object->forceActivationState(ISLAND_SLEEPING);
    if (role == ColliderProxy::Trigger)
      world.addCollisionObject(
          p.object.get(), body ? kGroupBodyTrigger : kGroupTrigger,
          kGroupDynamic | kGroupKinematic | kGroupBodyTrigger | (body ? kGroupTrigger : 0));
    else
      world.addCollisionObject(p.object.get(), kGroupStatic, kGroupDynamic);
    p.objectInWorld = true;
  }

  // The world pose of a standalone collision object for the collider's shape.
  btTransform ObjectPose(const ColliderProxy& p, const Collider::WorldShape& s) const {
    if (s.kind == Collider::WorldShape::Terrain)
      return Pose(s.position + Vector3{s.halfExtents.x * 0.5f, p.midHeight, s.halfExtents.z * 0.5f},
                  Quaternion::identity());
    return Pose(s.position, s.rotation);
  }

  void PlaceObject(ColliderProxy& p, const Collider::WorldShape& s) {
    if (p.hasPose && p.lastPos == s.position && p.lastRot == s.rotation) return;
    const bool moved = p.hasPose;
    if (moved && p.role == ColliderProxy::StaticSolid) WakeBodiesNear(*p.object);
    p.object->setWorldTransform(ObjectPose(p, s));
    world.updateSingleAabb(p.object.get());
    if (moved && p.role == ColliderProxy::StaticSolid) WakeBodiesNear(*p.object);
    p.hasPose = true;
    p.lastPos = s.position;
    p.lastRot = s.rotation;
  }

  // Bodies asleep on ground that moves or goes away must fall again.
  void WakeBodiesNear(const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    for (auto& b : bodies) {
      if (!b->inWorld || b->kinematic || b->body->isActive()) continue;
      btVector3 blo, bhi;
      b->body->getAabb(blo, bhi);
      if (TestAabbAgainstAabb2(lo, hi, blo, bhi)) b->body->activate(true);
    }
  }

  // ---- the step ----

  void Sync() {
    // Moves asked by game code, then each body's pose for this step.
    for (auto& b : bodies) {
      Rigidbody* rb = b->rb;
      Transform* t = rb->transform();
      if (rb->hasMovePosition_) t->SetPosition(rb->movePosition_);
      if (rb->hasMoveRotation_) t->SetRotation(rb->moveRotation_);
      rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
      b->stepPos = t->position();
      b->stepRot = t->rotation();
    }
    for (auto& p : colliders)
      SyncCollider(*p);
    for (auto& b : bodies)
      SyncBody(*b);
    retired.clear();
  }

  void SyncCollider(ColliderProxy& p) {
    Collider* c = p.collider;
    Collider::LocalShape local;
    const bool known = c->GetLocalShape(local);
    if (known && p.synced && p.syncedLayout == layout && local == p.syncedShape &&
        c->transform()->lastChange() <= p.syncedAt)
      return;  // nothing it is made from changed since its last sync
    SyncColliderNow(p);
    p.synced = known;
    p.syncedAt = Transform::Clock();
    p.syncedLayout = layout;
    p.syncedShape = local;
  }

  void SyncColliderNow(ColliderProxy& p) {
    Collider* c = p.collider;
    Collider::WorldShape s;
    const bool ok = c->GetWorldShape(s);
    BodyProxy* body = nullptr;
    if (ok)
      if (Rigidbody* rb = c->attachedRigidbody()) body = rb->physics_ ? rb->proxy_ : nullptr;
    const ColliderProxy::Role role = !ok            ? ColliderProxy::None
                                     : c->isTrigger ? ColliderProxy::Trigger
                                     : body         ? ColliderProxy::BodySolid
                                                    : ColliderProxy::StaticSolid;
    const bool reshape = ok && ShapeOutdated(p, s);
    if (role != p.role || body != p.body || reshape) {
      Detach(p);
      if (reshape) BuildShape(p, s);
      if (role != ColliderProxy::None) Attach(p, role, body);
    }
    switch (p.role) {
      case ColliderProxy::StaticSolid:
        PlaceObject(p, s);
        break;
      case ColliderProxy::BodySolid: {
        // The shape's pose relative to its body's object.
        Quaternion inv = p.body->stepRot.Inverse();
        Vector3 lp = inv * (s.position - p.body->stepPos);
        Quaternion lr = (inv * s.rotation).normalized();
        if (!p.hasPose || !SamePose(lp, lr, p.lastPos, p.lastRot)) {
          p.lastPos = lp;
          p.lastRot = lr;
          if (p.body->direct && !AtOrigin(p)) {
            p.body->shapeDirty = true;  // it needs a compound now
          } else if (p.hasPose && !p.body->shapeDirty && !p.body->direct && p.childIndex >= 0) {
            p.body->compound.updateChildTransform(p.childIndex, Pose(lp, lr), true);
            // Counted round, without overflow: only a change of the count matters.
            p.body->body->setUserIndex2(
                static_cast<int>(static_cast<unsigned>(p.body->body->getUserIndex2()) + 1u));
            if (p.body->inWorld) {
              world.updateSingleAabb(p.body->body.get());
              p.body->body->activate(true);
            }
          }
          p.hasPose = true;
        }
        break;
      }
      default:
        break;  // triggers are placed after the step
    }
  }

  // Brings a body in line with its Rigidbody before a step: its shape, mass settings, frozen
  // axes, place in the world, gravity, pose, and what was asked of it between steps.
  void SyncBody(BodyProxy& b) {
    Rigidbody* rb = b.rb;
    if (!b.body) {
      btRigidBody::btRigidBodyConstructionInfo ci(kMinMass, nullptr, &b.empty, btVector3(1, 1, 1));
      b.body = std::make_unique<btRigidBody>(ci);
      b.body->setUserPointer(nullptr);
    }
    btRigidBody& body = *b.body;
    const bool kinematic = rb->isKinematic;
    const float mass = std::max(rb->mass, kMinMass);
    bool settings = !b.settingsApplied || kinematic != b.kinematic || mass != b.mass;
    if (b.shapeDirty) {
      RebuildShape(b);
      settings = true;  // the inertia follows the shape
    }
    if (settings) ApplyMass(b, kinematic, mass);
    const auto [lf, af] = ApplyFrozenAxes(body, rb->constraints);
    body.setDamping(std::clamp(rb->drag, 0.0f, 1.0f), std::clamp(rb->angularDrag, 0.0f, 1.0f));
    if (!b.inWorld) AddToWorld(b, kinematic);
    const btVector3 g = rb->useGravity && !kinematic ? ToBt(gravity) : btVector3(0, 0, 0);
    if (body.getGravity() != g) {
      body.setGravity(g);
      body.activate(true);
    }
    ApplyPose(b, kinematic);
    if (!kinematic) ApplyRequests(body, *rb, lf, af);
    rb->velocitySet_ = rb->angularVelocitySet_ = false;
    rb->pendingForce_ = rb->pendingImpulse_ = Vector3::zero();
  }

  void RemoveFromWorld(BodyProxy& b) {
    if (!b.inWorld) return;
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
  }

  // One solid at the body's origin is the body's shape itself; several make a compound.
  void RebuildShape(BodyProxy& b) {
    ++layout;
    RemoveFromWorld(b);
    while (b.compound.getNumChildShapes() > 0)
      b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
    b.direct = b.solids.size() == 1 && AtOrigin(*b.solids[0]);
    btCollisionShape* shape = &b.empty;
    if (b.direct) {
      shape = b.solids[0]->shape.get();
    } else if (!b.solids.empty()) {
      for (size_t i = 0; i < b.solids.size(); ++i) {
        ColliderProxy* s = b.solids[i];
        s->childIndex = static_cast<int>(i);
        b.compound.addChildShape(Pose(s->lastPos, s->lastRot), s->shape.get());
      }
      shape = &b.compound;
    }
    b.body->setCollisionShape(shape);
    EnableSweeps(b);
    b.shapeDirty = false;
  }

  void ApplyMass(BodyProxy& b, bool kinematic, float mass) {
    RemoveFromWorld(b);
    btRigidBody& body = *b.body;
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic) {
      body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setMassProps(0, btVector3(0, 0, 0));
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      body.setCollisionFlags(flags);
      btVector3 inertia(mass, mass, mass);
      inertia *= 0.4f;  // a unit sphere's, for a body without solid shapes
      if (!b.solids.empty()) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
      body.setMassProps(mass, inertia);
      body.forceActivationState(ACTIVE_TAG);
      body.activate(true);
    }
    body.updateInertiaTensor();
    b.kinematic = kinematic;
    b.mass = mass;
    b.settingsApplied = true;
  }

  // Frozen axes are world axes. Returns the linear and angular factors (0 on a frozen axis).
  static std::pair<btVector3, btVector3> ApplyFrozenAxes(btRigidBody& body, int c) {
    btVector3 lf((c & RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                 (c & RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                 (c & RigidbodyConstraints::FreezePositionZ) ? 0 : 1);
    btVector3 af((c & RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                 (c & RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                 (c & RigidbodyConstraints::FreezeRotationZ) ? 0 : 1);
    if (lf != body.getLinearFactor() || af != body.getAngularFactor()) {
      body.setLinearFactor(lf);
      body.setAngularFactor(af);
      body.setLinearVelocity(body.getLinearVelocity() * lf);
      body.setAngularVelocity(body.getAngularVelocity() * af);
      body.activate(true);
    }
    return {lf, af};
  }

  void AddToWorld(BodyProxy& b, bool kinematic) {
    int group = kGroupDynamic, mask = kGroupDynamic | kGroupStatic | kGroupKinematic | kTriggers;
    if (b.solids.empty())
      group = kGroupShapeless, mask = 0;
    else if (kinematic)
      group = kGroupKinematic, mask = kGroupDynamic | kTriggers;
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    world.addRigidBody(b.body.get(), group, mask);
    b.inWorld = true;
  }

  // A kinematic body goes where its transform is (Bullet derives its velocity from the move);
  // a dynamic one that was moved from outside is placed there.
  void ApplyPose(BodyProxy& b, bool kinematic) {
    btRigidBody& body = *b.body;
    const btTransform pose = Pose(b.stepPos, b.stepRot);
    if (!b.hasPose) {
      body.setCenterOfMassTransform(pose);
      body.setInterpolationWorldTransform(pose);
      world.updateSingleAabb(&body);
    } else if (b.stepPos != b.lastPos || b.stepRot != b.lastRot) {
      if (kinematic) {
        body.setWorldTransform(pose);
      } else {
        body.setCenterOfMassTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.activate(true);
      }
      world.updateSingleAabb(&body);
    }
    b.hasPose = true;
    b.lastPos = b.stepPos;
    b.lastRot = b.stepRot;
  }

  // Velocities, forces and impulses asked of a dynamic body between steps.
  static void ApplyRequests(btRigidBody& body, const Rigidbody& rb, const btVector3& lf,
                            const btVector3& af) {
    if (rb.velocitySet_) body.setLinearVelocity(ToBt(rb.velocity_) * lf), body.activate(true);
    if (rb.angularVelocitySet_)
      body.setAngularVelocity(ToBt(rb.angularVelocity_) * af), body.activate(true);
    if (rb.pendingForce_ != Vector3::zero())
      body.applyCentralForce(ToBt(rb.pendingForce_)), body.activate(true);
    if (rb.pendingImpulse_ != Vector3::zero())
      body.applyCentralImpulse(ToBt(rb.pendingImpulse_)), body.activate(true);
  }

  // A collider at its body's origin, unturned: its shape can be the body's own.
  static bool AtOrigin(const ColliderProxy& p) {
    return SamePose(p.lastPos, p.lastRot, Vector3::zero(), Quaternion::identity());
  }

  // A small fast body (a dropped piece of meat) could pass through the terrain's surface
  // within one step; Bullet then sweeps a sphere inside it along the step's motion. Only
  // for a body whose one shape is its own, around its origin, where such a sphere fits.
  static void EnableSweeps(BodyProxy& b) {
    float radius = 0;
    if (b.direct) {
      btVector3 lo, hi;
      b.solids[0]->shape->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 half = (hi - lo) * 0.5f;
      radius = half[half.minAxis()];
    }
    b.body->setCcdMotionThreshold(radius);  // 0: never
    b.body->setCcdSweptSphereRadius(radius * 0.8f);
  }

  void WriteBack() {
    for (auto& b : bodies) {
      if (!b->inWorld || b->kinematic) continue;
      const btTransform& t = b->body->getWorldTransform();
      Vector3 p = FromBt(t.getOrigin());
      Quaternion q = FromBt(t.getRotation());
      Transform* tr = b->rb->transform();
      if (p == b->lastPos && q == b->lastRot) continue;  // asleep or resting
      tr->SetPosition(p);
      tr->SetRotation(q);
      // Read back: with a parent the stored local values round, and the next step must
      // not mistake that for a move by hand.
      b->lastPos = tr->position();
      b->lastRot = tr->rotation();
      world.updateSingleAabb(b->body.get());
    }
  }

  void PlaceTriggers() {
    for (auto& p : colliders) {
      if (p->role != ColliderProxy::Trigger) continue;
      Collider::LocalShape local;
      const bool known = p->collider->GetLocalShape(local);
      // A trigger's pose is only ever set here, so it is still right while nothing it is
      // made from moved (a re-attachment clears hasPose).
      if (known && p->placed && p->hasPose && local == p->placedShape &&
          p->collider->transform()->lastChange() <= p->placedAt)
        continue;
      Collider::WorldShape s;
      if (p->collider->GetWorldShape(s)) PlaceObject(*p, s);
      p->placed = known;
      p->placedAt = Transform::Clock();
      p->placedShape = local;
    }
  }

  // The object's pose and shape as an exact test sees them. Moving a child of a body's
  // compound shape leaves both the same, so the body counts those moves in its user index 2.
  static ColliderProxy::ObjectState StateOf(const btCollisionObject& o) {
    ColliderProxy::ObjectState s;
    s.pose = o.getWorldTransform();
    s.shape = o.getCollisionShape();
    s.revision = o.getUserIndex2();
    return s;
  }

  struct TriggerQuery : btCollisionWorld::ContactResultCallback {
    ColliderProxy* self = nullptr;
    std::vector<ColliderProxy*>* out = nullptr;
    std::uint64_t step = 0;
    size_t filling = 0;  // the memo that the exact test under way fills

    // Adds what `o` overlaps of the trigger to `out`: from the last step's test while
    // neither moved nor changed, else tested exactly now.
    void Test(btCollisionWorld& collisions, btCollisionObject& o) {
      if (!CanMeet(o)) return;
      const ColliderProxy::ObjectState state = StateOf(o);
      auto& memos = self->memos;
      auto memo = std::find_if(memos.begin(), memos.end(),
                               [&o](const ColliderProxy::PairMemo& m) { return m.other == &o; });
      if (memo != memos.end() && memo->state == state) {
        memo->seen = step;
        out->insert(out->end(), memo->hits.begin(), memo->hits.end());
        return;
      }
      if (memo == memos.end()) {
        memo = memos.emplace(memos.end());
        memo->other = &o;
      }
      memo->state = state;
      memo->seen = step;
      memo->hits.clear();
      filling = static_cast<size_t>(memo - memos.begin());
      collisions.contactPairTest(self->object.get(), &o, *this);
    }

    // False for an object that can never make a contact with this trigger: a static
    // trigger for a static one, the trigger's own body, or a trigger on that body.
    bool CanMeet(const btCollisionObject& o) const {
      if (self->body && &o == self->body->body.get()) return false;
      const auto* p = static_cast<const ColliderProxy*>(o.getUserPointer());
      if (p && p->role == ColliderProxy::Trigger && p->body == self->body) return false;
      return true;
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
      // Bullet also reports near misses within its contact margin; only overlaps count.
      if (cp.getDistance() > 0) return 0;
      const btCollisionObjectWrapper* other =
          w0->getCollisionObject() == self->object.get() ? w1 : w0;
      // A compound's child shape names its collider; a plain object names it itself.
      auto* p = static_cast<ColliderProxy*>(other->getCollisionShape()->getUserPointer());
      if (!p) p = static_cast<ColliderProxy*>(other->getCollisionObject()->getUserPointer());
      if (p && p != self) {
        out->push_back(p);
        self->memos[filling].hits.push_back(p);
      }
      return 0;
    }
  };

  void UpdateContacts() {
    found.clear();
    ++steps;
    std::vector<ColliderProxy*> hits;
    TriggerQuery q;
    q.out = &hits;
    q.step = steps;
    for (auto& up : colliders) {
      ColliderProxy* p = up.get();
      if (p->role != ColliderProxy::Trigger || !p->objectInWorld) {
        p->memos.clear();
        p->hasMemos = false;
        continue;
      }
      // What the last step found holds only for the same trigger in the same world.
      const ColliderProxy::ObjectState self = StateOf(*p->object);
      if (!p->hasMemos || p->memoLayout != layout || !(p->memoSelf == self)) {
        p->memos.clear();
        p->memoSelf = self;
        p->memoLayout = layout;
        p->hasMemos = true;
      }
      hits.clear();
      q.self = p;
      btGhostObject* ghost = btGhostObject::upcast(p->object.get());
      for (int i = 0, n = ghost->getNumOverlappingObjects(); i < n; ++i)
        q.Test(world, *ghost->getOverlappingObject(i));
      // Objects its box no longer meets are forgotten.
      std::erase_if(p->memos, [this](const ColliderProxy::PairMemo& m) { return m.seen != steps; });
      for (ColliderProxy* o : hits) {
        if (o->role != ColliderProxy::Trigger && o->role != ColliderProxy::BodySolid) continue;
        // At least one side moves with a rigid body, and not both with the same one.
        if ((!p->body && !o->body) || p->body == o->body) continue;
        found.push_back(p->order < o->order ? Contact{p, o} : Contact{o, p});
      }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // Exits first, then entries, each in creation order.
    std::vector<Contact> entered, exited;
    std::set_difference(contacts.begin(), contacts.end(), found.begin(), found.end(),
                        std::back_inserter(exited));
    std::set_difference(found.begin(), found.end(), contacts.begin(), contacts.end(),
                        std::back_inserter(entered));
    contacts.swap(found);
    for (const Contact& c : exited)
      events.push_back({false, c.a->collider, c.b->collider});
    for (const Contact& c : entered)
      events.push_back({true, c.a->collider, c.b->collider});
    Flush();
  }

  // ---- trigger calls ----

  void Flush() {
    if (dispatching) return;  // the outer loop reaches events added by a handler
    dispatching = true;
    for (size_t i = 0; i < events.size(); ++i) {
      const Event e = events[i];
      Tell(e.a, e.b, e.enter);
      Tell(e.b, e.a, e.enter);
    }
    events.clear();
    dispatching = false;
  }

  // Tells the behaviours on `self`'s object, and on its rigid body's object, about `other`.
  static void Tell(Collider* self, Collider* other, bool enter) {
    if (self->leavingByDestroy_ || !self->IsAlive()) return;
    std::vector<Ref<Behaviour>> receivers;
    auto collect = [&receivers](GameObject* go) {
      if (!go->activeInHierarchy()) return;
      for (const auto& c : go->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsAlive())
          receivers.emplace_back(b);
    };
    GameObject* own = self->gameObject();
    collect(own);
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != own)
      collect(rb->gameObject());
    for (auto& r : receivers) {
      Behaviour* b = r.get();
      // A handler before this one may have deactivated or destroyed it.
      if (!b || !b->gameObject()->activeInHierarchy()) continue;
      if (enter)
        b->OnTriggerEnter(other);
      else
        b->OnTriggerExit(other);
    }
  }
};

// ---- the service ----

PhysicsWorld::PhysicsWorld(World& /*world*/) : impl_(std::make_unique<Impl>()) {
  impl_->world.setGravity(ToBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vector3 g) {
  gravity_ = g;
  impl_->gravity = g;
  impl_->world.setGravity(ToBt(g));
  for (auto& b : impl_->bodies)
    if (b->body) b->body->activate(true);  // the next step gives each body the new pull
}

void PhysicsWorld::FixedStep(float dt) {
  Impl& w = *impl_;
  w.Sync();
  w.world.stepSimulation(dt, 0);  // exactly one Bullet step of dt seconds
  w.WriteBack();
  w.PlaceTriggers();
  w.UpdateContacts();
}

void PhysicsWorld::BeforeSceneUnload() {
  impl_->silent = true;
}
// Objects going with the world hear of no exits, as with a scene unload.
void PhysicsWorld::BeforeWorldDestroy() {
  impl_->silent = true;
}

void PhysicsWorld::AfterSceneLoad() {
  impl_->silent = false;
}

std::vector<Collider*> PhysicsWorld::colliders() const {
  std::vector<Collider*> out;
  out.reserve(impl_->colliders.size());
  for (const auto& p : impl_->colliders)
    out.push_back(p->collider);
  return out;
}

int PhysicsWorld::contactCount() const {
  return static_cast<int>(impl_->contacts.size());
}

void PhysicsWorld::AddCollider(Collider* c) {
  if (c->physics_) return;
  auto p = std::make_unique<ColliderProxy>();
  p->collider = c;
  p->order = c->GetInstanceID();
  c->proxy_ = p.get();
  c->physics_ = this;
  Impl::InsertByOrder(impl_->colliders, std::move(p));
}

void PhysicsWorld::RemoveCollider(Collider* c, bool tell) {
  ColliderProxy* p = c->proxy_;
  if (!p || c->physics_ != this) return;
  Impl& w = *impl_;
  // Its contacts end now, with exits to whoever can still hear them.
  auto& cs = w.contacts;
  for (auto it = cs.begin(); it != cs.end();) {
    if (it->a != p && it->b != p) {
      ++it;
      continue;
    }
    if (tell && !w.silent) w.events.push_back({false, it->a->collider, it->b->collider});
    it = cs.erase(it);
  }
  w.Detach(*p);
  auto at = std::find_if(w.colliders.begin(), w.colliders.end(),
                         [p](const auto& e) { return e.get() == p; });
  if (at != w.colliders.end()) w.colliders.erase(at);
  c->proxy_ = nullptr;
  c->physics_ = nullptr;
  if (tell) w.Flush();
}

void PhysicsWorld::AddBody(Rigidbody* rb) {
  if (rb->physics_) return;
  ++impl_->layout;  // colliders on and under it belong to it now
  auto b = std::make_unique<BodyProxy>();
  b->rb = rb;
  b->order = rb->GetInstanceID();
  rb->proxy_ = b.get();
  rb->physics_ = this;
  Impl::InsertByOrder(impl_->bodies, std::move(b));
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  BodyProxy* b = rb->proxy_;
  if (!b || rb->physics_ != this) return;
  Impl& w = *impl_;
  ++w.layout;
  // Its colliders find their place again (static, or another body) at the next step; their
  // contacts are judged again then.
  for (auto& p : w.colliders)
    if (p->body == b) w.Detach(*p);
  if (b->inWorld) {
    w.world.removeRigidBody(b->body.get());
    b->inWorld = false;
    w.WakeBodiesNear(*b->body);
  }
  auto at =
      std::find_if(w.bodies.begin(), w.bodies.end(), [b](const auto& e) { return e.get() == b; });
  if (at != w.bodies.end()) w.bodies.erase(at);
  rb->proxy_ = nullptr;
  rb->physics_ = nullptr;
}

// ---- Rigidbody's velocities: read from and written to the Bullet body ----

Vector3 Rigidbody::velocity() const {
  if (proxy_ && proxy_->body && !velocitySet_) return FromBt(proxy_->body->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
  velocity_ = v;
  velocitySet_ = true;
}

Vector3 Rigidbody::angularVelocity() const {
  if (proxy_ && proxy_->body && !angularVelocitySet_)
    return FromBt(proxy_->body->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
  angularVelocity_ = w;
  angularVelocitySet_ = true;
}

}  // namespace platform
