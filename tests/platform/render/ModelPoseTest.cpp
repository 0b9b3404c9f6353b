// Poses of the procedural animals: names and "animState" values to poses, what each pose does
// to the body, and the choice of pose from an animation state machine.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/render/ModelPose.h"
#include "platform/render/ModelRenderer.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Tests poses at three levels: tables feed names and integers to the lookup functions, the
// EveryAnimal suite measures posed library models, and the RendererPose fixture asks a
// ModelRenderer which pose it settles on. The suite goes through Posed, which turns a pose and a
// time into a bounding box, so it compares extents and not joint angles. Its limits are relative
// to each model's own size, so one assertion serves both a rabbit and an elephant. The renderer
// tests set the field or the animator's parameters first and then read CurrentPose.
TEST(ModelPose, NamesToPoses) {
  struct Row {
    const char* name;
    bool known;
    // Not compared when `known` is false, so in those rows the value is filler.
    Pose pose;
  } rows[] = {
      {"Idle", true, Pose::Idle},        {"Run", true, Pose::Run},
      {"RunFast", true, Pose::Run},      {"walk", true, Pose::Walk},
      {"Attack2", true, Pose::Attack},   {"Eating", true, Pose::Eat},
      {"Sleep", true, Pose::Sleep},      {"LieDown", true, Pose::Sleep},
      {"Death", true, Pose::Dead},       {"Dead", true, Pose::Dead},
      {"Die", true, Pose::Dead},         {"JumpUp", true, Pose::Jump},
      {"Base Layer", false, Pose::Idle}, {"", false, Pose::Idle},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Pose p = Pose::Idle;
    EXPECT_EQ(PoseFromName(r.name, p), r.known);
    if (r.known) {
      EXPECT_EQ(p, r.pose);
    }
  }
}

TEST(ModelPose, AnimStateValuesToPoses) {
  struct Row {
    // 8 is known and gives Idle, while 9 and -1, one step outside the range on either side, are
    // refused; only the return value tells the two apart.
    int value;
    bool known;
    Pose pose;
  } rows[] = {{0, true, Pose::Idle},  {1, true, Pose::Run},   {2, true, Pose::Attack},
              {3, true, Pose::Idle},  {4, true, Pose::Dead},  {5, true, Pose::Walk},
              {6, true, Pose::Run},   {7, true, Pose::Jump},  {8, true, Pose::Idle},
              {9, false, Pose::Idle}, {-1, false, Pose::Idle}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    Pose p = Pose::Idle;
    EXPECT_EQ(PoseFromAnimState(r.value, p), r.known);
    if (r.known) {
      EXPECT_EQ(p, r.pose);
    }
  }
}

// The model's vertices of one bone (or all with -1) through the pose's bone matrices.
struct Extent {
  // Starts inside out, so the first vertex sets both corners. If no vertex matches the bone, it
  // stays that way.
  Vector3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
};
Extent Posed(const ModelData& m, Pose pose, float time, int bone = -1) {
  std::vector<Matrix4> mats;
  BoneMatrices(m, ComputePose(m, pose, time), mats);
  Extent e;
  for (const MeshVertex& v : m.vertices) {
    // The default of -1 lets every vertex through. The test is >= 0 because 0 is a bone index too.
    if (bone >= 0 && v.bone != bone) continue;
    // Each vertex follows exactly one bone, with no weights to mix, and its index goes straight
    // into `mats`, which therefore needs an entry for every bone in use.
    Vector3 p = mats[v.bone].MultiplyPoint3x4({v.px, v.py, v.pz});
    e.min = {std::min(e.min.x, p.x), std::min(e.min.y, p.y), std::min(e.min.z, p.z)};
    e.max = {std::max(e.max.x, p.x), std::max(e.max.y, p.y), std::max(e.max.z, p.z)};
  }
  return e;
}

class EveryAnimal : public ::testing::TestWithParam<const char*> {
 protected:
  // Dereferenced unchecked, so each name given to the suite must exist in the library.
  const ModelData& model() { return *ModelLibrary::Find(GetParam()); }
};

