// The animal locomotion controller and its input reader: steering relative to the camera,
// gaits, jump, death, and the animation parameters it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/InputService.h"
#include "platform/input/TouchJoystick.h"
#include "platform/locomotion/AnimalInputReader.h"
#include "platform/locomotion/AnimalLocomotion.h"
#include "platform/physics/Terrain.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Runs an animal through its whole chain: the joystick's value is picked up by the input reader,
// which fills the controller's move; the controller turns and moves the animal and writes its
// state to the animator of the child model. Tests enter this chain at the joystick or the
// keyboard, or set sprint, jump, attack and action directly on the controller. They read the
// result from the position, the public state and the animator. The JSON below declares the
// parameters the controller writes.
constexpr const char* kAnimalController = R"({
  "parameters": [
    {"name": "animState", "type": "int"}, {"name": "Action", "type": "bool"},
    {"name": "ActionId", "type": "int"}, {"name": "Speed", "type": "float"},
    {"name": "Grounded", "type": "bool"}
  ],
  "states": [{"name": "Idle"}]
})";

// Holds a world with a tagged camera, a joystick and one animal standing at the origin with its
// model as a child. There is no terrain, so the animal walks on flat ground at its starting height
// unless a test adds one.
class LocomotionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller = LoadAnimatorController(kAnimalController);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a missing
    // controller.
    ASSERT_NE(controller, nullptr) << w.log();
    camera = w->CreateGameObject("Main Camera");
    camera->tag = "MainCamera";
    camera->transform()->SetPosition({0, 5, -10});
    joystick = w->CreateGameObject("Joystick")->AddComponent<TouchJoystick>();
    GameObject* animal = w->CreateGameObject("Morvak");
    loco = animal->AddComponent<AnimalLocomotion>();
    animal->AddComponent<AnimalInputReader>();
    // The model (with its animator) is a child, as in the animal templates.
    animator = w->CreateGameObject("Model", animal->transform())->AddComponent<Animator>();
    animator->controller = controller.get();
    w.step();
  }
  Vector3 Position() const { return loco->transform()->position(); }
  // The animal's travel over `seconds` with the joystick held at `stick`.
  Vector3 Travel(Vector2 stick, float seconds) {
    const Vector3 from = Position();
    // The hold is not released at the end, so a second call carries on the same run, and the
    // animal keeps moving through later frames until a test lets go.
    joystick->Hold(stick);
    w.advance(seconds);
    return Position() - from;
  }

  // Declared before the world on purpose of order: members are destroyed in reverse, so the
  // controller outlives the animator that keeps a plain pointer to it.
  std::unique_ptr<AnimatorController> controller;
  TestWorld w;
  GameObject* camera = nullptr;
  TouchJoystick* joystick = nullptr;
  AnimalLocomotion* loco = nullptr;
  Animator* animator = nullptr;
};

