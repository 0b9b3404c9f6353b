// Camera: its matrices and the choice of the main camera.
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"
#include "platform/render/RenderList.h"

namespace platform {
namespace {

// Registers the camera's fields for content and works out what the camera sees. Enabling a camera
// puts it in its world's RenderList and disabling takes it out; FindMain picks the main camera
// from that list. HidesSubject carries the sight line into a model's own space and leaves the box
// test to SegmentMeetsBox. WorldToViewportPoint chains the view and projection matrices.
const bool kCameraRegistered = RegisterClass<Camera>("Camera", [](ClassBuilder<Camera>& c) {
  // Names and AtLeast apply to the field registered just before them, so each must stay directly
  // after its field. Counting from 1, Names accepts clearFlags 1 to 4 and refuses 0 or 5.
  c.Base<Behaviour>()
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColour", &Camera::backgroundColour)
      .Field("clearFlags", &Camera::clearFlags)
      .Names({"Skybox", "SolidColor", "Depth", "Nothing"}, 1)
      .Field("depth", &Camera::depth)
      .Field("subject", &Camera::subject)
      .Field("subjectRadius", &Camera::subjectRadius)  // world units
      .AtLeast(0)
      .Field("subjectLift", &Camera::subjectLift);  // world units
});

// The segment a + t (b - a), t in 0..1, against the box [lo, hi]: the slab test.
bool SegmentMeetsBox(Vector3 a, Vector3 b, Vector3 lo, Vector3 hi) {
  // Starting from 0..1 keeps the test to the segment, so a box beyond either end does not count.
  float enter = 0, leave = 1;
  const float from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
  const float low[3] = {lo.x, lo.y, lo.z}, high[3] = {hi.x, hi.y, hi.z};
  for (int i = 0; i < 3; ++i) {
    const float d = to[i] - from[i];
    // Parallel to this pair of faces: dividing by d would blow up, and the start point alone
    // decides.
    if (std::fabs(d) < 1e-9f) {
      if (from[i] < low[i] || from[i] > high[i]) return false;
      continue;
    }
    float t0 = (low[i] - from[i]) / d, t1 = (high[i] - from[i]) / d;
    if (t0 > t1) std::swap(t0, t1);
    // The overlap of the three slabs' intervals: going from 0 to 10 through a slab 4..6 leaves
    // 0.4..0.6.
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace

bool Camera::HidesSubject(const Matrix4& model, Vector3 lo, Vector3 hi) const {
  const Transform* s = subject.get();
  if (!s) return false;
  // Into the model's own space: the inverse of its 3 x 3 part (rotation and scale).
  const float a = model.at(0, 0), b = model.at(0, 1), c = model.at(0, 2);
  const float d = model.at(1, 0), e = model.at(1, 1), f = model.at(1, 2);
  const float g = model.at(2, 0), h = model.at(2, 1), k = model.at(2, 2);
  const float det = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
  // A model flattened to no volume has no inverse; it counts as not hiding the subject.
  if (std::fabs(det) < 1e-12f) return false;
  const Vector3 origin{model.at(0, 3), model.at(1, 3), model.at(2, 3)};
  auto toLocal = [&](Vector3 p) {
    const Vector3 q = p - origin;
    return Vector3{(e * k - f * h) * q.x + (c * h - b * k) * q.y + (b * f - c * e) * q.z,
                   (f * g - d * k) * q.x + (a * k - c * g) * q.y + (c * d - a * f) * q.z,
                   (d * h - e * g) * q.x + (b * g - a * h) * q.y + (a * e - b * d) * q.z} /
           det;
  };
  // The margin in the model's units along each of its axes.
  auto axisLength = [&](float x, float y, float z) {
    const float l = std::sqrt(x * x + y * y + z * z);
    // Column length is the scale along that axis: radius 0.6 at scale 2 gives a margin of 0.3.
    return l > 1e-9f ? subjectRadius / l : 0.0f;
  };
  const Vector3 margin{axisLength(a, d, g), axisLength(b, e, h), axisLength(c, f, k)};
  const Vector3 eye = transform()->position();
  const Vector3 seen = s->position() + Vector3{0, subjectLift, 0};
  return SegmentMeetsBox(toLocal(eye), toLocal(seen), lo - margin, hi + margin);
}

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
    // A tagged camera wins even when an untagged one comes earlier in the list.
    if (c->CompareTag("MainCamera")) return c;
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
  // Near is settled first because far is held beyond it: 0 and 0 become 0.001 and 0.002.
  float n = std::max(nearClipPlane, 1e-3f);
  float f = std::max(farClipPlane, n + 1e-3f);
  float fov = Mathf::Clamp(fieldOfView, 1.0f, 179.0f);
  return Matrix4::Perspective(fov, aspect > 0 ? aspect : 1.0f, n, f);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world, float aspect) const {
  Vector3 view = ViewMatrix().MultiplyPoint3x4(world);
  float w = 0;
  Vector3 ndc = ProjectionMatrix(aspect).MultiplyPoint(view, &w);
  // Maps -1..1 to 0..1, so the centre lands on 0.5; z comes from view space, before projection,
  // and so stays a distance.
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

}  // namespace platform
