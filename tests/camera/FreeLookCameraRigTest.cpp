// The free-look camera rig: what it finds at wake, the look from the touch pad (turn, tilt
// and its bounds, auto-return, smoothing, sensitivity, time scale) and the following.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "camera/FreeLookCameraRig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/TouchPad.h"
#include "platform/physics/Terrain.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Camera.h"
#include "support/TestWorld.h"

using morvak::CameraUpdateMode;
using morvak::FreeLookCameraRig;
using platform::GameObject;
using platform::PlayerPrefs;
using platform::Quaternion;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;
using testing_support::TestWorld;

namespace {

template <class Row>
requires requires(const Row& r) {
  r.name;
}
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

constexpr float kFrame = TestWorld::kFrame;  // seconds of game time per frame at time scale 1

// Degrees between a transform's local rotation and the rotation by Euler angles (x, y, 0).
float OffBy(const Transform* t, float x, float y) {
  return Quaternion::Angle(t->localRotation(), Quaternion::Euler(x, y, 0));
}

class RigTest : public ::testing::Test {
 protected:
  RigTest() { PlayerPrefs::OpenInMemory(); }

  // The rig as the level scene has it (rig, pivot, camera), a touch pad and a target, woken
  // together. `sensitivity` is stored first unless it is left out (a first run).
  void Build(std::optional<float> sensitivity = 30.0f,
             const std::function<void(FreeLookCameraRig&)>& tweak = {}, bool withCamera = true) {
    if (sensitivity) PlayerPrefs::SetFloat("Sensitivity", *sensitivity);
    w->BeginBatch();
    pad = w->CreateGameObject("Touchpad")->AddComponent<platform::TouchPad>();
    GameObject* rigObject = w->CreateGameObject("PlayerCam");
    rigTransform = rigObject->transform();
    pivot = w->CreateGameObject("Pivot", rigTransform)->transform();
    pivot->SetLocalPosition({0, 1.6f, 0});
    if (withCamera) {
      GameObject* camObject = w->CreateGameObject("Camera", pivot);
      camObject->transform()->SetLocalPosition({0, 0.6f, -5});
      camObject->AddComponent<platform::Camera>();
      camera = camObject->transform();
    }
    target = w->CreateGameObject("Morvak")->transform();
    rig = rigObject->AddComponent<FreeLookCameraRig>();
    if (tweak) tweak(*rig);
    w->EndBatch();
  }
  // Holds the touch pad at `value` for `frames` frames, then lets go.
  void Drag(Vector2 value, int frames) {
    pad->Hold(value);
    w.step(frames);
    pad->Release();
  }

  TestWorld w;
  FreeLookCameraRig* rig = nullptr;
  platform::TouchPad* pad = nullptr;
  Transform *rigTransform = nullptr, *pivot = nullptr, *camera = nullptr, *target = nullptr;
};

// ---- wake ----

TEST_F(RigTest, AtWakeItFindsItsCameraAndPivotAndReadsTheSensitivity) {
  PlayerPrefs::SetFloat("Sensitivity", 12.5f);
  Build(std::nullopt, [this](FreeLookCameraRig&) {
    rigTransform->SetLocalRotation(Quaternion::Euler(0, 10, 0));
    pivot->SetLocalRotation(Quaternion::Euler(0, 20, 5));
  });
  EXPECT_EQ(rig->cam.get(), camera);
  EXPECT_EQ(rig->pivot.get(), pivot);
  EXPECT_FLOAT_EQ(rig->sensitivity, 12.5f);
  // The pivot's rotation in the world: the rig's heading and its own.
  EXPECT_NEAR(rig->m_PivotEulers.y, 30, 1e-3);
  EXPECT_NEAR(rig->m_PivotEulers.z, 5, 1e-3);
  EXPECT_LT(Quaternion::Angle(rig->m_PivotTargetRot, Quaternion::Euler(0, 20, 5)), 1e-3f);
  EXPECT_LT(Quaternion::Angle(rig->m_TransformTargetRot, Quaternion::Euler(0, 10, 0)), 1e-3f);
}

// A hand-written sensitivity that is not a number (or far out of the slider's range) would
// make the look angle NaN from the first frame, and the whole 3D view with it.
TEST_F(RigTest, ASensitivityTheSliderCannotGiveIsTheFirstRunOne) {
  for (const float stored : {std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), 1e30f, -1e30f}) {
    PlayerPrefs::OpenInMemory();
    platform::Debug::ClearLines();
    Build(stored);
    EXPECT_FLOAT_EQ(rig->sensitivity, 30) << stored;
    EXPECT_TRUE(w.logged("\"Sensitivity\" holds")) << w.log();
    Drag({0.5f, 0.2f}, 20);
    const Quaternion r = pivot->localRotation();
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z) &&
                std::isfinite(r.w))
        << stored;
    EXPECT_TRUE(std::isfinite(rigTransform->localRotation().y)) << stored;
    w->DestroyImmediate(rig->gameObject());
  }
}

