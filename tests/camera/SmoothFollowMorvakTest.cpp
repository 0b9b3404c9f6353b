// The chase camera: where it sits behind the animal, the three close-in layouts in each
// environment, the rise after a win, and the hand-over to the free-look rig while the touch
// pad is dragged and back after it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera/FreeLookCameraRig.h"
#include "camera/SmoothFollowMorvak.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/TouchPad.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "player/MorvakController.h"
#include "support/TestWorld.h"

using morvak::SmoothFollowMorvak;
using platform::GameObject;
using platform::PlayerPrefs;
using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

namespace {

float Flat(Vector3 a, Vector3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

class ChaseTest : public ::testing::Test {
 protected:
  ChaseTest() { PlayerPrefs::OpenInMemory(); }

  // The level's camera set-up: a rig, its pivot and the camera carrying the chase; the
  // animal at (3, 0, 4) facing +x. The controller is switched off: only its CamUp is read.
  void Build(const std::string& mode, int level, bool withRig = false) {
    PlayerPrefs::SetString("Mode", mode);
    PlayerPrefs::SetInt("Level", level);
    PlayerPrefs::SetFloat("Sensitivity", 30);
    w->BeginBatch();
    pad = w->CreateGameObject("Touchpad")->AddComponent<platform::TouchPad>();
    GameObject* rigObject = w->CreateGameObject("PlayerCam");
    GameObject* pivot = w->CreateGameObject("Pivot", rigObject->transform());
    pivot->transform()->SetLocalPosition({0, 1.6f, 0});
    GameObject* camObject = w->CreateGameObject("Camera", pivot->transform());
    camObject->transform()->SetLocalPosition({0, 0.6f, -5});
    camObject->AddComponent<platform::Camera>();
    cam = camObject->transform();
    animal = w->CreateGameObject("Morvak");
    animal->transform()->SetPosition({3, 0, 4});
    animal->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    pc = animal->AddComponent<morvak::MorvakController>();
    pc->SetEnabled(false);
    if (withRig) {
      rig = rigObject->AddComponent<morvak::FreeLookCameraRig>();
      rig->m_UpdateType = morvak::CameraUpdateMode::LateFrame;
      rig->SetTarget(animal->transform());
    }
    chase = camObject->AddComponent<SmoothFollowMorvak>();
    chase->target = animal->transform();
    chase->pc = pc;
    chase->rotationDamping = 1000;  // at once: the fraction is clamped to 1
    chase->heightDamping = 1000;
    if (rig) chase->freeLook = rig;
    w->EndBatch();
    w.step();
  }

  testing_support::TestWorld w;
  platform::TouchPad* pad = nullptr;
  Transform* cam = nullptr;
  GameObject* animal = nullptr;
  morvak::MorvakController* pc = nullptr;
  morvak::FreeLookCameraRig* rig = nullptr;
  SmoothFollowMorvak* chase = nullptr;
};

TEST_F(ChaseTest, SitsBehindTheAnimalAtItsDistanceAndHeightLookingAtIt) {
  Build("Snow", 3);
  EXPECT_EQ(chase->distance, 10);
  EXPECT_NEAR(cam->position().x, 3 - 10, 1e-3);
  EXPECT_NEAR(cam->position().z, 4, 1e-3);
  EXPECT_NEAR(cam->position().y, 5, 1e-3);
  const Vector3 toAnimal = (Vector3{3, 0, 4} - cam->position()).normalized();
  EXPECT_GT(Vector3::Dot(cam->forward(), toAnimal), 0.9999f);
  // It turns with the animal.
  animal->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
  w.step();
  EXPECT_NEAR(Flat(cam->position(), {3, 0, 14}), 0, 1e-2);
}

struct Layout {
  const char* mode;
  int level;
  float distance;
};
class Layouts : public ChaseTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(Layouts, CloseInOnThreeLayouts) {
  Build(GetParam().mode, GetParam().level);
  EXPECT_EQ(chase->distance, GetParam().distance);
  EXPECT_NEAR(Flat(cam->position(), {3, 0, 4}), GetParam().distance, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Chase, Layouts,
                         ::testing::Values(Layout{"Snow", 12, 4.5f}, Layout{"Snow", 13, 4.5f},
                                           Layout{"Snow", 17, 4.5f}, Layout{"Jungle", 5, 4.5f},
                                           Layout{"Jungle", 15, 4.5f}, Layout{"Jungle", 17, 4.5f},
                                           Layout{"Snow", 15, 10}, Layout{"Jungle", 13, 10},
                                           Layout{"", 13, 10}));

TEST_F(ChaseTest, RisesAFrameAtATimeAfterAWin) {
  Build("Snow", 4);
  w.step(30);
  EXPECT_EQ(chase->height, 5);
  pc->CamUp = true;
  w.step(120);  // 2 s
  EXPECT_NEAR(chase->height, 11, 1e-3);
  EXPECT_NEAR(cam->position().y, 5 + 0.05f * 119, 1e-3);
}

TEST_F(ChaseTest, WithoutItsControllerItSaysSoOnce) {
  Build("Snow", 4);
  chase->pc = nullptr;
  w.step(10);
  int errors = 0;
  for (const auto& line : platform::Debug::Lines())
    if (line.text.find("Camera#SmoothFollowMorvak: pc is not set") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1);
}

TEST_F(ChaseTest, DraggingTheTouchPadLooksAroundAndTheChaseTakesTheViewBack) {
  Build("Snow", 4, true);
  ASSERT_TRUE(chase->chasing());
  const Vector3 chaseAt = cam->position();
  pad->Hold({1, 0});
  w.step();
  EXPECT_FALSE(chase->chasing());
  // The rig carries the camera from where the chase had it, round the animal.
  EXPECT_LT(Vector3::Distance(cam->position(), chaseAt), 0.01f);
  w.step(30);
  EXPECT_GT(Vector3::Distance(cam->position(), chaseAt), 2);
  EXPECT_NEAR(Flat(cam->position(), {3, 0, 4}), 10, 0.5f);  // still round the animal
  pad->Release();
  w.step(60);  // within the hold: the view stays the rig's
  EXPECT_FALSE(chase->chasing());
  w.step(65);
  EXPECT_TRUE(chase->chasing());
  w.step(120);
  EXPECT_LT(Vector3::Distance(cam->position(), chaseAt), 0.05f);
}

TEST_F(ChaseTest, AfterAWinTheChaseKeepsTheView) {
  Build("Snow", 4, true);
  pc->CamUp = true;
  pad->Hold({1, 0});
  w.step(10);
  EXPECT_TRUE(chase->chasing());
  EXPECT_NEAR(chase->height, 5.5f, 1e-3);
}

}  // namespace
