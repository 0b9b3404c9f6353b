// The world: every live object, the services behind them (physics, navigation, audio ...),
// the clock, the scheduler of delayed calls and routines, and the frame loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace platform {

// A subsystem that the frame loop drives: each hook is called for every service, in the
// order the services were created. Services are made on first use by World::GetService.
class Service {
 public:
  virtual ~Service() = default;
  virtual void PollInput() {}                // frame step 1
  virtual void FixedStep(float /*dt*/) {}    // step 3, after every FixedUpdate of the step
  virtual void AfterUpdate(float /*dt*/) {}  // step 6 (agents move, animators advance)
  virtual void Render() {}                   // step 8
  virtual void BeforeSceneUnload() {}
  virtual void AfterSceneLoad() {}
  // The world is closing: every object is about to go, services last.
  virtual void BeforeWorldDestroy() {}
};

// Where scenes come from: the scene module installs one that reads assets/scenes/.
class SceneProvider {
 public:
  virtual ~SceneProvider() = default;
  virtual bool HasScene(const std::string& name) const = 0;
  // Creates the scene's objects in `world` (inside a batch). False on a load error, which
  // the provider has logged.
  virtual bool LoadInto(World& world, const std::string& name) = 0;
};

// The progress of an asynchronous scene load.
struct AsyncOperation {
  std::string scene;
  bool isDone = false;
  bool failed = false;
  float progress = 0;
};

class InvokeQueue;
class RoutineScheduler;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that static lookups (GameObject::Find, Time ...) use: the one stepping (or
  // loading a scene now), else the newest live one; null when none is left.
  static World* Current();

  // One frame of `unscaledDt` seconds of real time. The order is fixed and documented in
  // World.cpp.
  void Step(float unscaledDt);
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }

  GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);

  // Destroys an object or a component at the end of this frame, or after `delay` seconds
  // of game time. Destroying a game object destroys its children.
  void Destroy(Object* object, float delay = 0);
  // Destroys at once (memory is kept until the frame ends, so callers' pointers stay
  // valid within the frame, but every Ref turns null now).
  void DestroyImmediate(Object* object);
  // Keeps a root object (and its children) alive across scene loads.
  void DontDestroyOnLoad(GameObject* object);

  // Active objects by name or path ("Canvas/HUD"); first match in creation order.
  GameObject* Find(std::string_view nameOrPath) const;
  // Any object (inactive ones too) by its full path from a root.
  GameObject* FindByPath(std::string_view path) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  std::vector<GameObject*> RootObjects() const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& o : objects_)
      if (o && !o->destroyed_ && (includeInactive || o->activeInHierarchy_))
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& o : objects_)
      if (o && !o->destroyed_ && (includeInactive || o->activeInHierarchy_))
        for (T* t : o->GetComponents<T>())
          out.push_back(t);
    return out;
  }
  // Every live object in creation order.
  std::vector<GameObject*> AllObjects() const;

  // Scenes. LoadScene completes at the end of a later frame: the old scene's objects
  // (except those kept with DontDestroyOnLoad) go, the new ones are created and woken.
  void SetSceneProvider(std::unique_ptr<SceneProvider> provider);
  SceneProvider* sceneProvider() const { return sceneProvider_.get(); }
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  const std::string& activeScene() const { return activeScene_; }
  bool IsSceneLoadPending() const { return pendingScene_ != nullptr; }
  // Loads a scene now, outside the frame loop (start-up, tests).
  bool LoadSceneNow(const std::string& name);

  // While a batch is open, new objects are not woken; EndBatch wakes all of them in order,
  // so that every object of a scene exists before any Awake runs.
  void BeginBatch();
  void EndBatch();

  template <class S>
  S& GetService() {
    auto it = serviceIndex_.find(typeid(S));
    if (it != serviceIndex_.end()) return *static_cast<S*>(it->second);
    auto s = std::make_unique<S>(*this);
    S* raw = s.get();
    services_.push_back(std::move(s));
    serviceIndex_[typeid(S)] = raw;
    return *raw;
  }
  template <class S>
  S* FindService() const {
    auto it = serviceIndex_.find(typeid(S));
    return it == serviceIndex_.end() ? nullptr : static_cast<S*>(it->second);
  }

  InvokeQueue& invokes() { return *invokes_; }
  RoutineScheduler& routines() { return *routines_; }

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;

  // The behaviours one frame hook runs: those enabled, started, on an active object and not
  // destroyed, in the order they were added to the world, kept current as that changes so
  // that a pass touches only what it runs. A removal leaves a null gap (a pass may be under
  // way); an addition behind the last entry waits in `pending` until the next pass or the
  // frame's end merges it in, except during a pass, when it goes in place at once so that
  // the pass still reaches it if it comes later in the order.
  struct HookList {
    std::vector<Behaviour*> items;    // null: removed since the last sweep
    std::vector<std::uint64_t> keys;  // items[i]'s order, ascending (kept for gaps too)
    std::vector<Behaviour*> pending;
    size_t gaps = 0;
    size_t cursor = kNoPass;  // the entry a pass is running, or kNoPass
    static constexpr size_t kNoPass = static_cast<size_t>(-1);
  };
  // Puts `b` on, or takes it off, the lists of its hooks as its state now asks.
  void SyncHookLists(Behaviour* b);
  void HookListAdd(HookList& list, Behaviour* b);
  void HookListRemove(HookList& list, Behaviour* b);
  // Merges the pending additions in and sweeps out the gaps (with `sweep`, when they are many).
  void HookListSettle(HookList& list, std::uint8_t bit, bool sweep);
  template <class F>
  void RunHook(HookList& list, std::uint8_t bit, F&& call);

  void RegisterComponent(GameObject* go, Component* c, std::uint8_t hooks);
  void WakeObject(GameObject* go);
  void WakeBehaviour(Behaviour* b);
  void SetHierarchyActive(GameObject* go, bool parentActive);
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void RetireBehaviour(Behaviour* b);
  void EndOfFrame();
  void CompactLists();
  void PerformSceneSwitch();
  void RunStarts();
  void DestroyAllObjects(bool keepPersistent);

  TimeState time_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  size_t liveObjects_ = 0;
  std::vector<std::unique_ptr<Object>> graveyard_;
  HookList updateList_, lateList_, fixedList_;
  std::uint64_t nextBehaviourOrder_ = 0;  // wraps at 2^48 (see Behaviour::order_)
  std::vector<Ref<Behaviour>> startQueue_;
  std::vector<Ref<Object>> pendingDestroy_;
  struct DelayedDestroy {
    double due;
    Ref<Object> target;
  };
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<GameObject*> batchObjects_;
  int batchDepth_ = 0;
  bool listsDirty_ = false;

  std::vector<std::unique_ptr<Service>> services_;
  std::unordered_map<std::type_index, Service*> serviceIndex_;
  std::unique_ptr<InvokeQueue> invokes_;
  std::unique_ptr<RoutineScheduler> routines_;

  std::unique_ptr<SceneProvider> sceneProvider_;
  std::string activeScene_;
  std::shared_ptr<AsyncOperation> pendingScene_;
  int pendingSceneFrame_ = 0;
};

// Free functions in the style the game reads: Destroy(gameObject), Destroy(obj, 2.0f).
void Destroy(Object* object, float delay = 0);
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject* object);

}  // namespace platform