TEST_F(RigTest, TheDefaultsAreThoseOfTheLevelDesign) {
  FreeLookCameraRig r;
  EXPECT_EQ(r.m_UpdateType, CameraUpdateMode::PhysicsStep);
  EXPECT_FLOAT_EQ(r.m_MoveSpeed, 10);
  EXPECT_FLOAT_EQ(r.m_TurnSpeed, 10);
  EXPECT_FLOAT_EQ(r.m_TurnSmoothing, 10);
  EXPECT_FLOAT_EQ(r.m_TiltMax, 75);
  EXPECT_FLOAT_EQ(r.m_TiltMin, 45);
  EXPECT_FALSE(r.m_LockCursor);
  EXPECT_FALSE(r.m_VerticalAutoReturn);
  EXPECT_EQ(static_cast<int>(CameraUpdateMode::PhysicsStep), 0);
  EXPECT_EQ(static_cast<int>(CameraUpdateMode::LateFrame), 1);
}

// Scene files and the scenario runner reach the fields by these names.
TEST_F(RigTest, EveryFieldIsRegisteredUnderItsName) {
  const platform::ClassInfo* info = platform::Registry::Get().Find("FreeLookCameraRig");
  ASSERT_NE(info, nullptr);
  for (const char* name :
       {"m_Target", "m_UpdateType", "cam", "pivot", "m_MoveSpeed", "m_TurnSpeed", "m_TurnSmoothing",
        "m_TiltMax", "m_TiltMin", "m_LockCursor", "m_VerticalAutoReturn", "m_LookAngle",
        "m_TiltAngle", "m_PivotEulers", "m_PivotTargetRot", "m_TransformTargetRot", "sensitivity"})
    EXPECT_NE(info->FindField(name), nullptr) << name;
  FreeLookCameraRig r;
  ASSERT_TRUE(info->FindField("m_UpdateType")->set(r, 1));
  EXPECT_EQ(r.m_UpdateType, CameraUpdateMode::LateFrame);
}

TEST_F(RigTest, WithoutACameraItSaysSoAndStillFollows) {
  Build(30.0f, {}, false);
  EXPECT_TRUE(w.logged("PlayerCam#FreeLookCameraRig: no Camera among the rig's children"))
      << w.log();
  rig->SetTarget(target);
  rig->m_UpdateType = CameraUpdateMode::LateFrame;
  target->SetPosition({6, 0, 0});
  Drag({1, 1}, 3);
  EXPECT_GT(rigTransform->position().x, 0);
  EXPECT_FLOAT_EQ(rig->m_LookAngle, 0) << "no look without a pivot";
}

TEST_F(RigTest, AnUpdateModeOutsideTheTwoIsReportedAndFollowsInThePhysicsStep) {
  Build(30.0f, [](FreeLookCameraRig& r) { r.m_UpdateType = static_cast<CameraUpdateMode>(2); });
  EXPECT_TRUE(w.logged("m_UpdateType 2 is neither 0 (PhysicsStep) nor 1 (LateFrame)")) << w.log();
  EXPECT_EQ(rig->m_UpdateType, CameraUpdateMode::PhysicsStep);
}

// ---- look ----

// One frame of touch pad x = 1 at sensitivity 30 is 1 x 30 x 1/60 = 0.5 units of look, 5
// degrees of heading at m_TurnSpeed 10.
struct TurnRow {
  const char* name;
  float smoothing;
  float rigYaw;  // degrees after one frame
};

class Turn : public RigTest, public ::testing::WithParamInterface<TurnRow> {};

