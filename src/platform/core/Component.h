// Components and behaviours: what a game object carries. A `Behaviour` is a component with an
// enabled flag and the hooks the frame loop calls (see World.h for their order).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Value.h"

namespace platform {

class GameObject;
class Transform;
class Collider;
class World;
struct ClassInfo;
class Routine;

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  World* world() const;
  // The name and tag of the object the component sits on.
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;
  // The registered class of this component, or null for a class that never registered.
  const ClassInfo* classInfo() const { return classInfo_; }
  // The registered type name, or the C++ name when unregistered (for messages).
  std::string TypeName() const;

  template <class T>
  T* GetComponent() const;

 private:
  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  const ClassInfo* classInfo_ = nullptr;
};

// Which per-frame hooks a behaviour class overrides, so that the frame loop visits only those.
enum HookBits : std::uint8_t {
  kHookUpdate = 1,
  kHookLateUpdate = 2,
  kHookFixedUpdate = 4,
  kHookAll = 7,
};

using RoutineId = std::uint64_t;

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Hooks. Public so that the engine can tell which ones a class overrides.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnDestroy() {}

  // Calls a registered method of this behaviour by name after `delay` seconds of game time,
  // then (for InvokeRepeating) every `rate` seconds. The call is dropped if the behaviour is
  // destroyed first.
  void Invoke(const std::string& method, float delay);
  void InvokeRepeating(const std::string& method, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking(const std::string& method) const;

  // Runs a routine until its first wait, then from the scheduler. It ends with this
  // behaviour's object (destroyed or deactivated) or on StopCoroutine.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);

  // Calls a registered method by name with an optional argument; true if it exists.
  bool CallMethod(const std::string& method, const Value& arg = {});

 private:
  friend class World;
  friend class GameObject;
  friend class RoutineScheduler;
  // Kept small, so that a frame hook's pass over many behaviours reads little memory: the
  // flags share two bytes and a plain behaviour's own fields start within its first 64.
  bool enabled_ : 1 = true;
  bool awoken_ : 1 = false;
  bool started_ : 1 = false;
  bool onEnableCalled_ : 1 = false;  // between OnEnable and OnDisable
  bool dead_ : 1 = false;
  std::uint8_t hooks_ : 3 = kHookAll;
  std::uint8_t listed_ : 3 = 0;  // the world's hook lists it is on (HookBits)
  // When it was added to the world: its place in every hook list (48 bits: at a million
  // behaviours a second a world would run for nine years before it wrapped).
  std::uint64_t order_ : 48 = 0;
  std::uint32_t routineHead_ = 0;  // its newest running routine's slot + 1 (0: none)

 public:
  // Behaviours are allocated from blocks of their own (see BehaviourMemory.cpp).
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, std::align_val_t align);
  static void operator delete(void* p, std::size_t size);
  static void operator delete(void* p, std::size_t size, std::align_val_t align);
};

template <class T>
constexpr std::uint8_t HookMaskOf() {
  std::uint8_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>)
    m |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
    m |= kHookFixedUpdate;
  return m;
}

}  // namespace platform
