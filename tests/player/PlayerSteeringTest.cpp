// Steering in the level scene as the game loads it from assets/: the chosen animal runs where
// the joystick points relative to the camera, over the terrain, into the level's trigger
// volumes; the free-look rig follows it and turns with the touch pad; the two touch controls
// answer where the HUD lays them out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera/FreeLookCameraRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/TouchControl.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Terrain.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectLayout.h"
#include "support/TestWorld.h"

using morvak::FreeLookCameraRig;
using platform::GameObject;
using platform::PlayerPrefs;
using platform::TouchControl;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;

namespace {

// Counts the trigger volumes its object enters, by their tags.
class TriggerProbe : public platform::Behaviour {
 public:
  std::string lastTag;
  int entries = 0;
  void OnTriggerEnter(platform::Collider* other) override {
    ++entries;
    lastTag = other->tag();
  }
};

const bool kProbeRegistered = platform::RegisterClass<TriggerProbe>(
    "TestTriggerProbe", [](platform::ClassBuilder<TriggerProbe>&) {});

const char* const kAnimals[] = {"Morvak", "Lioness", "BlackMorvak"};

Vector3 Flat(Vector3 v) {
  return {v.x, 0, v.z};
}

class PlayerSteering : public ::testing::Test {
 protected:
  PlayerSteering() {
    PlayerPrefs::OpenInMemory();
    platform::InstallSceneProvider(w.world());
  }
  void Start(int player, const std::string& mode = "Snow", int lvl = 1) {
    PlayerPrefs::SetInt("CurrentPlayer", player);
    PlayerPrefs::SetString("Mode", mode);
    PlayerPrefs::SetInt("Level", lvl);
    PlayerPrefs::SetFloat("Sensitivity", 30);  // the first-run default
    ASSERT_TRUE(w->LoadSceneNow("MorvakGame")) << w.log();
    w.step();
    rig = w->FindObjectOfType<FreeLookCameraRig>();
    ASSERT_NE(rig, nullptr);
    joystick = TouchControl::Find("Joystick");
    pad = TouchControl::Find("Touchpad");
    ASSERT_NE(joystick, nullptr);
    ASSERT_NE(pad, nullptr);
  }
  Transform* Animal(int i) {
    return w->FindByPath(std::string("PlayerAnimals/") + kAnimals[i])->transform();
  }
  Transform* CameraTransform() { return w->FindByPath("PlayerCam/Pivot/Camera")->transform(); }
  int errors() const {
    int n = 0;
    for (const auto& l : platform::Debug::Lines())
      n += l.level == platform::LogLevel::Error;
    return n;
  }