TEST_P(Turn, TheHeadingFollowsTheTouchPad) {
  const TurnRow& r = GetParam();
  Build(30.0f, [&](FreeLookCameraRig& rig_) { rig_.m_TurnSmoothing = r.smoothing; });
  Drag({1, 0}, 1);
  EXPECT_NEAR(rig->m_LookAngle, 5, 1e-4);
  EXPECT_LT(OffBy(rigTransform, 0, r.rigYaw), 1e-2f) << rigTransform->localEulerAngles().y;
  EXPECT_LT(OffBy(pivot, 0, 0), 1e-2f) << "no tilt from a sideways drag";
}

INSTANTIATE_TEST_SUITE_P(Cases, Turn,
                         ::testing::Values(TurnRow{"SmoothingZeroTurnsAtOnce", 0, 5},
                                           // 10 per second over 1/60 s: a sixth of the way.
                                           TurnRow{"SmoothingEasesTheTurnIn", 10, 5.0f / 6.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RigTest, SmoothingCatchesUpOnceTheDragStops) {
  Build();
  Drag({1, 0}, 6);  // 30 degrees
  w.advance(2);
  EXPECT_LT(OffBy(rigTransform, 0, 30), 1e-2f);
}

struct TiltRow {
  const char* name;
  bool autoReturn;
  Vector2 pad;
  int frames;
  float held;      // tilt while held, degrees (positive looks down)
  float released;  // tilt after letting go
};

class Tilt : public RigTest, public ::testing::WithParamInterface<TiltRow> {};

TEST_P(Tilt, TheTiltFollowsTheDragWithinItsBounds) {
  const TiltRow& r = GetParam();
  Build(30.0f, [&](FreeLookCameraRig& rig_) {
    rig_.m_VerticalAutoReturn = r.autoReturn;
    rig_.m_TurnSmoothing = 0;
  });
  pad->Hold(r.pad);
  w.step(r.frames);
  EXPECT_NEAR(rig->m_TiltAngle, r.held, 1e-3);
  EXPECT_LT(OffBy(pivot, r.held, 0), 1e-2f);
  pad->Release();
  w.step(5);
  EXPECT_NEAR(rig->m_TiltAngle, r.released, 1e-3);
  EXPECT_LT(OffBy(pivot, r.released, 0), 1e-2f);
}

// A frame of pad y = 1 is 0.5 units of look: 5 degrees of tilt, or half of the way to a bound
// with auto-return.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tilt,
    ::testing::Values(TiltRow{"DraggingDownLooksDownAndStays", false, {0, -1}, 3, 15, 15},
                      TiltRow{"DraggingUpLooksUpAndStays", false, {0, 1}, 2, -10, -10},
                      TiltRow{"DownStopsAt75", false, {0, -1}, 60, 75, 75},
                      TiltRow{"UpStopsAtMinus45", false, {0, 1}, 60, -45, -45},
                      TiltRow{"AutoReturnUpIsTheDragsShareOfMinus45", true, {0, 1}, 10, -22.5f, 0},
                      TiltRow{"AutoReturnDownIsTheDragsShareOf75", true, {0, -1}, 10, 37.5f, 0},
                      TiltRow{"AutoReturnStopsAtTheBound", true, {0, 5}, 3, -45, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RigTest, TheTiltKeepsThePivotsStartingHeadingAndRoll) {
  Build(30.0f, [this](FreeLookCameraRig& r) {
    r.m_TurnSmoothing = 0;
    pivot->SetLocalRotation(Quaternion::Euler(0, 0, 8));
  });
  Drag({0, -1}, 2);
  EXPECT_LT(Quaternion::Angle(pivot->localRotation(), Quaternion::Euler(10, 0, 8)), 1e-2f);
}

struct SensitivityRow {
  const char* name;
  std::optional<float> stored;
};

class Sensitivity : public RigTest, public ::testing::WithParamInterface<SensitivityRow> {};

TEST_P(Sensitivity, ZeroIgnoresTheTouchPad) {
  Build(GetParam().stored);
  EXPECT_FLOAT_EQ(rig->sensitivity, 0);
  Drag({4, -3}, 20);
  EXPECT_FLOAT_EQ(rig->m_LookAngle, 0);
  EXPECT_FLOAT_EQ(rig->m_TiltAngle, 0);
  EXPECT_LT(OffBy(rigTransform, 0, 0), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Sensitivity,
                         ::testing::Values(SensitivityRow{"AbsentBeforeTheFirstRunDefaults", {}},
                                           SensitivityRow{"StoredAsZero", 0.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

struct TimeScaleRow {
  const char* name;
  float timeScale;
  float lookAngle;  // degrees after one frame of pad x = 1
};

class TimeScale : public RigTest, public ::testing::WithParamInterface<TimeScaleRow> {};

TEST_P(TimeScale, OnlyAStoppedClockStopsTheLook) {
  Build();
  platform::Time::SetTimeScale(GetParam().timeScale);
  Drag({1, 0}, 1);
  EXPECT_NEAR(rig->m_LookAngle, GetParam().lookAngle, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeScale,
                         ::testing::Values(TimeScaleRow{"Running", 1, 5},
                                           TimeScaleRow{"PausedCreeps", 0.001f, 0.005f},
                                           TimeScaleRow{"Stopped", 0, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- frame rate ----

// A finger's drag is a distance: the same 120 pixels turn the view by the same angle whether
// they come in frames of 1/60 s, of 1/30 s or all in one long frame (longer than the longest
// frame the clock counts). At 60 frames a second 120 pixels at 0.1 look units a pixel and
// sensitivity 30 are 12 × 30 × 1/60 × 10 = 60 degrees.
struct FrameRateRow {
  const char* name;
  float frame;  // seconds per frame
  int frames;   // the drag is shared evenly over these
};

class FrameRate : public RigTest, public ::testing::WithParamInterface<FrameRateRow> {};

TEST_P(FrameRate, TheSameDragTurnsTheSameAngle) {
  const FrameRateRow& r = GetParam();
  Build(30.0f, [](FreeLookCameraRig& rig_) { rig_.m_TurnSmoothing = 0; });
  pad->areaPosition = {0, 0};
  pad->areaSize = {1000, 1000};
  ASSERT_TRUE(pad->BeginDrag({100, 500}));
  for (int i = 1; i <= r.frames; ++i) {
    pad->Drag({100 + 120.0f * static_cast<float>(i) / static_cast<float>(r.frames), 500});
    w->Step(r.frame);
  }
  EXPECT_NEAR(rig->m_LookAngle, 60, 1e-3) << r.frames << " frames of " << r.frame << " s";
  EXPECT_LT(OffBy(rigTransform, 0, 60), 1e-2f);
  pad->EndDrag({220, 500});
  w->Step(r.frame);
  EXPECT_NEAR(rig->m_LookAngle, 60, 1e-3) << "a lifted finger turns nothing more";
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameRate,
                         ::testing::Values(FrameRateRow{"SixtyFramesASecond", 1.0f / 60, 6},
                                           FrameRateRow{"ThirtyFramesASecond", 1.0f / 30, 3},
                                           FrameRateRow{"TwentyFramesASecond", 0.05f, 7},
                                           FrameRateRow{"OneLongFrame", 0.5f, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

// A held stick is a speed: it turns by the time it is held, whatever the frame rate (a frame
// longer than 1/3 s counts as 1/3 s, as for everything that runs on the clock).
TEST_P(FrameRate, AHeldValueTurnsByTheTimeItIsHeld) {
  const FrameRateRow& r = GetParam();
  Build(30.0f, [](FreeLookCameraRig& rig_) { rig_.m_TurnSmoothing = 0; });
  pad->Hold({1, 0});
  for (int i = 0; i < r.frames; ++i)
    w->Step(r.frame);
  const float counted = std::min(r.frame, 1.0f / 3) * static_cast<float>(r.frames);
  EXPECT_NEAR(rig->m_LookAngle, 1 * 30 * counted * 10, 1e-2);
}

TEST_F(RigTest, ATouchPadSwitchedOnAfterTheRigWakesIsFound) {
  Build();
  pad->gameObject()->SetActive(false);
  w.step();
  pad->gameObject()->SetActive(true);
  Drag({1, 0}, 1);
  EXPECT_NEAR(rig->m_LookAngle, 5, 1e-4);
}

// ---- following ----

// Physics steps of two frames (2/60 s), so that a frame without a step shows.
struct FollowRow {
  const char* name;
  CameraUpdateMode mode;
  float moveSpeed;
  int frames;
  float x;  // the rig's position after that many frames, the target standing at x = 10
};

class Follow : public RigTest, public ::testing::WithParamInterface<FollowRow> {};

TEST_P(Follow, TheRigMovesTowardsItsTargetByTheFraction) {
  const FollowRow& r = GetParam();
  Build(30.0f, [&](FreeLookCameraRig& rig_) {
    rig_.m_UpdateType = r.mode;
    rig_.m_MoveSpeed = r.moveSpeed;
  });
  w->time().fixedDeltaTime = 2 * kFrame;
  w->time().fixedAccumulator = 0;
  rig->SetTarget(target);
  EXPECT_EQ(rig->m_Target.get(), target);
  target->SetPosition({10, 0, 0});
  w.step(r.frames);
  EXPECT_NEAR(rigTransform->position().x, r.x, 1e-4);
  EXPECT_FLOAT_EQ(rigTransform->position().y, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Follow,
    ::testing::Values(
        FollowRow{"PhysicsStepWaitsForTheStep", CameraUpdateMode::PhysicsStep, 10, 1, 0},
        // 10 per second over a step of 2/60 s: a third of the way.
        FollowRow{"PhysicsStepMovesByTheStepsFraction", CameraUpdateMode::PhysicsStep, 10, 2,
                  10.0f / 3.0f},
        FollowRow{"LateFrameMovesEveryFrame", CameraUpdateMode::LateFrame, 10, 1, 10.0f / 6.0f},
        FollowRow{"LateFrameTwice", CameraUpdateMode::LateFrame, 10, 2,
                  10.0f * (1 - 25.0f / 36.0f)},
        FollowRow{"AFractionAboveOneLandsOnTheTarget", CameraUpdateMode::LateFrame, 100, 1, 10}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RigTest, WithoutATargetTheRigStaysPut) {
  Build();
  rigTransform->SetPosition({1, 2, 3});
  w.step(10);
  EXPECT_EQ(rigTransform->position(), (Vector3{1, 2, 3}));
}

TEST_F(RigTest, TheTargetIsFollowedWhilePaused) {
  Build(30.0f, [](FreeLookCameraRig& r) { r.m_UpdateType = CameraUpdateMode::LateFrame; });
  rig->SetTarget(target);
  target->SetPosition({10, 0, 0});
  platform::Time::SetTimeScale(0.001f);
  w.step();
  // A thousandth of a frame's fraction.
  EXPECT_NEAR(rigTransform->position().x, 10 * 10 * kFrame * 0.001f, 1e-5);
}

// Looking up swings the camera down behind the animal: over the ground it slides in towards
// the pivot instead of going under, and back out to its distance as the tilt rises again.
TEST_F(RigTest, TheCameraStaysAboveTheGround) {
  Build(30.0f, [this](FreeLookCameraRig& r) {
    r.m_TurnSmoothing = 0;
    GameObject* ground = w->CreateGameObject("Ground");
    ground->transform()->SetPosition({-50, 0, -50});
    ground->AddComponent<platform::Terrain>()->size = {100, 10, 100};
  });
  const float full = Vector3::Distance(camera->position(), pivot->position());
  Drag({0, 1}, 60);  // all the way up: -45 degrees
  ASSERT_FLOAT_EQ(rig->m_TiltAngle, -45);
  EXPECT_GE(camera->position().y, FreeLookCameraRig::kGroundClearance - 1e-4f);
  EXPECT_LT(Vector3::Distance(camera->position(), pivot->position()), full - 1);
  // Its line to the pivot is kept: it looks up along the tilt as before.
  const Vector3 along = (camera->position() - pivot->position()).normalized();
  const Vector3 wanted = (pivot->TransformPoint({0, 0.6f, -5}) - pivot->position()).normalized();
  EXPECT_GT(Vector3::Dot(along, wanted), 0.9999f);

  Drag({0, -1}, 30);  // back down past level
  EXPECT_GT(rig->m_TiltAngle, 0);
  EXPECT_NEAR(Vector3::Distance(camera->position(), pivot->position()), full, 1e-3);
}

}  // namespace
