// Companions: a follower walks after its target over the navigation mesh and halts inside
// "Stop" volumes; a partner walks to its target, and SetTarget chooses how close it comes.
#include <gtest/gtest.h>

#include <memory>

#include "companions/MorvakFollow.h"
#include "companions/PartnersScript.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshService.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Terrain.h"
#include "support/TestWorld.h"

using platform::GameObject;
using platform::Vector3;

namespace {

// Measures on the ground plane only. Height is dropped, so a target standing higher or lower does
// not count against the tolerances below: (0, 0, 0) to (3, 5, 4) gives 5.
float Flat(Vector3 a, Vector3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// The constructor lays the ground and places the target; a test then makes its companion with
// Companion(), attaches the script under test, and calls Ready() once the scene is complete.
// `agent` and `animator` point at the companion made last.
class CompanionTest : public ::testing::Test {
 protected:
  CompanionTest()
      : controller_(platform::LoadAnimatorController(
            R"({"parameters": [{"name": "animState", "type": "int"}], "states": [{"name": "Idle"}]})",
            "test")) {
    GameObject* ground = w->CreateGameObject("Ground");
    ground->transform()->SetPosition({-40, 0, -40});
    // Placed at (-40, -40) with sides of 80, the ground is centred on the origin, so every place
    // the tests walk to, out to (15, 15) and (0, 20), lies well inside it.
    ground->AddComponent<platform::Terrain>()->size = {80, 10, 80};
    target = w->CreateGameObject("Target");
    target->transform()->SetPosition({0, 0, 20});
  }

  // A companion at the origin with its agent, body, small trigger and animator.
  GameObject* Companion(const char* name) {
    GameObject* g = w->CreateGameObject(name);
    agent = g->AddComponent<platform::NavMeshAgent>();
    agent->speed = 6;
    auto* body = g->AddComponent<platform::Rigidbody>();
    // Kinematic and without gravity, the body leaves all movement to the agent while still letting
    // the small trigger meet other volumes.
    body->isKinematic = true;
    body->useGravity = false;
    auto* c = g->AddComponent<platform::SphereCollider>();
    c->isTrigger = true;
    c->radius = 0.5f;
    animator = g->AddComponent<platform::Animator>();
    // The animator gets a plain pointer; the fixture's shared_ptr is what owns the controller.
    animator->controller = controller_.get();
    return g;
  }
  // Call it after the ground and the companion exist: the mesh is built from the scene as it
  // stands, and the one step that follows gives the scripts their first frame on it.
  void Ready() {
    w->GetService<platform::NavMeshService>().Build();
    w.step();
  }
  // In the follower's test 1 goes with walking and 3 with standing still.
  int State() { return animator->GetInteger("animState"); }

  testing_support::TestWorld w;
  GameObject* target = nullptr;
  platform::NavMeshAgent* agent = nullptr;
  platform::Animator* animator = nullptr;

 private:
  std::shared_ptr<platform::AnimatorController> controller_;
};

TEST_F(CompanionTest, AFollowerWalksAfterItsTargetAndHaltsInAStopVolume) {
  GameObject* mate = Companion("Mate");
  auto* follow = mate->AddComponent<morvak::MorvakFollow>();
  follow->Target = target->transform();
  follow->anim = animator;
  GameObject* stop = w->CreateGameObject("Home");
  stop->tag = "Stop";
  stop->transform()->SetPosition({0, 0, 10});
  auto* volume = stop->AddComponent<platform::SphereCollider>();
  volume->isTrigger = true;
  // The volume covers z 8 to 12 on the straight way from the origin to the target at z 20, so a
  // mate of radius 0.5 first touches it near z 7.5.
  volume->radius = 2;
  Ready();
  EXPECT_EQ(State(), 1);
  // The test never hands the agent over; the script has to pick up the one on its own object.
  EXPECT_EQ(follow->agent.get(), agent);

  // Into the volume on its way: it shows standing and stands, its destination kept.
  for (int i = 0; i < 600 && State() != 3; ++i)
    w.step();
  // The loop also ends after 600 steps without a halt, so this must stop the test: everything
  // below needs a halted mate.
  ASSERT_EQ(State(), 3);
  EXPECT_TRUE(agent->isStopped);
  w.step(60);  // it brakes to a stand
  const Vector3 held = mate->transform()->position();
  w.step(60);
  EXPECT_LT(Flat(mate->transform()->position(), held), 0.01f);
  EXPECT_LT(Flat(agent->destination(), {0, 0, 20}), 0.5f);

  // The target moves on and the volume goes: the mate walks on, after the target's new place.
  target->transform()->SetPosition({15, 0, 15});
  // Switching the volume off has to count as leaving it, within the single step that follows.
  stop->SetActive(false);
  w.step();
  EXPECT_EQ(State(), 1);
  EXPECT_FALSE(agent->isStopped);
  for (int i = 0; i < 600 && Flat(mate->transform()->position(), {15, 0, 15}) > 1.5f; ++i)
    w.step();
  EXPECT_LT(Flat(mate->transform()->position(), {15, 0, 15}), 1.5f);
}

TEST_F(CompanionTest, AFollowerWithoutTargetSaysSoAndStands) {
  GameObject* mate = Companion("Mate");
  mate->AddComponent<morvak::MorvakFollow>()->anim = animator;
  Ready();
  w.step(60);
  EXPECT_TRUE(w.logged("Mate#MorvakFollow: Target is not set"));
  // The full length is measured here, height included.
  EXPECT_LT(mate->transform()->position().magnitude(), 0.2f);
}

TEST_F(CompanionTest, APartnerWalksToItsTargetOnlyOnceGivenOne) {
  GameObject* partner = Companion("Partner");
  auto* script = partner->AddComponent<morvak::PartnersScript>();
  Ready();
  w.step(60);
  EXPECT_LT(partner->transform()->position().magnitude(), 0.2f);  // nothing gives it a target
  // The field is set directly, not through SetTarget, so the stopping distance stays as the agent
  // had it.
  script->target = target->transform();
  // Six seconds at speed 6 would cover 36 units, which leaves ample time for the 20 needed,
  // speeding up and braking included.
  w.step(60 * 6);
  EXPECT_LT(Flat(partner->transform()->position(), {0, 0, 20}), 1);
}

struct StopCase {
  int index;
  float stopping;  // world units; the agent's own 0.7 means unchanged
};
class PartnerStops : public CompanionTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(PartnerStops, SetTargetChoosesTheStoppingDistance) {
  GameObject* partner = Companion("Partner");
  // Differs from both 5 and 2, so an index that changes nothing can be told from one that sets a
  // distance.
  agent->stoppingDistance = 0.7f;
  auto* script = partner->AddComponent<morvak::PartnersScript>();
  Ready();
  script->SetTarget(GetParam().index);
  EXPECT_EQ(agent->stoppingDistance, GetParam().stopping);
  // Despite its name, SetTarget leaves the target empty; it touches only the stopping distance.
  EXPECT_EQ(script->target.get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Companions, PartnerStops,
                         ::testing::Values(StopCase{1, 5}, StopCase{2, 2}, StopCase{0, 0.7f},
                                           StopCase{3, 0.7f}));

}  // namespace
