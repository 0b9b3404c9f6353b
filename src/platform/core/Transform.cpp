// Transforms: the hierarchy and local-to-world conversion.
#include "platform/core/Transform.h"

#include <algorithm>
#include <atomic>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {

// Maintains the parent and child links and works out world poses on demand: only local values are
// stored, and position(), rotation() and lossyScale() recurse up through parent_ at each call. The
// world setters convert back into the parent's space, and Touch() stamps changes from one shared
// clock. SetParent refuses a link that would close a loop, because the upward walks stop only at a
// null parent.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && (parent == this || parent->IsChildOf(this))) {
    Debug::LogError("SetParent: " + gameObject()->Path() +
                    " cannot become a child of its own descendant");
    return;
  }
  // Read the world pose before parent_ changes, since these getters go through the old parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  // With worldPositionStays false no setter runs below, so this is the only stamp the move gets.
  Touch();
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // World scale 6 under a parent scale of 2 becomes local 3; on a zero parent axis the world
    // value is kept, avoiding a division by zero.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
  }
  GameObject* go = gameObject();
  if (go->world() && !go->destroyed_) {
    bool parentActive = parent_ ? parent_->gameObject()->activeInHierarchy() : true;
    go->world()->SetHierarchyActive(go, parentActive);
  }
}

namespace {
std::atomic<std::uint64_t> g_transformClock{0};
}  // namespace

std::uint64_t Transform::Clock() {
  return g_transformClock.load(std::memory_order_relaxed);
}

void Transform::Touch() {
  // fetch_add returns the old tick, so the first change is stamped 1 and 0 means never changed.
  changed_ = g_transformClock.fetch_add(1, std::memory_order_relaxed) + 1;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_)
    t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Debug::LogError("Transform child out of bounds: " + gameObject()->Path() + " has " +
                    std::to_string(childCount()) + " children, index " + std::to_string(index));
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}

// Takes the first child matching each part and never backtracks: with two children named "HUD",
// only the first is searched for "HealthBar". An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->gameObject()->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion q) {
  localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).normalized() : q;
  Touch();
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 d = rotation().Inverse() * (world - position());
  Vector3 s = lossyScale();
  // An axis scaled to zero has no inverse, so its local coordinate becomes 0.
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

void Transform::Translate(Vector3 delta, bool local) {
  SetPosition(position() + (local ? rotation() * delta : delta));
}

void Transform::Rotate(Vector3 e, bool world) {
  Quaternion q = Quaternion::Euler(e);
  if (world)
    SetRotation(q * rotation());
  else
    SetLocalRotation((localRotation_ * q).normalized());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
  Vector3 d = target - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation stays as it was.
  if (d.sqrMagnitude() > 1e-12f) SetRotation(Quaternion::LookRotation(d, up));
}

}  // namespace platform
