// Camera: its matrices and the choice of the main camera.
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"
#include "platform/render/RenderList.h"

namespace platform {
namespace {

// Registers the camera's fields for content, chooses the main camera and builds the matrices that
// take world points to the screen. Enabling and disabling keep the world's RenderList up to date,
// and FindMain searches that list instead of the world.
const bool kCameraRegistered = RegisterClass<Camera>("Camera", [](ClassBuilder<Camera>& c) {
  // Names applies to the field registered just before it, so it must stay right after clearFlags.
  // It counts from 1, so it accepts 1 to 4.
  c.Base<Behaviour>()
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColour", &Camera::backgroundColour)
      .Field("clearFlags", &Camera::clearFlags)
      .Names({"Skybox", "SolidColor", "Depth", "Nothing"}, 1)
      .Field("depth", &Camera::depth);
});

}  // namespace

Camera* Camera::main() {
  World* w = World::Current();
  return w ? FindMain(*w) : nullptr;
}

Camera* Camera::FindMain(const World& world) {
  const RenderList* list = world.FindService<RenderList>();
  if (!list) return nullptr;  // no camera was ever enabled here
  Camera* first = nullptr;
  for (const Ref<Camera>& ref : list->cameras()) {
    Camera* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (c->CompareTag("MainCamera")) return c;
    // Remembered only as a fallback, since a tagged camera later in the list still wins.
    if (!first) first = c;
  }
  return first;
}

void Camera::OnEnable() {
  world()->GetService<RenderList>().Add(this);
}

void Camera::OnDisable() {
  world()->GetService<RenderList>().Remove(this);
}

Matrix4 Camera::ViewMatrix() const {
  return Matrix4::View(transform()->position(), transform()->rotation());
}

Matrix4 Camera::ProjectionMatrix(float aspect) const {
  float n = std::max(nearClipPlane, 1e-3f);
  // Keeps far beyond near, as the projection divides by their difference: 0 and 0 become 0.001 and
  // 0.002.
  float f = std::max(farClipPlane, n + 1e-3f);
  float fov = Mathf::Clamp(fieldOfView, 1.0f, 179.0f);
  return Matrix4::Perspective(fov, aspect > 0 ? aspect : 1.0f, n, f);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world, float aspect) const {
  Vector3 view = ViewMatrix().MultiplyPoint3x4(world);
  float w = 0;
  Vector3 ndc = ProjectionMatrix(aspect).MultiplyPoint(view, &w);
  // Maps -1..1 to 0..1, so a centred point gives 0.5. Depth comes from view space to stay in world
  // units.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

}  // namespace platform
