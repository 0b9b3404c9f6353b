// Where an object is: its parent, its ordered children, and its position (world units),
// rotation and scale relative to the parent.
#pragma once

#include <cstdint>

#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Transform final : public Component {
 public:
  Transform* parent() const { return parent_; }
  // Re-parents this transform; with `worldPositionStays` the world position, rotation and
  // scale are kept, otherwise the local ones. A null parent makes the object a root.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  bool IsChildOf(const Transform* ancestor) const;

  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;  // null (and an error in the log) when out of range
  const std::vector<Transform*>& children() const { return children_; }
  // A descendant by name or by a path of names ("HUD/HealthBar"), inactive ones included.
  Transform* Find(std::string_view path) const;

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Touch();
  }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q;
    Touch();
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    Touch();
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) {
    localRotation_ = Quaternion::Euler(e);
    Touch();
  }

  // Change stamps, for code that keeps something worked out from a world pose (the physics
  // world's copies of colliders): every change of a transform's position, rotation, scale or
  // parent takes the next tick of one clock that all transforms share, so a transform's
  // world pose is unchanged since tick T while lastChange() <= T.
  static std::uint64_t Clock();
  // The latest change of this transform or of any of its parents.
  std::uint64_t lastChange() const {
    std::uint64_t latest = 0;
    for (const Transform* t = this; t; t = t->parent_)
      latest = t->changed_ > latest ? t->changed_ : latest;
    return latest;
  }

  Vector3 position() const;
  void SetPosition(Vector3 p);
  Quaternion rotation() const;
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  // Moves by `delta` in world space (or in local axes with `local`).
  void Translate(Vector3 delta, bool local = false);
  // Rotates by Euler angles in degrees about the local axes (or the world axes).
  void Rotate(Vector3 eulerDegrees, bool world = false);
  void LookAt(Vector3 worldTarget, Vector3 up = Vector3::up());

 private:
  friend class GameObject;
  friend class World;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};
  std::uint64_t changed_ = 0;  // the clock's tick at the last change
  void Touch();
};

}  // namespace platform
