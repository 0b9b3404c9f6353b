// The chase camera and its hand-over to the free-look rig.
#include "camera/SmoothFollowMorvak.h"

#include <cmath>
#include <string>

#include "camera/FreeLookCameraRig.h"
#include "core/Names.h"
#include "core/PrefKeys.h"
#include "level/MorvakGameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/TouchControl.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"
#include "player/MorvakController.h"

namespace morvak {

using platform::Quaternion;
using platform::Time;
using platform::Transform;
using platform::Vector3;

namespace {

constexpr float kCloseDistance = 4.5f;  // world units, on the close-in layouts
constexpr float kRisePerFrame = 0.05f;  // world units a frame after a win
constexpr float kDistanceEase = 3;      // per second, back to `distance` after the free look
constexpr const char* kTouchpad = "Touchpad";

// The layouts where the camera comes in close, by level number in each environment.
bool CloseIn(const std::string& mode, int level) {
  if (mode == modes::kSnow) return level == 12 || level == 13 || level == 17;
  if (mode == modes::kJungle) return level == 5 || level == 15 || level == 17;
  return false;
}

float LerpAngle(float from, float to, float t) {
  return from + platform::Mathf::DeltaAngle(from, to) * platform::Mathf::Clamp01(t);
}

float FlatDistance(Vector3 a, Vector3 b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

}  // namespace

void SmoothFollowMorvak::Start() {
  if (CloseIn(platform::PlayerPrefs::GetString(keys::kMode),
              platform::PlayerPrefs::GetInt(keys::kLevel)))
    distance = kCloseDistance;
  currentDistance_ = distance;

  if (!target) {
    if (auto* gm = world()->FindObjectOfType<MorvakGameManager>())
      if (platform::GameObject* player = gm->CurrentPlayer.get()) target = player->transform();
  }
  if (!pc && target) pc = target->gameObject()->GetComponent<MorvakController>();

  if (FreeLookCameraRig* rig = freeLook.get()) {
    rigUpdateType_ = static_cast<int>(rig->m_UpdateType);
    rig->m_UpdateType = CameraUpdateMode::PhysicsStep;
  }
}

void SmoothFollowMorvak::LateUpdate() {
  if (!target) return;
  MorvakController* controller = pc.get();
  if (!controller && !reportedNoPc_) {
    reportedNoPc_ = true;
    platform::Debug::LogError(
        gameObject()->Path() +
        "#SmoothFollowMorvak: pc is not set: the camera cannot rise after a win");
  }
  const bool rising = controller && controller->CamUp;

  if (freeLook) {
    // Looked up again while missing: the HUD may switch its touch pad on later.
    platform::TouchControl* pad = touchpad_.get();
    if (!pad) touchpad_ = pad = platform::TouchControl::Find(kTouchpad);
    const platform::Vector2 look = pad ? pad->value() : platform::Vector2{};
    const bool dragging = pad && (pad->isMoving() || look.x != 0 || look.y != 0);
    if (dragging && !rising) {
      lastLook_ = Time::time();
      if (chasing_) HandOver();
    }
    if (!chasing_ && (rising || Time::time() - lastLook_ >= lookHold)) TakeBack();
  }

  if (chasing_) {
    Chase();
    // The rig's look as it stands while the chase has the view.
    if (FreeLookCameraRig* rig = freeLook.get()) {
      rigLook_ = rig->m_LookAngle;
      rigTilt_ = rig->m_TiltAngle;
    }
  }
  if (rising) height += kRisePerFrame;
}

void SmoothFollowMorvak::Chase() {
  Transform* cam = transform();
  const Vector3 at = target->position();
  const float dt = Time::deltaTime();

  const float wantedAngle = target->eulerAngles().y;
  const float wantedHeight = at.y + height;
  const float angle = LerpAngle(cam->eulerAngles().y, wantedAngle, rotationDamping * dt);
  const float camHeight =
      platform::Mathf::Lerp(cam->position().y, wantedHeight, heightDamping * dt);

  if (currentDistance_ != distance) {
    currentDistance_ = platform::Mathf::Lerp(currentDistance_, distance, kDistanceEase * dt);
    if (std::fabs(currentDistance_ - distance) < 0.01f) currentDistance_ = distance;
  }
  Vector3 pos = at - (Quaternion::Euler(0, angle, 0) * Vector3::forward()) * currentDistance_;
  pos.y = camHeight;
  cam->SetPosition(pos);
  const Vector3 look = at - pos;
  if (look.sqrMagnitude() > 1e-8f) cam->SetRotation(Quaternion::LookRotation(look));
  placedAt_ = cam->position();
  placedRot_ = cam->rotation();
}

void SmoothFollowMorvak::HandOver() {
  FreeLookCameraRig* rig = freeLook.get();
  Transform* cam = transform();
  // Where the chase placed the camera last: the rig, being its parent, may have carried it
  // off since (its own look runs earlier in the frame).
  const Vector3 pos = placedAt_;
  const Quaternion rot = placedRot_;
  const float heading = rot.eulerAngles().y;

  // The rig turns to the chase's heading, level, centred on the animal; the camera stays
  // where the chase had it, now carried by the rig.
  // The drag of this frame, which the rig has taken already, still counts.
  rig->m_UpdateType = static_cast<CameraUpdateMode>(rigUpdateType_);
  rig->m_LookAngle = heading + (rig->m_LookAngle - rigLook_);
  rig->m_TransformTargetRot = Quaternion::Euler(0, rig->m_LookAngle, 0);
  rig->transform()->SetRotation(Quaternion::Euler(0, heading, 0));
  rig->transform()->SetPosition(target->position());
  rig->m_TiltAngle -= rigTilt_;
  rig->m_PivotTargetRot =
      Quaternion::Euler(rig->m_TiltAngle, rig->m_PivotEulers.y, rig->m_PivotEulers.z);
  if (Transform* pivot = rig->pivot.get())
    pivot->SetLocalRotation(Quaternion::Euler(0, rig->m_PivotEulers.y, rig->m_PivotEulers.z));
  cam->SetPosition(pos);
  cam->SetRotation(rot);
  chasing_ = false;
}

void SmoothFollowMorvak::TakeBack() {
  if (FreeLookCameraRig* rig = freeLook.get()) rig->m_UpdateType = CameraUpdateMode::PhysicsStep;
  currentDistance_ = FlatDistance(transform()->position(), target->position());
  chasing_ = true;
}

namespace {
const bool kRegistered = platform::RegisterClass<SmoothFollowMorvak>(
    "SmoothFollowMorvak", [](platform::ClassBuilder<SmoothFollowMorvak>& c) {
      using S = SmoothFollowMorvak;
      c.Base<platform::Behaviour>()
          .Field("target", &S::target)
          .Field("distance", &S::distance)                // world units
          .Field("height", &S::height)                    // world units
          .Field("rotationDamping", &S::rotationDamping)  // per second
          .Field("heightDamping", &S::heightDamping)      // per second
          .Field("pc", &S::pc)
          .Field("freeLook", &S::freeLook)
          .Field("lookHold", &S::lookHold);  // seconds
    });
}  // namespace

}  // namespace morvak
