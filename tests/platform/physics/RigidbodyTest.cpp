// Rigid bodies: gravity once a body is no longer kinematic, frozen axes, bodies that the
// game moves or re-parents by hand, and resting on the ground.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, AKinematicBodyFallsOnceItIsNoLongerKinematic) {
  GameObject* meat = Make("Meat", {0, 10, 0});
  Box(meat, {1, 1, 1});
  Rigidbody* rb = Body(meat, true);
  w.step(30);
  ExpectNear(meat->transform()->position(), {0, 10, 0}, 0);

  rb->isKinematic = false;
  w.step(30);  // 0.5 s: free fall covers about 0.5 * 9.81 * 0.5^2 = 1.23 units
  EXPECT_NEAR(meat->transform()->position().y, 10 - 1.23f, 0.05f);
  EXPECT_NEAR(rb->velocity().y, -9.81f * 0.5f, 0.1f);
}

TEST_F(RigidbodyTest, WithoutGravityABodyKeepsItsVelocity) {
  GameObject* bird = Make("Bird", {0, 10, 0});
  Sphere(bird, 0.5f);
  Rigidbody* rb = Body(bird, false, false);
  rb->SetVelocity({3, 0, 0});
  w.step(60);
  ExpectNear(bird->transform()->position(), {3, 10, 0}, 0.01f);
  ExpectNear(rb->velocity(), {3, 0, 0}, 1e-4f);
}

