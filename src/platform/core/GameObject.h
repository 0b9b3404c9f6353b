// A named, tagged object in the world with a transform and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/core/Value.h"

namespace platform {

class World;

// Whether `c` is a T. dynamic_cast compares type names as strings on every miss, and the
// frame asks this of every component of many objects, so each component class is asked
// once per T and the answer kept (per thread), found again by the address of its type_info.
template <class T>
bool ComponentIs(const Component& c) {
  static thread_local std::vector<std::pair<const std::type_info*, bool>> known;
  const std::type_info* type = &typeid(c);
  for (const auto& [t, is] : known)
    if (t == type) return is;
  const bool is = dynamic_cast<const T*>(&c) != nullptr;
  known.emplace_back(type, is);
  return is;
}

// `c` as a T, once ComponentIs<T>(*c) said it is one.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>)
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);
}

class GameObject final : public Object {
 public:
  // Creates an object (active, tag "Untagged") in the current world, owned by it.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  // Lookups in the current world. Find takes a name or a path ("Canvas/HUD"); it and
  // FindWithTag see active objects only.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  std::string name;
  std::string tag = "Untagged";

  Transform* transform() const { return transform_; }
  World* world() const { return world_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }
  // The object's path from its root ("Canvas/HUD/HealthBar").
  std::string Path() const;
  // Its root is kept across scene loads (DontDestroyOnLoad).
  bool keptAcrossLoads() const;

  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    AddComponent(std::move(c), HookMaskOf<T>());
    return raw;
  }
  // Adds a component made elsewhere (by a factory of the class registry).
  Component* AddComponent(std::unique_ptr<Component> component, std::uint8_t hooks = kHookAll);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (ComponentIs<T>(*c) && c->IsAlive()) return ComponentAs<T>(c.get());
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (ComponentIs<T>(*c) && c->IsAlive()) out.push_back(ComponentAs<T>(c.get()));
    return out;
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->gameObject()->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g;
         g = g->transform_->parent() ? g->transform_->parent()->gameObject() : nullptr)
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  // A component by its registered type name (or C++ name).
  Component* GetComponentByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the named registered method on every behaviour of this object that has one; an
  // object without a receiver is not an error. Does nothing on an inactive object.
  void SendMessage(const std::string& method, const Value& arg = {});

 private:
  friend class World;
  friend class Transform;
  GameObject() = default;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>())
      out.push_back(t);
    for (Transform* child : transform_->children())
      child->gameObject()->template CollectInChildren<T>(out, includeInactive);
  }

  World* world_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool dontDestroyOnLoad_ = false;
  bool destroyed_ = false;
  size_t slot_ = 0;  // index in the world's object list
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace platform
