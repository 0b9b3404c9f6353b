// The terrain: height sampling as the collider triangulates it, bodies resting on it, and
// heights that do not fit the resolution.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/Physics.h"

namespace physics_test {
namespace {

class TerrainTest : public PhysicsTest {
 protected:
  // A 3 x 3 grid over 8 x 8 units (cells of 4) at (10, 1, 20), 2 units for a height of 1:
  //   z = 0: 0    0    0
  //   z = 1: 0    0.5  1
  //   z = 2: 0    1    1
  Terrain* MakeHill() {
    GameObject* go = Make("Hill", {10, 1, 20});
    auto* t = go->AddComponent<Terrain>();
    t->size = {8, 2, 8};
    t->resolution = 3;
    t->heights = {0, 0, 0, 0, 0.5f, 1, 0, 1, 1};
    go->AddComponent<TerrainCollider>();
    return t;
  }
};

TEST_F(TerrainTest, SampleHeightFollowsTheColliderTriangles) {
  Terrain* t = MakeHill();
  struct Case {
    const char* name;
    float x, z;    // world
    float height;  // above the terrain's own y
  };
  const Case cases[] = {
      {"grid point", 14, 24, 1},
      {"far corner", 18, 28, 2},
      {"middle of an edge", 16, 24, 1.5f},
      // Cell (1,1) has corners 1, 2, 2, 2 (world units); at u = v = 0.25 and 0.75.
      {"first triangle of a cell", 15, 25, 1.5f},
      {"second triangle of a cell", 17, 27, 2},
      // Cell (0,0) at u = v = 0.75: corners 0, 0, 0, 1 -> 0.5 (the other split would give 0.75).
      {"the split runs from (x+1, z) to (x, z+1)", 13, 23, 0.5f},
      {"outside: the nearest edge", 30, 24, 2},
      {"before the origin", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(t->SampleHeight({c.x, 100, c.z}), c.height, 1e-5f);
  }
}

TEST_F(TerrainTest, RaycastAndOverlapMeetTheSampledGround) {
  Terrain* t = MakeHill();
  for (Vector3 p : {Vector3{13, 0, 23}, Vector3{15.5f, 0, 25.25f}, Vector3{11, 0, 27}}) {
    SCOPED_TRACE(p.x);
    float ground = 1 + t->SampleHeight(p);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({p.x, 10, p.z}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, ground, 1e-4f);
    EXPECT_GT(hit.normal.y, 0);
    EXPECT_EQ(Physics::OverlapSphere({p.x, ground + 0.01f, p.z}, 0.02f).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({p.x, ground + 0.5f, p.z}, 0.1f).size(), 0u);
    EXPECT_EQ(Physics::OverlapSphere({p.x, ground - 0.5f, p.z}, 0.1f).size(), 1u);  // underground
  }
}

// A small sphere that can only fall straight down rests where the ground is: on a slope its
// centre sits radius / cos(slope) above the ground under it.
TEST_F(TerrainTest, ASphereRestsOnTheTerrain) {
  Terrain* t = MakeHill();
  struct Case {
    const char* name;
    float x, z, radius;
  };
  const Case cases[] = {
      {"on the flat corner", 11, 21, 0.5f},
      {"on the slope, first triangle", 15, 25, 0.05f},
      {"on the slope, past the split", 13, 23, 0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* ball = Make("Ball", {c.x, 6, c.z});
    Sphere(ball, c.radius);
    Rigidbody* rb = Body(ball, false);
    rb->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ;
    w.step(120);
    // The slope from the height differences across the triangle under the point.
    const float e = 0.01f;
    Vector3 p{c.x, 0, c.z};
    float gx =
        (t->SampleHeight(p + Vector3{e, 0, 0}) - t->SampleHeight(p - Vector3{e, 0, 0})) / (2 * e);
    float gz =
        (t->SampleHeight(p + Vector3{0, 0, e}) - t->SampleHeight(p - Vector3{0, 0, e})) / (2 * e);
    float expected = 1 + t->SampleHeight(p) + c.radius * std::sqrt(1 + gx * gx + gz * gz);
    EXPECT_NEAR(ball->transform()->position().y, expected, 0.01f);
    w->DestroyImmediate(ball);
  }
}

TEST_F(TerrainTest, ChangedHeightsReshapeTheGround) {
  Terrain* t = MakeHill();
  for (float& h : t->heights)
    h += 0.5f;  // the whole hill one unit higher
  GameObject* ball = Make("Ball", {11, 6, 21});
  Sphere(ball, 0.5f);
  Body(ball, false);
  w.step(120);
  EXPECT_NEAR(ball->transform()->position().y, 2.5f, 0.01f);
  for (float& h : t->heights)
    h -= 0.5f;  // and back down: the ball falls after it
  w.step(120);
  EXPECT_NEAR(ball->transform()->position().y, 1.5f, 0.01f);
}

TEST_F(TerrainTest, HeightsThatDoNotFitMakeAFlatTerrainAndSaySo) {
  GameObject* go = Make("Level/Ground", {0, 0, 0});
  go->SetActive(false);  // woken with its fields set, as a scene file does it
  auto* t = go->AddComponent<Terrain>();
  t->resolution = 65;
  t->heights = {0.5f, 0.5f, 0.5f};
  go->SetActive(true);
  EXPECT_TRUE(
      w.logged("Terrain Level/Ground: 'heights' has 3 values, but resolution 65 needs 4225"));
  EXPECT_FALSE(t->hasHeights());
  EXPECT_EQ(t->SampleHeight({5, 0, 5}), 0);
}

}  // namespace
}  // namespace physics_test