TEST_F(LocomotionTest, TheJoystickMovesTheAnimalAlongTheCameraHeading) {
  struct Case {
    const char* name;
    float cameraYaw;  // degrees
    Vector2 stick;
    Vector3 along;  // the direction the animal should end up going
  };
  // For a camera yaw, forward is (sin, 0, cos) and right is (cos, 0, -sin). At 90 degrees that
  // makes forward (1, 0, 0) and right (0, 0, -1), as in the rows below.
  const Case cases[] = {
      {"forward, camera along +z", 0, {0, 1}, {0, 0, 1}},
      {"forward, camera turned 90 degrees", 90, {0, 1}, {1, 0, 0}},
      {"forward, camera turned around", 180, {0, 1}, {0, 0, -1}},
      {"forward, camera turned -90 degrees", -90, {0, 1}, {-1, 0, 0}},
      {"right, camera along +z", 0, {1, 0}, {1, 0, 0}},
      {"right, camera turned 90 degrees", 90, {1, 0}, {0, 0, -1}},
      {"back, camera along +z", 0, {0, -1}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Position and facing are put back for each case, otherwise the turn needed would depend on
    // the case before.
    loco->transform()->SetPosition({});
    loco->transform()->SetRotation(Quaternion::identity());
    // Pitched down like a chase camera: only its heading counts.
    camera->transform()->SetRotation(Quaternion::Euler(20, c.cameraYaw, 0));
    // The longest turn is 180 degrees. At 360 degrees a second it takes 0.5 s, so the measured
    // second afterwards contains no turning.
    Travel(c.stick, 0.6f);                    // turns towards the heading
    const Vector3 d = Travel(c.stick, 1.0f);  // then runs along it
    EXPECT_NEAR(d.magnitude(), loco->runSpeed * 1.0f, 0.15f);
    // A dot product above 0.999 allows a deviation of about 2.5 degrees.
    EXPECT_GT(Vector3::Dot(d.normalized(), c.along), 0.999f) << d.x << " " << d.z;
    EXPECT_NEAR(d.y, 0, 1e-4f) << "stays on flat ground";
    EXPECT_GT(Vector3::Dot(loco->transform()->forward(), c.along), 0.999f) << "faces where it goes";
  }
}

TEST_F(LocomotionTest, ItTurnsAtItsTurnSpeedBeforeItRuns) {
  camera->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
  joystick->Hold({0, 1});
  w.step(3);  // 0.04 s of physics: at most 14.4 degrees of a 180 degree turn
  EXPECT_LT(loco->currentSpeed(), 0.01f) << "facing away, it turns on the spot";
  // At most 14.4 degrees are done, leaving 165.6. At 360 degrees a second that takes 0.46 s, so
  // the animal is up to speed when the 0.6 s are over.
  w.advance(0.6f);
  EXPECT_NEAR(loco->currentSpeed(), loco->runSpeed, 1e-3f);
}

TEST_F(LocomotionTest, WithoutACameraTheWorldsForwardSteers) {
  Destroy(camera);
  w.step();
  // The controller's own reference is cleared as well, so that it has to search again and finds no
  // camera.
  loco->cameraTransform = nullptr;
  w.advance(1.1f);  // past the once-a-second search for a camera
  const Vector3 d = Travel({0, 1}, 1.0f);
  EXPECT_GT(d.normalized().z, 0.999f);
}

// A chase camera that swings round behind the animal (its heading eased towards the
// animal's, 3 per second), as the level's camera does.
class SwingBehind : public Behaviour {
 public:
  Transform* animal = nullptr;
  void LateUpdate() override {
    const float yaw = transform()->eulerAngles().y;
    const float wanted = animal->eulerAngles().y;
    transform()->SetRotation(Quaternion::Euler(
        20, yaw + Mathf::DeltaAngle(yaw, wanted) * std::min(1.0f, 3 * Time::deltaTime()), 0));
  }
};

TEST_F(LocomotionTest, PulledBackUnderASwingingCameraItTurnsRoundAndRunsStraight) {
  camera->AddComponent<SwingBehind>()->animal = loco->transform();
  struct Case {
    const char* name;
    Vector2 stick;
    Vector3 along;  // where it should run once turned, the camera at first along +z
  };
  const Case cases[] = {
      {"straight back", {0, -1}, {0, 0, -1}},
      {"back and a little left", {-0.3f, -1}, Vector3{-0.3f, 0, -1}.normalized()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    joystick->Release();
    w.step(2);
    loco->transform()->SetPosition({});
    loco->transform()->SetRotation(Quaternion::identity());
    camera->transform()->SetRotation(Quaternion::Euler(20, 0, 0));
    Travel(c.stick, 1.0f);  // turns round; the camera swings after it
    const Vector3 d = Travel(c.stick, 2.0f);
    EXPECT_GT(Vector3::Dot(d.normalized(), c.along), 0.995f) << d.x << " " << d.z;
    EXPECT_NEAR(d.magnitude(), loco->runSpeed * 2.0f, 0.3f) << "runs, does not spin";
    EXPECT_GT(
        Vector3::Dot(Vector3{camera->transform()->forward().x, 0, camera->transform()->forward().z}
                         .normalized(),
                     c.along),
        0.95f)
        << "the camera is behind it now";
    // Pushed forward, it runs on along the camera's new heading.
    const Vector3 on = Travel({0, 1}, 1.0f);
    EXPECT_GT(Vector3::Dot(on.normalized(), c.along), 0.95f) << on.x << " " << on.z;
  }
}

TEST_F(LocomotionTest, AStickTurnedWhilePulledBackSteersByTheViewAsItIsNow) {
  // Turned round with the camera come round behind it, the animal runs along -z. The stick
  // then swung from straight back to back-left means back-left of the camera as it now
  // looks (along -z), as the screen shows it: the animal turns towards +x, +z (its heading
  // falls from 180), where the heading held from the first pull would have it turn towards
  // -x, -z.
  camera->AddComponent<SwingBehind>()->animal = loco->transform();
  Travel({0, -1}, 3.0f);
  ASSERT_NEAR(std::fabs(Mathf::DeltaAngle(loco->transform()->eulerAngles().y, 180)), 0, 1);
  joystick->Hold({-0.7071f, -0.7071f});
  w.advance(0.1f);
  EXPECT_LT(Mathf::DeltaAngle(180, loco->transform()->eulerAngles().y), -20);
}

TEST_F(LocomotionTest, SidewaysItSteersByTheCameraAsItTurns) {
  // Only a stick pulled well back holds its heading: sideways (and a little back) follows
  // the camera, so the animal curves round as the camera swings.
  camera->AddComponent<SwingBehind>()->animal = loco->transform();
  const Vector3 first = Travel({1, -0.3f}, 0.5f);
  const Vector3 later = Travel({1, -0.3f}, 1.5f);
  EXPECT_LT(Vector3::Dot(first.normalized(), later.normalized()), 0.5f)
      << "it kept turning right with the camera";
}

TEST_F(LocomotionTest, GaitsAndTheirSpeeds) {
  struct Case {
    const char* name;
    float stick;
    bool sprint;
    float speed;  // world units per second
    int animState;
  };
  const Case cases[] = {
      {"walk: a small push", 0.3f, false, 2, AnimalLocomotion::kWalk},
      {"run: a full push", 1.0f, false, 6, AnimalLocomotion::kRun},
      {"sprint: faster than a run", 1.0f, true, 10, AnimalLocomotion::kSprint},
      {"sprint wins over a small push", 0.3f, true, 10, AnimalLocomotion::kSprint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases run on from one another without a reset. Each new gait therefore has to reach its
    // speed almost at once, or the distance over one second would miss the 0.15 tolerance.
    loco->sprint = c.sprint;
    const Vector3 d = Travel({0, c.stick}, 1.0f);
    EXPECT_NEAR(d.magnitude(), c.speed, 0.15f);
    EXPECT_EQ(loco->animState, c.animState);
    EXPECT_EQ(animator->GetInteger("animState"), c.animState);
    EXPECT_NEAR(animator->GetFloat("Speed"), c.speed, 1e-3f);
  }
  // The last case left sprint switched on. The animal must still fall back to idle, since
  // sprinting needs a push on the stick.
  joystick->Release();
  w.step(2);
  EXPECT_EQ(loco->animState, AnimalLocomotion::kIdle);
  EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
}

TEST_F(LocomotionTest, DeathStopsItForGood) {
  Travel({0, 1}, 0.5f);
  // No step follows before the animator is read, so the call itself has to write the dead state.
  loco->Death();
  EXPECT_EQ(animator->GetInteger("animState"), AnimalLocomotion::kDead) << "at once";
  const Vector3 at = Position();
  loco->sprint = true;
  loco->jump = true;
  loco->attack1 = true;
  w.advance(1.0f);
  // An exact comparison: the animal was running when it died, and no remaining speed may carry it
  // on, nor may the inputs set above move it.
  EXPECT_EQ(Position(), at);
  EXPECT_TRUE(loco->isDead());
  EXPECT_EQ(loco->animState, AnimalLocomotion::kDead);
  EXPECT_EQ(animator->GetInteger("animState"), AnimalLocomotion::kDead);
  loco->Death();  // a second call (a hurt after death) changes nothing
  EXPECT_TRUE(loco->isDead());
}

TEST_F(LocomotionTest, AJumpRisesAndLandsOnce) {
  const float ground = Position().y;
  loco->jump = true;
  w.advance(0.2f);
  // With a take-off speed of 6 and a gravity of 20, the height after 0.2 s is 6 * 0.2 - 10 * 0.04
  // = 0.8, comfortably above the bound.
  EXPECT_GT(Position().y, ground + 0.5f);
  EXPECT_FALSE(loco->isGrounded());
  EXPECT_EQ(loco->animState, AnimalLocomotion::kJump);
  EXPECT_FALSE(animator->GetBool("Grounded"));
  w.advance(0.6f);  // 2 * 6 / 20 = 0.6 s in the air
  EXPECT_TRUE(loco->isGrounded());
  EXPECT_FLOAT_EQ(Position().y, ground);
  EXPECT_EQ(loco->animState, AnimalLocomotion::kIdle);
  EXPECT_TRUE(animator->GetBool("Grounded"));
  w.advance(0.5f);
  EXPECT_FLOAT_EQ(Position().y, ground) << "a held jump input jumps once";
  loco->jump = false;
  // The controller has to see the input off before it accepts another press; setting it off and on
  // with no frame between would look like one long hold.
  w.step(2);
  loco->jump = true;
  w.advance(0.2f);
  EXPECT_GT(Position().y, ground + 0.5f) << "released and pressed again: another jump";
}

TEST_F(LocomotionTest, AnAttackShowsForItsTime) {
  loco->attack1 = true;
  w.advance(0.1f);
  loco->attack1 = false;  // the action buttons release the input after 0.1 s
  EXPECT_EQ(animator->GetInteger("animState"), AnimalLocomotion::kAttack);
  // The attack outlives its input: it still shows 0.4 s after the start, though the input ended at
  // 0.1 s, and it is over by 0.7 s.
  w.advance(0.3f);
  EXPECT_EQ(loco->animState, AnimalLocomotion::kAttack);
  w.advance(0.3f);
  EXPECT_EQ(loco->animState, AnimalLocomotion::kIdle);
}

TEST_F(LocomotionTest, AnActionHoldsTheAnimalStillAndNamesItsId) {
  loco->action = true;
  loco->actionId = 2;  // eating
  const Vector3 d = Travel({0, 1}, 0.5f);
  EXPECT_EQ(d, (Vector3{}));
  EXPECT_EQ(animator->GetInteger("animState"), AnimalLocomotion::kAction);
  EXPECT_TRUE(animator->GetBool("Action"));
  EXPECT_EQ(animator->GetInteger("ActionId"), 2);
  // The stick is still held from the Travel call, so ending the action lets the animal run again
  // without new input.
  loco->action = false;
  loco->actionId = 0;
  w.advance(0.1f);
  EXPECT_FALSE(animator->GetBool("Action"));
  EXPECT_EQ(animator->GetInteger("ActionId"), 0);
  EXPECT_EQ(loco->animState, AnimalLocomotion::kRun);
}

TEST_F(LocomotionTest, AParameterSetByTheGameIsNotOverwrittenWhileNothingChanges) {
  animator->SetInteger("animState", AnimalLocomotion::kRest);  // the game's own value
  // The controller stays idle throughout, so it has nothing new to write. Writing its state every
  // frame would replace the game's value with idle.
  w.advance(0.5f);
  EXPECT_EQ(animator->GetInteger("animState"), AnimalLocomotion::kRest);
  Travel({0, 1}, 0.1f);
  EXPECT_EQ(animator->GetInteger("animState"), AnimalLocomotion::kRun)
      << "a change of its own is written";
}

TEST_F(LocomotionTest, AnAnimatorWithoutTheParametersIsLeftAlone) {
  auto bare = LoadAnimatorController(R"({"states": [{"name": "Idle"}]})");
  ASSERT_NE(bare, nullptr);
  animator->controller = bare.get();
  // Running and dying both change the state, so both would write parameters. Neither may cause a
  // complaint in the log about one this controller lacks.
  Travel({0, 1}, 0.3f);
  loco->Death();
  EXPECT_FALSE(w.logged("does not exist"));
}

TEST_F(LocomotionTest, ADisabledJoystickLeavesTheAnimalStanding) {
  joystick->SetEnabled(false);
  const Vector3 d = Travel({0, 1}, 0.5f);
  EXPECT_EQ(d, (Vector3{}));
  // The hold inside Travel is ignored by the disabled joystick, so the reader passes on zero.
  EXPECT_EQ(loco->move, (Vector2{}));
}

TEST_F(LocomotionTest, TheWKeyDrivesTheAnimalThroughTheJoystick) {
  w->GetService<InputService>().SetKey(KeyCode::W, true);
  const Vector3 from = Position();
  w.advance(1.0f);
  // The animal already faces +z, the heading of the unturned camera, so no time goes into turning
  // and one second covers the full run speed.
  EXPECT_NEAR((Position() - from).z, loco->runSpeed, 0.15f);
  EXPECT_EQ(loco->move, (Vector2{0, 1}));
}

TEST_F(LocomotionTest, TheReaderWithoutAJoystickGivesNoInput) {
  // A stale value is planted first: the reader has to write zero when the joystick is missing, not
  // merely leave the field as it was.
  loco->move = {1, 1};
  Destroy(joystick->gameObject());
  w.step(2);
  EXPECT_EQ(loco->move, (Vector2{}));
}

TEST_F(LocomotionTest, ItFollowsTheTerrain) {
  GameObject* ground = w->CreateGameObject("Terrain");
  ground->transform()->SetPosition({-50, 1, -50});
  auto* terrain = ground->AddComponent<Terrain>();
  terrain->size = {100, 10, 100};
  terrain->resolution = 2;
  // Heights are fractions of the terrain's height of 10, so 0.2 is 2 units. The first pair belongs
  // to z = -50 and the second to z = 50.
  terrain->heights = {0, 0, 0.2f, 0.2f};  // rises 2 units from z = -50 to z = 50
  w.advance(1.1f);                        // found at the next once-a-second search
  Travel({0, 1}, 1.0f);
  const Vector3 p = Position();
  // The terrain starts at y = 1 and rises linearly over 100 units. At z = 6, for example, the
  // animal should stand at 1 + 2 * 56 / 100 = 2.12.
  EXPECT_NEAR(p.y, 1 + 2 * (p.z + 50) / 100, 1e-3f);
}

}  // namespace