// A body pushed along x and z while gravity pulls; the frozen axes do not move.
TEST_F(RigidbodyTest, ConstraintsFreezeTheirAxes) {
  struct Case {
    const char* name;
    int constraints;
    bool xMoves, yMoves, zMoves, turns;
  };
  const Case cases[] = {
      {"none", RigidbodyConstraints::None, true, true, true, true},
      {"x frozen", RigidbodyConstraints::FreezePositionX, false, true, true, true},
      {"y frozen: no fall", RigidbodyConstraints::FreezePositionY, true, false, true, true},
      {"position frozen", RigidbodyConstraints::FreezePosition, false, false, false, true},
      {"rotation frozen", RigidbodyConstraints::FreezeRotation, true, true, true, false},
      {"all frozen", RigidbodyConstraints::FreezeAll, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = Make("Ibex", {0, 10, 0});
    Box(go, {1, 1, 1});
    Rigidbody* rb = Body(go, false);
    rb->constraints = c.constraints;
    rb->SetVelocity({2, 0, 2});
    rb->SetAngularVelocity({0, 3, 0});
    w.step(30);
    Vector3 p = go->transform()->position();
    EXPECT_EQ(p.x != 0, c.xMoves);
    EXPECT_EQ(p.y != 10, c.yMoves);
    EXPECT_EQ(p.z != 0, c.zMoves);
    EXPECT_EQ(Quaternion::Angle(go->transform()->rotation(), Quaternion::identity()) > 1, c.turns);
    w->DestroyImmediate(go);
  }
}

TEST_F(RigidbodyTest, FreezingLaterStopsTheAxisAtOnce) {
  GameObject* go = Make("Zebra", {0, 10, 0});
  Box(go, {1, 1, 1});
  Rigidbody* rb = Body(go, false);
  w.step(10);
  float y = go->transform()->position().y;
  rb->constraints = RigidbodyConstraints::FreezePositionY;
  w.step(10);
  EXPECT_FLOAT_EQ(go->transform()->position().y, y);
  EXPECT_FLOAT_EQ(rb->velocity().y, 0);
}

// The carried carcass: a kinematic model on the animal is released to physics and moved
// under another container, keeping its world position; it falls from there.
TEST_F(RigidbodyTest, AReleasedBodyReParentedKeepsItsWorldPosition) {
  GameObject* animal = Make("Morvak", {4, 2, 0});
  animal->transform()->SetEulerAngles({0, 90, 0});
  GameObject* model = Make("DeerModel", {0, 0, 0}, animal->transform());
  model->transform()->SetLocalPosition({0, 1, 1});  // on the back, in front: world (5, 3, 0)
  Box(model, {0.5f, 0.5f, 0.5f});
  Rigidbody* rb = Body(model, true);
  GameObject* container = Make("PickUpContainer", {-20, 0, 7});
  container->transform()->SetLocalScale({2, 2, 2});
  w.step(5);
  ExpectNear(model->transform()->position(), {5, 3, 0}, 1e-4f);

  rb->useGravity = true;
  rb->isKinematic = false;
  model->transform()->SetParent(container->transform(), true);
  w.step(1);
  Vector3 p = model->transform()->position();
  EXPECT_NEAR(p.x, 5, 1e-3f);
  EXPECT_NEAR(p.z, 0, 1e-3f);
  EXPECT_LT(p.y, 3);
  EXPECT_GT(p.y, 2.99f);
  w.step(30);
  EXPECT_LT(model->transform()->position().y, 2);
  EXPECT_EQ(model->transform()->parent(), container->transform());
}

TEST_F(RigidbodyTest, ADynamicBodyMovedByHandIsTeleported) {
  GameObject* go = Make("Rhino", {0, 0, 0});
  Sphere(go, 0.5f);
  Rigidbody* rb = Body(go, false, false);
  rb->SetVelocity({1, 0, 0});
  w.step(10);
  go->transform()->SetPosition({100, 5, 0});
  w.step(1);
  EXPECT_NEAR(go->transform()->position().x, 100 + kStep, 1e-3f);  // and it keeps its velocity
  EXPECT_NEAR(go->transform()->position().y, 5, 1e-4f);

  rb->MovePosition({-3, 1, 2});
  w.step(1);
  EXPECT_NEAR(go->transform()->position().x, -3 + kStep, 1e-3f);
}

TEST_F(RigidbodyTest, AKinematicBodyFollowsItsTransformAndPushes) {
  GameObject* ground = Make("Ground", {0, -0.5f, 0});
  Box(ground, {40, 1, 40});
  GameObject* crate = Make("Crate", {0, 0.5f, 0});
  Box(crate, {1, 1, 1});
  Body(crate, false);
  GameObject* pusher = Make("Pusher", {-3, 0.5f, 0});
  Box(pusher, {1, 1, 1});
  Rigidbody* rb = Body(pusher, true);
  auto* m = pusher->AddComponent<Mover>();
  m->start = {-3 - static_cast<float>(StepClock::steps + 1) * kStep * 2, 0.5f, 0};
  m->velocity = {2, 0, 0};  // world units per second
  w.step(120);              // 2 s: the pusher travels 4 units, the crate ahead of it
  EXPECT_NEAR(rb->velocity().x, 2, 0.01f);
  EXPECT_GT(crate->transform()->position().x, 0.4f);
}

TEST_F(RigidbodyTest, ABodyRestsOnStaticGround) {
  GameObject* ground = Make("Ground", {0, -0.5f, 0});
  Box(ground, {20, 1, 20});
  GameObject* crate = Make("Crate", {0, 3, 0});
  Box(crate, {1, 1, 1});
  Body(crate, false);
  w.step(180);
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);

  // The ground goes: the sleeping crate falls.
  ground->GetComponent<Collider>()->SetEnabled(false);
  w.step(30);
  EXPECT_LT(crate->transform()->position().y, 0);
}

TEST_F(RigidbodyTest, ForcesAndImpulsesFollowTheirModes) {
  struct Case {
    const char* name;
    ForceMode mode;
    float expectedSpeed;  // after one step, for a 2 kg body pushed with 10 along x
  };
  const Case cases[] = {
      {"force: newtons over the step", ForceMode::Force, 10 / 2.0f * kStep},
      {"acceleration: mass does not matter", ForceMode::Acceleration, 10 * kStep},
      {"impulse: newton-seconds at once", ForceMode::Impulse, 10 / 2.0f},
      {"velocity change", ForceMode::VelocityChange, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = Make("Elephant", {0, 0, 0});
    Sphere(go, 0.5f);
    Rigidbody* rb = Body(go, false, false);
    rb->mass = 2;
    w.step(1);
    rb->AddForce({10, 0, 0}, c.mode);
    w.step(1);
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-3f);
    w->DestroyImmediate(go);
  }
}

}  // namespace
}  // namespace physics_test