TEST_P(EveryAnimal, NoPoseSinksIntoTheGround) {
  // The limit leaves room for a quarter of the height: on a model 2 units tall the lowest vertex
  // must stay above -0.5.
  const float height = model().boundsMax.y;
  for (Pose p : {Pose::Idle, Pose::Walk, Pose::Run, Pose::Attack, Pose::Eat, Pose::Sleep,
                 Pose::Dead, Pose::Jump})
    for (float t : {0.0f, 0.13f, 0.4f, 0.77f}) {
      SCOPED_TRACE(PoseName(p));
      EXPECT_GT(Posed(model(), p, t).min.y, -0.25f * height);
    }
}

TEST_P(EveryAnimal, DeadLiesOnItsSide) {
  const ModelData& m = model();
  const Extent standing = Posed(m, Pose::Idle, 0, m.rig.body);
  // A quarter turn about z swaps the x and y extents: a body 0.6 wide when standing must be about
  // 0.6 high when dead.
  const Extent dead = Posed(m, Pose::Dead, 0, m.rig.body);
  // The body is as high as it was wide, and rests on the ground.
  EXPECT_NEAR(dead.max.y - dead.min.y, standing.max.x - standing.min.x,
              0.02f * m.rig.length + 0.01f);
  EXPECT_NEAR(dead.min.y, 0, 0.05f * m.boundsMax.y + 0.01f);
}

TEST_P(EveryAnimal, EatingBringsTheHeadDown) {
  const ModelData& m = model();
  // The lowest head vertex must drop by more than a twentieth of the hip height, so with hips at
  // 1.0 by more than 0.05.
  EXPECT_LT(Posed(m, Pose::Eat, 0, m.rig.head).min.y,
            Posed(m, Pose::Idle, 0, m.rig.head).min.y - 0.05f * m.rig.hipHeight);
}

TEST_P(EveryAnimal, SleepingLiesLowAndRunningSwingsTheLegs) {
  const ModelData& m = model();
  // With the belly at 0.8 when idle, it must come below 0.24 in sleep.
  EXPECT_LT(Posed(m, Pose::Sleep, 0, m.rig.body).min.y,
            Posed(m, Pose::Idle, 0, m.rig.body).min.y * 0.3f);
  // A quarter of a stride apart the front left foot is elsewhere.
  const float quarter = 0.25f / (1.8f * m.rig.stride);
  const Extent a = Posed(m, Pose::Run, 0, m.rig.legs[0]);
  const Extent b = Posed(m, Pose::Run, quarter, m.rig.legs[0]);
  // The absolute value accepts a swing in either direction.
  EXPECT_GT(std::fabs(a.min.z - b.min.z), 0.05f * m.rig.hipHeight);
}

TEST_P(EveryAnimal, AttackLungesForward) {
  const ModelData& m = model();
  // Forward is +z, so max.z is the front of the body. A model 2 units long must push it out by
  // more than 0.2.
  EXPECT_GT(Posed(m, Pose::Attack, 0.4f, m.rig.body).max.z,
            Posed(m, Pose::Idle, 0, m.rig.body).max.z + 0.1f * m.rig.length);
}

// Runs the five tests above once for each name, so adding a name here puts a new model under all
// of them.
INSTANTIATE_TEST_SUITE_P(Kinds, EveryAnimal,
                         ::testing::Values("Morvak", "Deer", "Ibex", "Rhino", "Rabbit", "Elephant",
                                           "Zebra", "Crocodile", "Lioness"));

TEST(ModelPose, BlendGoesFromOnePoseToTheOther) {
  const ModelData& m = *ModelLibrary::Find("Deer");
  PoseAngles idle = ComputePose(m, Pose::Idle, 0), dead = ComputePose(m, Pose::Dead, 0);
  EXPECT_EQ(PoseAngles::Blend(idle, dead, 0).rootEuler, idle.rootEuler);
  EXPECT_EQ(PoseAngles::Blend(idle, dead, 1).rootEuler, dead.rootEuler);
  // The midpoint of a roll from 0 to 90 degrees about z. The two ends must equal the input poses,
  // while this one has a small tolerance.
  EXPECT_NEAR(PoseAngles::Blend(idle, dead, 0.5f).rootEuler.z, 45.0f, 1e-3f);
}

