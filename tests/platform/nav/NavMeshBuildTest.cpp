// The mesh: what static geometry it is built from, when it is built, and the questions
// asked of it (nearest point, path).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "NavFixture.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshGeometry.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

namespace nav_test {
namespace {

// Checks run from reading a scene's static geometry, through building a mesh out of it, to asking
// that mesh for points and paths. Parameter tables cover which colliders are collected and which
// solid shapes cut holes, and fixture tests cover climbing, terrain heights, reach limits and the
// ways a build gets started. A table case changes an object first, because the geometry is read or
// the mesh built right after it. Most query tests call Build themselves, while the last two rely
// on a scene load or on the first destination request to bring the mesh about.
struct SourceCase {
  const char* name;
  void (*make)(GameObject* box);  // changes the box before the geometry is read
  bool counts;
};

class NavGeometrySources : public NavTest, public ::testing::WithParamInterface<SourceCase> {};

// The ground carries both a Terrain and a TerrainCollider, so a count of one terrain shows it is
// not collected twice. The solid count then depends on the box alone: 1 if the case leaves it
// standing and solid, otherwise 0.
TEST_P(NavGeometrySources, StaticGeometryIsTheTerrainAndStandingSolidColliders) {
  GameObject* ground = Ground();
  ground->AddComponent<TerrainCollider>();  // the same ground, read once through the Terrain
  GameObject* box = Box("Box", {0, 0, 0}, {2, 2, 2});
  GetParam().make(box);
  const NavMeshGeometry geo = NavMeshGeometry::Collect(world());
  EXPECT_EQ(geo.terrains.size(), 1u);
  EXPECT_EQ(geo.solids.size(), GetParam().counts ? 1u : 0u);
}

// A body rules its collider out even when kinematic, since such an object may still be moved, but
// a disabled body leaves the box counted as if it had none.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavGeometrySources,
    ::testing::Values(
        SourceCase{"SolidBox", [](GameObject*) {}, true},
        SourceCase{"Trigger", [](GameObject* b) { b->GetComponent<Collider>()->isTrigger = true; },
                   false},
        SourceCase{"DisabledCollider",
                   [](GameObject* b) { b->GetComponent<Collider>()->SetEnabled(false); }, false},
        SourceCase{"InactiveObject", [](GameObject* b) { b->SetActive(false); }, false},
        SourceCase{"DynamicBody", [](GameObject* b) { b->AddComponent<Rigidbody>(); }, false},
        SourceCase{"KinematicBody",
                   [](GameObject* b) { b->AddComponent<Rigidbody>()->isKinematic = true; }, false},
        SourceCase{"DisabledBody",
                   [](GameObject* b) { b->AddComponent<Rigidbody>()->SetEnabled(false); }, true},
        SourceCase{"CarriesAnAgent", [](GameObject* b) { b->AddComponent<NavMeshAgent>(); }, false},
        SourceCase{"ChildOfAnAgent",
                   [](GameObject* b) {
                     GameObject* walker = b->world()->CreateGameObject("Walker");
                     // The agent is disabled and sits on the parent, yet the box is still left
                     // out: belonging to an agent's hierarchy is what matters, not whether the
                     // agent is running.
                     walker->AddComponent<NavMeshAgent>()->SetEnabled(false);
                     b->transform()->SetParent(walker->transform());
                   },
                   false}),
    [](const auto& p) { return std::string(p.param.name); });

struct ShapeCase {
  const char* name;
  void (*make)(GameObject* go);  // an object at (0, 1, 0)
};

class NavSolidShapes : public NavTest, public ::testing::WithParamInterface<ShapeCase> {};

// The straight line from x = -6 to x = 6 is 12 long and has just its two end corners. A length
// above 12.05 needs a sideways shift of about 0.55 at the middle, as 2 * sqrt(36 + 0.3) is about
// 12.05, so both checks fail if the path cuts through the shape.
TEST_P(NavSolidShapes, ASolidShapeLeavesAHoleAnAgentWalksAround) {
  Ground();
  GameObject* go = world().CreateGameObject(GetParam().name);
  go->transform()->SetPosition({0, 1, 0});
  GetParam().make(go);
  ASSERT_TRUE(nav().Build());
  Vector3 hit;
  EXPECT_FALSE(nav().SamplePosition({0, 0, 0}, 0.9f, hit));  // the middle is gone
  EXPECT_TRUE(nav().SamplePosition({0, 0, 4}, 0.5f, hit));   // beside it is ground
  NavMeshPath path;
  ASSERT_TRUE(nav().CalculatePath({-6, 0, 0}, {6, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_GT(path.corners.size(), 2u);
  EXPECT_GT(path.length(), 12.05f);
}

// The hole must be wider than the shape's contact with the ground. The sphere, centred at height 1
// with radius 1.2, is only about 0.66 in radius at ground level, less than the 0.9 reach that has
// to find nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavSolidShapes,
    ::testing::Values(ShapeCase{"TurnedBox",
                                [](GameObject* g) {
                                  g->transform()->SetEulerAngles({0, 45, 0});
                                  g->AddComponent<BoxCollider>()->size = {2, 2, 2};
                                }},
                      ShapeCase{
                          "Sphere",
                          [](GameObject* g) { g->AddComponent<SphereCollider>()->radius = 1.2f; }},
                      ShapeCase{"StandingCapsule",
                                [](GameObject* g) {
                                  auto* c = g->AddComponent<CapsuleCollider>();
                                  c->radius = 0.8f;
                                  c->height = 4;
                                }},
                      ShapeCase{"LyingCapsule",
                                [](GameObject* g) {
                                  auto* c = g->AddComponent<CapsuleCollider>();
                                  c->radius = 0.9f;
                                  c->height = 6;
                                  // Centred at height 1 with radius 0.9, the capsule hangs 0.1
                                  // above the ground and still has to block. Its length of 6 ends
                                  // at z = 3, which keeps the ground probe at z = 4 clear of it.
                                  c->direction = 2;  // along z
                                }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(NavTest, ALowStepIsWalkedOverAndATallTopIsAnIslandOfItsOwn) {
  Ground();
  Box("Step", {-5, 0, 0}, {3, 0.3f, 3});  // below the 0.4 climb
  Box("Crate", {5, 0, 0}, {3, 3, 3});
  ASSERT_TRUE(nav().Build());
  NavMeshPath onStep, onCrate;
  ASSERT_TRUE(nav().CalculatePath({-12, 0, 0}, {-5, 0.3f, 0}, onStep));
  EXPECT_EQ(onStep.status, NavMeshPathStatus::PathComplete);
  // CalculatePath returns true for a partial path too, so a caller must read the status to learn
  // whether the goal itself can be reached.
  ASSERT_TRUE(nav().CalculatePath({-12, 0, 0}, {5, 3, 0}, onCrate));
  EXPECT_EQ(onCrate.status, NavMeshPathStatus::PathPartial);
}

TEST_F(NavTest, TheMeshFollowsTheTerrainsHeights) {
  GameObject* go = world().CreateGameObject("Hill");
  go->transform()->SetPosition({-20, 0, -20});
  auto* t = go->AddComponent<Terrain>();
  t->size = {40, 4, 40};  // a height value of 1 is 4 units
  // Five samples a side over 40 units puts them 10 apart, and heights must hold 5 * 5 = 25 values.
  t->resolution = 5;
  t->heights.assign(25, 0.0f);
  // Row 2, column 2 is 20 units in from both edges, which is the world origin after the -20
  // offset. The height is 0.5 * 4 = 2, reached over 10 units, a slope of roughly 11 degrees.
  t->heights[2 * 5 + 2] = 0.5f;  // a hill 2 units high in the middle, gentle enough to walk
  NavMeshAgent* a = Agent({-15, 0, 0});
  ASSERT_TRUE(nav().Build());
  ASSERT_TRUE(a->SetDestination({15, 0, 0}));
  float top = 0;
  for (int i = 0; i < 60 * 15; ++i) {
    tw.step();
    const Vector3 p = a->transform()->position();
    // Checked on each step, so an agent that cuts through the hill or floats above it fails where
    // it happens and not just at the end.
    EXPECT_NEAR(p.y, t->SampleHeight(p), 0.25f) << "at x = " << p.x;
    top = std::max(top, p.y);
  }
  EXPECT_GT(top, 1.5f);  // went over the hill, not around it
  EXPECT_LT(Flat(a->transform()->position(), {15, 0, 0}), 0.1f);
}

TEST_F(NavTest, SamplePositionFindsTheNearestMeshPointWithinReach) {
  Ground();
  ASSERT_TRUE(nav().Build());
  Vector3 hit;
  // The point is 1.5 above the ground, inside the reach of 2; the later one at height 5 is outside
  // it. The static calls answer from the mesh built through nav().
  ASSERT_TRUE(NavMesh::SamplePosition({3, 1.5f, 4}, 2.0f, hit));
  EXPECT_NEAR(hit.x, 3.0f, 1e-3f);
  EXPECT_NEAR(hit.z, 4.0f, 1e-3f);
  // Height gets a looser tolerance than x and z, because the mesh surface only approximates the
  // ground's height.
  EXPECT_NEAR(hit.y, 0.0f, 0.15f);
  EXPECT_FALSE(NavMesh::SamplePosition({3, 5, 4}, 2.0f, hit));
  ASSERT_TRUE(NavMesh::SamplePosition({22, 0, 0}, 3.0f, hit));  // past the edge, kept from the drop
  EXPECT_GT(hit.x, 19.0f);
  EXPECT_LT(hit.x, 19.6f);
}

// A build with nothing to stand on reports failure instead of leaving an empty mesh, and queries
// then return false however far they may reach.
TEST_F(NavTest, WithoutGeometryThereIsNoMeshAndQueriesFail) {
  EXPECT_FALSE(nav().Build());
  EXPECT_FALSE(nav().hasMesh());
  Vector3 hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 10, hit));
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

TEST_F(NavTest, ABuildFromAListOfBoxesNeedsNoScene) {
  NavMeshGeometry geo;
  geo.AddGround(0, 0, 30, 30);
  geo.AddBox({15, 1, 15}, {4, 2, 4}, 30);
  ASSERT_TRUE(nav().Build(geo));
  EXPECT_GT(nav().lastBuild().polygons, 0);
  Vector3 hit;
  // The nearest side of the 4 by 4 box is 2 from its middle and its top is 2 up, so a reach of 1
  // finds no mesh.
  EXPECT_FALSE(nav().SamplePosition({15, 0, 15}, 1.0f, hit));
  EXPECT_TRUE(nav().SamplePosition({5, 0, 5}, 0.5f, hit));
}

// A scene source that lays out a level: ground, a wall and a walker.
class LevelScenes final : public SceneProvider {
 public:
  bool HasScene(const std::string& name) const override { return name == "Level"; }
  // The scene name is ignored because HasScene accepts just one. The agent is created last, after
  // the ground and wall it must walk around.
  bool LoadInto(World& w, const std::string&) override {
    GameObject* ground = w.CreateGameObject("Ground");
    ground->transform()->SetPosition({-20, 0, -20});
    ground->AddComponent<Terrain>()->size = {40, 10, 40};
    GameObject* wall = w.CreateGameObject("Wall");
    wall->transform()->SetPosition({0, 1, 0});
    wall->AddComponent<BoxCollider>()->size = {2, 2, 12};
    GameObject* walker = w.CreateGameObject("Walker");
    walker->transform()->SetPosition({-8, 0, 0});
    walker->AddComponent<NavMeshAgent>();
    return true;
  }
};

TEST_F(NavTest, LoadingASceneBuildsItsMesh) {
  world().SetSceneProvider(std::make_unique<LevelScenes>());
  ASSERT_TRUE(world().LoadSceneNow("Level"));
  ASSERT_TRUE(nav().hasMesh());
  NavMeshAgent* walker = world().Find("Walker")->GetComponent<NavMeshAgent>();
  ASSERT_TRUE(walker->SetDestination({8, 0, 0}));
  // Straight across is 16. The wall covers x from -1 to 1 and z from -6 to 6, so the way round is
  // at least 2 * sqrt(49 + 36) + 2, about 20.4, and a distance above 20 shows that the wall is in
  // the mesh.
  EXPECT_GT(walker->remainingDistance(), 20.0f);  // around the wall
}

TEST_F(NavTest, AServiceMadeAfterTheSceneLoadedBuildsWhenFirstNeeded) {
  Ground();
  Box("Wall", {0, 0, 0}, {2, 2, 12});
  NavMeshAgent* a = Agent({-8, 0, 0});  // makes the service; nobody calls Build
  // The first destination request has to trigger the build, and the ground and wall already
  // standing must be in it. The distances are those of the scene-load test, so a mesh without the
  // wall would give about 16.
  ASSERT_TRUE(a->SetDestination({8, 0, 0}));
  EXPECT_GT(a->remainingDistance(), 20.0f);
}

}  // namespace
}  // namespace nav_test
