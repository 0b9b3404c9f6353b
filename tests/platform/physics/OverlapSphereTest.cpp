// Physics::OverlapSphere: touching at the boundary, which colliders count, the order, and
// duplicates; Physics::Raycast for ground checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"

namespace physics_test {
namespace {

using Names = std::vector<std::string>;

class OverlapSphereTest : public PhysicsTest {
 protected:
  // Keeps order and repeats, so a comparison of names checks both.
  static Names NamesOf(const std::vector<Collider*>& cs) {
    Names out;
    for (Collider* c : cs)
      out.push_back(c->name());
    return out;
  }
};

// A shape at the origin and a query sphere of radius 1 on the +x side: its centre `gap`
// beyond the point where the two exactly touch. Touching counts.
TEST_F(OverlapSphereTest, ASphereThatJustTouchesCounts) {
  enum Shape { SphereR1, Box2, CapsuleAlongX, FlatTerrain };
  struct Case {
    const char* name;
    Shape shape;
    float gap;
    bool touches;
  };
  const Case cases[] = {
      {"sphere, just inside", SphereR1, -0.001f, true},
      {"sphere, exactly touching", SphereR1, 0, true},
      {"sphere, just outside", SphereR1, 0.001f, false},
      {"box, just inside", Box2, -0.001f, true},
      {"box, exactly touching", Box2, 0, true},
      {"box, just outside", Box2, 0.001f, false},
      {"capsule, exactly touching its cap", CapsuleAlongX, 0, true},
      {"capsule, just outside its cap", CapsuleAlongX, 0.001f, false},
      {"terrain, exactly touching from above", FlatTerrain, 0, true},
      {"terrain, just above", FlatTerrain, 0.001f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row has its own object, destroyed at the end of the row; a leftover would be counted by
    // the next query.
    GameObject* go = Make("Shape", {0, 0, 0});
    Vector3 touch;  // the query centre where the surfaces meet
    switch (c.shape) {
      case SphereR1:
        Sphere(go, 1);
        // Radius 1 plus the query's radius 1.
        touch = {2, 0, 0};
        break;
      case Box2:
        Box(go, {2, 2, 2});
        // Half of the side of 2, plus the query's radius 1.
        touch = {2, 0, 0};
        break;
      case CapsuleAlongX: {
        auto* cap = go->AddComponent<CapsuleCollider>();
        cap->radius = 0.5f;
        cap->height = 3;  // caps' centres at x = +-1, ends at +-1.5
        cap->direction = 0;
        // The capsule's end at 1.5 plus the query's radius 1.
        touch = {2.5f, 0, 0};
        break;
      }
      case FlatTerrain:
        // A terrain extends from its corner, so moving it by half its size puts the origin in the
        // middle, away from the edges.
        go->transform()->SetPosition({-8, 0, -8});
        go->AddComponent<Terrain>()->size = {16, 4, 16};
        go->AddComponent<TerrainCollider>();
        touch = {0, 1, 0};
        break;
    }
    // The gap runs along the line of contact: up from the terrain, along x for the others. For the
    // box, -0.001 gives a centre at x = 1.999.
    Vector3 centre =
        c.shape == FlatTerrain ? touch + Vector3{0, c.gap, 0} : touch + Vector3{c.gap, 0, 0};
    EXPECT_EQ(Physics::OverlapSphere(centre, 1).size(), c.touches ? 1u : 0u);
    w->DestroyImmediate(go);
  }
}

TEST_F(OverlapSphereTest, CollidersComeInCreationOrderOncePerCollider) {
  Sphere(Make("First", {1, 0, 0}), 0.5f);
  // Two colliders on one object give two entries: the query reports colliders, not objects.
  GameObject* deer = Make("Deer", {0, 0, 1});
  Box(deer, {1, 2, 1});
  Sphere(deer, 0.5f, true);  // its trigger counts too
  auto* last = Box(Make("Last", {-1, 0, 0}), {1, 1, 1});
  Sphere(Make("FarAway", {50, 0, 0}), 0.5f);

  EXPECT_EQ(NamesOf(Physics::OverlapSphere({0, 0, 0}, 3)),
            (Names{"First", "Deer", "Deer", "Last"}));
  // Leaving and coming back keeps a collider's place.
  auto* first = w->Find("First")->GetComponent<Collider>();
  first->SetEnabled(false);
  first->SetEnabled(true);
  // With Last gone too, the list shows that First returned to the front; had enabling appended it,
  // it would come after both Deer entries.
  last->SetEnabled(false);
  EXPECT_EQ(NamesOf(Physics::OverlapSphere({0, 0, 0}, 3)), (Names{"First", "Deer", "Deer"}));
}

TEST_F(OverlapSphereTest, DisabledAndInactiveCollidersAreLeftOut) {
  GameObject* parent = Make("Herd", {0, 0, 0});
  GameObject* child = Make("Calf", {0, 0, 0}, parent->transform());
  Sphere(child, 0.5f);
  auto* own = Sphere(Make("Loner", {0, 0, 0}), 0.5f);
  // Both are found at first, so the empty result below is due to the switches and not to the
  // placement.
  EXPECT_EQ(NamesOf(Physics::OverlapSphere({0, 0, 0}, 1)), (Names{"Calf", "Loner"}));
  // The two ways out differ: Calf's collider stays enabled but its parent is inactive, while
  // Loner's object stays active but its collider is off.
  parent->SetActive(false);
  own->SetEnabled(false);
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1).size(), 0u);
}

TEST_F(OverlapSphereTest, ShapesFollowTheirTransformsWithoutAStep) {
  GameObject* go = Make("Rabbit", {0, 0, 0});
  auto* s = Sphere(go, 0.5f);
  s->center = {0, 1, 0};
  go->transform()->SetLocalScale({2, 2, 2});  // centre at y = 2, radius 1
  go->transform()->SetPosition({10, 0, 0});
  // The sphere's top is at y = 3, so a query of radius 0.5 touches it from 3.5 and misses by 0.1
  // from 3.6. No step runs in between, so the query has to use the current transform.
  EXPECT_EQ(Physics::OverlapSphere({10, 3.5f, 0}, 0.5f).size(), 1u);
  EXPECT_EQ(Physics::OverlapSphere({10, 3.6f, 0}, 0.5f).size(), 0u);
  Bounds b = s->bounds();
  ExpectNear(b.center, {10, 2, 0}, 1e-5f);
  ExpectNear(b.extents, {1, 1, 1}, 1e-5f);
}

TEST_F(OverlapSphereTest, RaycastFindsTheNearestSolid) {
  // The corner at -10 with a size of 20 covers -10 to 10 in x and z, which leaves the ray at x =
  // 15 outside.
  GameObject* ground = Make("Ground", {-10, 0, -10});
  auto* t = ground->AddComponent<Terrain>();
  t->size = {20, 4, 20};
  ground->AddComponent<TerrainCollider>();
  // Spans x 2.5 to 3.5 and y 0 to 1: a ray down from y = 5 travels 4, one along x from 0 travels
  // 2.5.
  Box(Make("Rock", {3, 0.5f, 0}), {1, 1, 1});
  // A trigger with its top at y = 2.5, between the ray's start at 5 and the ground.
  Sphere(Make("Meat", {0, 2, 0}), 0.5f, true);

  struct Case {
    const char* name;
    Vector3 origin, direction;
    QueryTriggerInteraction triggers;
    const char* hit;  // null: nothing
    float distance;
  };
  const Case cases[] = {
      {"ground check passes through a trigger",
       {0, 5, 0},
       {0, -1, 0},
       QueryTriggerInteraction::Ignore,
       "Ground",
       5},
      {"triggers when asked",
       {0, 5, 0},
       {0, -1, 0},
       QueryTriggerInteraction::Collide,
       "Meat",
       2.5f},
      {"the rock before the ground",
       {3, 5, 0},
       {0, -1, 0},
       QueryTriggerInteraction::Ignore,
       "Rock",
       4},
      {"sideways into the rock",
       {0, 0.5f, 0},
       {1, 0, 0},
       QueryTriggerInteraction::Ignore,
       "Rock",
       2.5f},
      {"upwards into the sky", {0, 5, 0}, {0, 1, 0}, QueryTriggerInteraction::Ignore, nullptr, 0},
      {"beyond the terrain's edge",
       {15, 5, 0},
       {0, -1, 0},
       QueryTriggerInteraction::Ignore,
       nullptr,
       0},
      {"starting inside the rock",
       {3, 0.5f, 0},
       {0, -1, 0},
       QueryTriggerInteraction::Ignore,
       "Rock",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    bool found = Physics::Raycast(c.origin, c.direction, hit, 100, c.triggers);
    // This covers the misses as well, and makes the hit and the expected name usable below.
    ASSERT_EQ(found, c.hit != nullptr);
    if (!found) continue;
    EXPECT_EQ(hit.collider->name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    // Distance is measured along the unit direction: from (3, 5, 0) down by 4 gives (3, 1, 0), the
    // top of the rock.
    ExpectNear(hit.point, c.origin + c.direction.normalized() * c.distance, 1e-4f);
  }
  // Meat's trigger is only 2.5 away on this line, so a miss also shows that this overload ignores
  // triggers by default.
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 4.9f));  // the ground is 5 away
}

}  // namespace
}  // namespace physics_test