// The pose a ModelRenderer shows, from its object's animation state machine or its field.
class RendererPose : public ::testing::Test {
 protected:
  void SetUp() override {
    // "Attack" is also a pose name and "Locomotion" is not, so in the latter the parameters get to
    // decide.
    controller = LoadAnimatorController(R"({
      "parameters": [{"name": "animState", "type": "int"}, {"name": "Eating", "type": "bool"},
                     {"name": "ActionId", "type": "int"},
                     {"name": "Speed", "type": "float"}],
      "states": [{"name": "Locomotion"}, {"name": "Attack"}]
    })");
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a null
    // controller.
    ASSERT_NE(controller, nullptr) << w.log();
    animal = w->CreateGameObject("Deer");
    renderer = animal->AddComponent<ModelRenderer>();
    renderer->model = "Deer";
  }
  // Called by the tests that need it, so the fixture itself starts without an animator.
  Animator* AddAnimator(GameObject* on) {
    auto* a = on->AddComponent<Animator>();
    a->controller = controller.get();
    return a;
  }
  TestWorld w;
  std::unique_ptr<AnimatorController> controller;  // outlives the world's animators
  GameObject* animal = nullptr;
  ModelRenderer* renderer = nullptr;
};

TEST_F(RendererPose, WithoutAnAnimatorTheFieldDecides) {
  EXPECT_EQ(renderer->CurrentPose(), Pose::Idle);
  renderer->pose = "Sleep";
  EXPECT_EQ(renderer->CurrentPose(), Pose::Sleep);
  // An unknown name gives Idle and does not keep the Sleep set before it.
  renderer->pose = "Nonsense";
  EXPECT_EQ(renderer->CurrentPose(), Pose::Idle);
}

TEST_F(RendererPose, AnimStateAndEatingDecideInALocomotionState) {
  Animator* a = AddAnimator(animal);
  renderer->pose = "Sleep";  // ignored while an animator drives the model
  struct Row {
    const char* name;
    int animState;
    bool eating;
    float speed;
    Pose pose;
  } rows[] = {
      {"idle", 0, false, 0, Pose::Idle},
      {"fleeing", 1, false, 0, Pose::Run},
      {"arrived", 3, false, 0, Pose::Idle},
      {"dead", 4, false, 0, Pose::Dead},
      {"eating", 0, true, 0, Pose::Eat},
      {"dead beats eating", 4, true, 0, Pose::Dead},
      {"eating beats running", 1, true, 0, Pose::Eat},
      {"unknown state", 9, false, 0, Pose::Idle},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The rows share one animator whose parameters keep their values, so each row writes all four.
    // Otherwise Eating from "eating beats running" would still be set in "unknown state".
    a->SetInteger("ActionId", 0);
    a->SetInteger("animState", r.animState);
    a->SetBool("Eating", r.eating);
    a->SetFloat("Speed", r.speed);
    EXPECT_EQ(renderer->CurrentPose(), r.pose);
  }
}

// On its own, animState 8 maps to Idle. ActionId then refines it: 1 changes nothing and 2 gives
// Eat, without the Eating flag being set.
TEST_F(RendererPose, TheLocomotionControllersEatingActionEats) {
  Animator* a = AddAnimator(animal);
  a->SetInteger("animState", 8);  // an action
  a->SetInteger("ActionId", 1);
  EXPECT_EQ(renderer->CurrentPose(), Pose::Idle);
  a->SetInteger("ActionId", 2);  // eating
  EXPECT_EQ(renderer->CurrentPose(), Pose::Eat);
}

TEST_F(RendererPose, AStateNamedLikeAPoseDecides) {
  Animator* a = AddAnimator(animal);
  // Alone this would give Run, so the Attack expected below can only come from the state's name.
  a->SetInteger("animState", 1);
  a->CrossFade("Attack", 0.2f);
  w.step(2);  // the animation step takes the fade up
  EXPECT_EQ(renderer->CurrentPose(), Pose::Attack);
}

TEST_F(RendererPose, AnAnimatorOnTheParentDrivesAModelOnAChild) {
  GameObject* body = w->CreateGameObject("Model", animal->transform());
  auto* child = body->AddComponent<ModelRenderer>();
  // The animator arrives after the renderer, so a renderer that looked for one only when it was
  // added would miss it.
  AddAnimator(animal)->SetInteger("animState", 4);
  EXPECT_EQ(child->CurrentPose(), Pose::Dead);
}

TEST_F(RendererPose, ADisabledAnimatorLeavesTheFieldInCharge) {
  Animator* a = AddAnimator(animal);
  // Would give Dead if the disabled animator were still asked.
  a->SetInteger("animState", 4);
  a->SetEnabled(false);
  renderer->pose = "Eat";
  EXPECT_EQ(renderer->CurrentPose(), Pose::Eat);
}

}  // namespace
