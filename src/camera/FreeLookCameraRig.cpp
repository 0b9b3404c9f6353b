// The free-look camera rig: look from the touch pad every frame, following in the physics step
// or late in the frame.
#include "camera/FreeLookCameraRig.h"

#include <limits>
#include <string>

#include "core/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/TouchControl.h"
#include "platform/physics/Terrain.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Camera.h"

namespace morvak {

using platform::Quaternion;
using platform::Time;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;
using platform::Mathf::Clamp;
using platform::Mathf::Lerp;

namespace {

constexpr const char* kTouchpad = "Touchpad";

// The first camera below `root` (not on `root` itself), inactive ones included: the rig wakes
// before anything under it may have been switched on.
platform::Camera* CameraBelow(const Transform& root) {
  for (Transform* child : root.children())
    if (auto* c = child->gameObject()->GetComponentInChildren<platform::Camera>(true)) return c;
  return nullptr;
}

}  // namespace

void FreeLookCameraRig::SetTarget(Transform* newTransform) {
  m_Target = newTransform;
}

void FreeLookCameraRig::Awake() {
  sensitivity = keys::StoredSensitivity();

  if (m_UpdateType != CameraUpdateMode::PhysicsStep &&
      m_UpdateType != CameraUpdateMode::LateFrame) {
    platform::Debug::LogError(gameObject()->Path() + "#FreeLookCameraRig: m_UpdateType " +
                              std::to_string(static_cast<int>(m_UpdateType)) +
                              " is neither 0 (PhysicsStep) nor 1 (LateFrame); following in the "
                              "physics step");
    m_UpdateType = CameraUpdateMode::PhysicsStep;
  }

  platform::Camera* camera = CameraBelow(*transform());
  if (!camera) {
    platform::Debug::LogError(gameObject()->Path() +
                              "#FreeLookCameraRig: no Camera among the rig's children; it follows "
                              "its target but does not look around");
    return;
  }
  cam = camera->transform();
  pivot = cam->parent();

  // m_LockCursor: the desktop front end has no pointer lock, so the pointer stays free and
  // visible either way (the touch pad is dragged with it).

  m_PivotEulers = pivot->rotation().eulerAngles();
  m_PivotTargetRot = pivot->localRotation();
  m_TransformTargetRot = transform()->localRotation();
}

void FreeLookCameraRig::Update() {
  HandleRotationMovement();
}

void FreeLookCameraRig::FixedUpdate() {
  if (m_UpdateType == CameraUpdateMode::PhysicsStep) FollowTarget(Time::deltaTime());
}

void FreeLookCameraRig::LateUpdate() {
  if (m_UpdateType == CameraUpdateMode::LateFrame) FollowTarget(Time::deltaTime());
  KeepCameraAboveGround();
}

bool FreeLookCameraRig::GroundUnder(Vector3 at, float& ground) {
  if (!terrainsFound_) {
    terrainsFound_ = true;
    for (platform::Terrain* t : world()->FindObjectsOfType<platform::Terrain>())
      terrains_.emplace_back(t);
  }
  bool found = false;
  for (const Ref<platform::Terrain>& ref : terrains_) {
    platform::Terrain* t = ref.get();
    if (!t || !t->isActiveAndEnabled()) continue;
    const Vector3 corner = t->GetPosition();
    if (at.x < corner.x || at.x > corner.x + t->size.x || at.z < corner.z ||
        at.z > corner.z + t->size.z)
      continue;
    const float h = corner.y + t->SampleHeight(at);
    if (!found || h > ground) ground = h;
    found = true;
  }
  return found;
}

void FreeLookCameraRig::KeepCameraAboveGround() {
  Transform* c = cam.get();
  Transform* p = pivot.get();
  if (!c || !p) return;
  // Placed by someone else since the last frame: that is its distance now.
  if (!guarded_ || c->localPosition() != guardedLocal_) wantedLocal_ = c->localPosition();
  Vector3 local = wantedLocal_;
  const Vector3 from = p->position();
  const Vector3 want = p->TransformPoint(wantedLocal_);
  float ground = 0;
  if (GroundUnder(want, ground)) {
    const float floor = ground + kGroundClearance;
    // Along the line from the pivot, the height is linear in the fraction of the way.
    if (want.y < floor && from.y > floor)
      local = wantedLocal_ * ((from.y - floor) / (from.y - want.y));
  }
  c->SetLocalPosition(local);
  guardedLocal_ = local;
  guarded_ = true;
}

void FreeLookCameraRig::HandleRotationMovement() {
  // Only a stopped clock stops the look: the pause's time scale of 0.001 slows it.
  if (Time::timeScale() < std::numeric_limits<float>::denorm_min()) return;
  Transform* p = pivot.get();
  if (!p) return;  // reported at wake

  // Looked up again while missing: the HUD may switch its touch pad on after the rig wakes.
  platform::TouchControl* pad = touchpad_.get();
  if (!pad || pad->name() != kTouchpad) touchpad_ = pad = platform::TouchControl::Find(kTouchpad);
  const Vector2 look = pad ? pad->value() : Vector2{};

  // The pad's value is a speed (a drag's pixels over the frame's length, a held stick as it
  // stands), so this frame's share of the look is value × frame time: a drag turns the same
  // angle at any frame rate.
  const float dt = Time::deltaTime();  // seconds of game time
  const float x = look.x * sensitivity * dt;
  const float y = look.y * sensitivity * dt;

  m_LookAngle += x * m_TurnSpeed;
  m_TransformTargetRot = Quaternion::Euler(0, m_LookAngle, 0);

  if (m_VerticalAutoReturn) {
    // This frame's drag alone sets the tilt, so it is level again as soon as the drag stops.
    m_TiltAngle = y > 0 ? Lerp(0, -m_TiltMin, y) : Lerp(0, m_TiltMax, -y);
  } else {
    // Dragging up looks up (a negative tilt).
    m_TiltAngle = Clamp(m_TiltAngle - y * m_TurnSpeed, -m_TiltMin, m_TiltMax);
  }
  m_PivotTargetRot = Quaternion::Euler(m_TiltAngle, m_PivotEulers.y, m_PivotEulers.z);

  if (m_TurnSmoothing > 0) {
    const float t = m_TurnSmoothing * dt;
    p->SetLocalRotation(Quaternion::Slerp(p->localRotation(), m_PivotTargetRot, t));
    transform()->SetLocalRotation(
        Quaternion::Slerp(transform()->localRotation(), m_TransformTargetRot, t));
  } else {
    p->SetLocalRotation(m_PivotTargetRot);
    transform()->SetLocalRotation(m_TransformTargetRot);
  }
}

void FreeLookCameraRig::FollowTarget(float deltaTime) {
  Transform* target = m_Target.get();
  if (!target) return;
  // Vector3::Lerp keeps the fraction within 0 .. 1: a long step lands on the target, never past it.
  transform()->SetPosition(
      Vector3::Lerp(transform()->position(), target->position(), m_MoveSpeed * deltaTime));
}

namespace {

const bool kRegistered = platform::RegisterClass<FreeLookCameraRig>(
    "FreeLookCameraRig", [](platform::ClassBuilder<FreeLookCameraRig>& c) {
      using R = FreeLookCameraRig;
      c.Base<platform::Behaviour>()
          .Field("m_Target", &R::m_Target)
          .Field("m_UpdateType", &R::m_UpdateType)  // 0 PhysicsStep, 1 LateFrame
          .Field("cam", &R::cam)
          .Field("pivot", &R::pivot)
          .Field("m_MoveSpeed", &R::m_MoveSpeed)          // per second
          .Field("m_TurnSpeed", &R::m_TurnSpeed)          // degrees per unit of look input
          .Field("m_TurnSmoothing", &R::m_TurnSmoothing)  // per second
          .Field("m_TiltMax", &R::m_TiltMax)              // degrees
          .Field("m_TiltMin", &R::m_TiltMin)              // degrees
          .Field("m_LockCursor", &R::m_LockCursor)
          .Field("m_VerticalAutoReturn", &R::m_VerticalAutoReturn)
          .Field("m_LookAngle", &R::m_LookAngle)  // degrees
          .Field("m_TiltAngle", &R::m_TiltAngle)  // degrees
          .Field("m_PivotEulers", &R::m_PivotEulers)
          .Field("m_PivotTargetRot", &R::m_PivotTargetRot)
          .Field("m_TransformTargetRot", &R::m_TransformTargetRot)
          .Field("sensitivity", &R::sensitivity);
    });

}  // namespace
}  // namespace morvak