  testing_support::TestWorld w;
  FreeLookCameraRig* rig = nullptr;
  TouchControl *joystick = nullptr, *pad = nullptr;
};

class ChosenAnimal : public PlayerSteering, public ::testing::WithParamInterface<int> {};

TEST_P(ChosenAnimal, RunsAwayFromTheCameraWithTheRigBehindIt) {
  const int chosen = GetParam();
  Start(chosen);
  Transform* animal = Animal(chosen);
  EXPECT_EQ(rig->m_Target.get(), animal);
  ASSERT_NE(platform::Camera::main(), nullptr);
  EXPECT_EQ(platform::Camera::main()->transform(), CameraTransform());

  const Vector3 from = animal->position();
  joystick->Hold({0, 1});
  w.advance(1);
  const Vector3 moved = animal->position() - from;
  EXPECT_NEAR(moved.x, 0, 1e-3);
  // A run of 7 units a second, straight ahead (+z, the way the camera looks).
  EXPECT_GT(moved.z, 6.5f);
  EXPECT_LT(moved.z, 7.5f);
  EXPECT_LT(Vector3::Distance(Flat(rig->transform()->position()), Flat(animal->position())), 1)
      << "the rig keeps up";
  for (int i = 0; i < 3; ++i)
    if (i != chosen) {
      EXPECT_EQ(Animal(i)->position(), from) << kAnimals[i] << " stays where it was";
      EXPECT_FALSE(Animal(i)->gameObject()->activeSelf());
    }

  joystick->Release();
  w.advance(1);
  EXPECT_LT(Vector3::Distance(rig->transform()->position(), animal->position()), 0.01f)
      << "and catches up when it stops";
  EXPECT_EQ(errors(), 0) << w.log();
}

INSTANTIATE_TEST_SUITE_P(Players, ChosenAnimal, ::testing::Values(0, 1, 2),
                         [](const auto& p) { return std::string(kAnimals[p.param]); });

TEST_F(PlayerSteering, AfterLookingAroundUpStillWalksAwayFromTheCamera) {
  Start(0);
  // A quarter turn to the right: 5 degrees a frame at sensitivity 30.
  pad->Hold({1, 0});
  w.step(18);
  pad->Release();
  w.advance(1);
  EXPECT_NEAR(rig->m_LookAngle, 90, 1e-3);
  const Vector3 heading = Flat(CameraTransform()->forward()).normalized();
  EXPECT_NEAR(heading.x, 1, 1e-3);

  Transform* animal = Animal(0);
  joystick->Hold({0, 1});
  w.advance(0.5f);  // turns towards the new heading first
  const Vector3 from = animal->position();
  w.advance(0.5f);
  const Vector3 step = Flat(animal->position() - from);
  EXPECT_GT(step.magnitude(), 3);
  EXPECT_GT(Vector3::Dot(step.normalized(), heading), 0.999f);
}

TEST_F(PlayerSteering, TheAnimalKeepsToTheGroundUpTheSlope) {
  Start(1, "Jungle");
  Transform* animal = Animal(1);
  joystick->Hold({0, 1});
  w.advance(10);  // out of the flat valley floor, up the slope at its end
  auto* terrain = w->FindByPath("JungleEnvironment/Terrain")->GetComponent<platform::Terrain>();
  const Vector3 at = animal->position();
  EXPECT_GT(at.z, 60);
  EXPECT_GT(at.y, 0.5f);
  EXPECT_NEAR(at.y, terrain->GetPosition().y + terrain->SampleHeight(at), 1e-3);
}

TEST_F(PlayerSteering, TheAnimalEntersTheLevelsTriggerVolumes) {
  Start(0, "Snow", 0);  // the eating level: a piece of meat 2 units ahead of where we put it
  Transform* animal = Animal(0);
  auto* probe = animal->gameObject()->AddComponent<TriggerProbe>();
  animal->SetPosition({6, 0, 5});
  w.step(3);
  EXPECT_EQ(probe->entries, 0);
  joystick->Hold({0, 1});
  w.advance(0.5f);
  EXPECT_EQ(probe->entries, 1);
  EXPECT_EQ(probe->lastTag, "Meat");
}

// The desktop front end lays the controls out again for its window every frame; at the
// reference resolution the scene's own areas are those rectangles.
TEST_F(PlayerSteering, TheTouchControlsAnswerWhereTheHudLaysThemOut) {
  Start(0);
  const Vector2 screen{1280, 720};
  for (TouchControl* c : {joystick, pad}) {
    ASSERT_NE(c->GetComponent<platform::RectLayout>(), nullptr) << c->name();
    const platform::Rect r = platform::RectLayout::ScreenRectOf(c->gameObject(), screen);
    EXPECT_EQ(r.min(), c->areaPosition) << c->name();
    EXPECT_EQ(r.size(), c->areaSize) << c->name();
  }
  EXPECT_EQ(pad->areaPosition, (Vector2{640, 0})) << "the right half";
  EXPECT_EQ(pad->areaSize, (Vector2{640, 720}));
  EXPECT_LT(joystick->areaPosition.x + joystick->areaSize.x, 640) << "bottom left";
  EXPECT_LT(joystick->areaPosition.y + joystick->areaSize.y, 360);
}

}  // namespace
