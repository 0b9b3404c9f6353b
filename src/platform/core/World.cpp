// The world and its frame loop.
#include "platform/core/World.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/internal/Scheduler.h"
#include "platform/reflect/Registry.h"

namespace platform {
namespace {
// Every live world, oldest first: Current() is the newest one, unless a world is stepping or
// loading a scene, which is current meanwhile. Worlds may close in any order.
std::vector<World*>& LiveWorlds() {
  // Being a function-local static, the list is built on first use, so even a world constructed
  // during static initialization finds it ready.
  static std::vector<World*> worlds;
  return worlds;
}
World* g_stepping = nullptr;

// Makes `world` current for a scope (a step or a scene load) and restores the outer one.
class CurrentScope {
 public:
  // The outer value is saved rather than cleared to null, because scopes nest: the inner one hands
  // currency back to the world that was current around it.
  explicit CurrentScope(World* world) : outer_(std::exchange(g_stepping, world)) {}
  ~CurrentScope() { g_stepping = outer_; }
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  World* outer_;
};
}  // namespace

World::World()
    : invokes_(std::make_unique<InvokeQueue>(*this)),
      routines_(std::make_unique<RoutineScheduler>(*this)) {
  LiveWorlds().push_back(this);
}

// Teardown order matters. Services hear of the closing while the objects still exist, then the
// objects go while routines_ is still there, since retiring a behaviour calls StopAll on it.
// Emptying the graveyard runs the component destructors before the scheduler and the services
// disappear.
World::~World() {
  for (size_t i = 0; i < services_.size(); ++i)
    services_[i]->BeforeWorldDestroy();
  DestroyAllObjects(false);
  graveyard_.clear();
  routines_.reset();
  invokes_.reset();
  // Services go last: components tell them of their removal while they are destroyed.
  while (!services_.empty())
    services_.pop_back();
  auto& live = LiveWorlds();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (g_stepping == this) g_stepping = nullptr;
}

World* World::Current() {
  if (g_stepping) return g_stepping;
  const auto& live = LiveWorlds();
  return live.empty() ? nullptr : live.back();
}

// ---- the frame ----
//
// One frame, in this order (tests rely on it):
//   1. input is polled;
//   2. behaviours due to start run Start;
//   3. physics: while the scaled-time accumulator holds a fixed step (at most
//      maxFixedStepsPerFrame): every FixedUpdate, then the services' FixedStep (the physics
//      step with its trigger entries and exits);
//   4. Update;
//   5. due delayed and repeating calls, then resumed routines (scaled time);
//   6. the services' AfterUpdate (navigation agents move, animators advance, UI tweens);
//   7. LateUpdate;
//   8. the services' Render (desktop only);
//   9. end of frame: pending destructions, then a pending scene switch.
void World::Step(float unscaledDt) {
  // Held for the whole frame, so a static lookup or a free Destroy call made by a hook reaches
  // this world even if a newer one is live.
  CurrentScope current(this);
  TimeState& t = time_;
  t.frameCount++;
  t.unscaledDeltaTime = unscaledDt;
  t.unscaledTime += unscaledDt;
  // The clamp comes before the scale: with a maximum of 0.1 and a timeScale of 2, a frame of 0.5 s
  // advances game time by 0.2 s, while unscaledTime still gains the full 0.5.
  t.deltaTime = std::min(unscaledDt, t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;

  // The service loops use an index and read size() again on each turn because a hook may call
  // GetService, which appends to services_ and can reallocate it.
  for (size_t i = 0; i < services_.size(); ++i)
    services_[i]->PollInput();  // 1 (a service may be made here)

  RunStarts();  // 2

  // The remainder carries over between frames. With a fixed step of 0.02, an accumulator of 0.05
  // runs two steps and leaves 0.01. If the step limit is reached with 0.5 still left, that is cut
  // to 0.02, so at most one step is carried on.
  t.fixedAccumulator += t.deltaTime;  // 3
  int steps = 0;
  while (t.fixedAccumulator >= t.fixedDeltaTime && steps < t.maxFixedStepsPerFrame) {
    t.fixedAccumulator -= t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    ++steps;
    t.inFixedStep = true;
    // The length is read once, so behaviours appended by a FixedUpdate are not visited in this
    // pass. Destroyed ones stay in the list with dead_ set until CompactLists, which is why the
    // flag is tested before anything else.
    for (size_t i = 0, n = fixedList_.size(); i < n; ++i) {
      Behaviour* b = fixedList_[i];
      if (!b->dead_ && b->started_ && b->isActiveAndEnabled()) b->FixedUpdate();
    }
    for (size_t i = 0; i < services_.size(); ++i)
      services_[i]->FixedStep(t.fixedDeltaTime);
    t.inFixedStep = false;
  }
  // A long frame does not owe steps to the next one.
  if (steps == t.maxFixedStepsPerFrame)
    t.fixedAccumulator = std::min<double>(t.fixedAccumulator, t.fixedDeltaTime);

  for (size_t i = 0, n = updateList_.size(); i < n; ++i) {  // 4
    Behaviour* b = updateList_[i];
    if (!b->dead_ && b->started_ && b->isActiveAndEnabled()) b->Update();
  }

  // Delayed calls run after Update, so a call that an Update queues with no delay is already due
  // in the same frame.
  invokes_->RunDue();  // 5
  routines_->ResumeDue();

  for (size_t i = 0; i < services_.size(); ++i)
    services_[i]->AfterUpdate(t.deltaTime);  // 6

  for (size_t i = 0, n = lateList_.size(); i < n; ++i) {  // 7
    Behaviour* b = lateList_[i];
    if (!b->dead_ && b->started_ && b->isActiveAndEnabled()) b->LateUpdate();
  }

  for (size_t i = 0; i < services_.size(); ++i)
    services_[i]->Render();  // 8

  EndOfFrame();  // 9
}

// Runs Start for the behaviours enabled since the last call. The queue is swapped out first, so a
// behaviour that is created by a Start in frame 5 wakes at once but gets its own Start in frame 6.
void World::RunStarts() {
  if (startQueue_.empty()) return;
  std::vector<Ref<Behaviour>> queue;
  queue.swap(startQueue_);
  for (size_t i = 0; i < queue.size(); ++i) {
    Behaviour* b = queue[i].get();
    // The Ref reads null if the behaviour was destroyed while waiting. One that was disabled and
    // enabled again before its Start is queued twice, and started_ drops the second entry.
    if (!b || b->started_) continue;
    if (!b->isActiveAndEnabled()) continue;  // queued again when it is enabled
    // Set before the call, so that switching the behaviour off and on inside Start does not queue
    // it again.
    b->started_ = true;
    b->Start();
  }
}

void World::EndOfFrame() {
  if (!delayedDestroy_.empty()) {
    // Due times are in scaled time: a delay of 2 asked for at time 10 is met at the end of the
    // first frame whose time is 12 or more. While timeScale is 0 the wait stands still.
    const double now = time_.time;
    std::vector<DelayedDestroy> keep;
    for (auto& d : delayedDestroy_) {
      if (d.due <= now) {
        if (d.target) pendingDestroy_.push_back(d.target);
      } else if (d.target) {
        keep.push_back(std::move(d));
      }
    }
    delayedDestroy_.swap(keep);
  }
  // OnDisable and OnDestroy may ask for more destructions. Those land in the emptied list and are
  // handled by the next turn, still in this frame.
  while (!pendingDestroy_.empty()) {
    std::vector<Ref<Object>> now;
    now.swap(pendingDestroy_);
    for (auto& r : now)
      if (Object* o = r.get()) DestroyImmediate(o);
  }
  // A request made during frame 7 is not served at the end of frame 7, as 7 > 7 fails, but at the
  // end of frame 8. The code that asked thus gets to finish its frame with the old scene.
  if (pendingScene_ && time_.frameCount > pendingSceneFrame_) PerformSceneSwitch();
  CompactLists();
}

// Removes what the frame destroyed. The hook lists must be pruned before the graveyard is cleared,
// because prune reads dead_ from behaviours whose memory the graveyard still owns.
void World::CompactLists() {
  if (!listsDirty_) {
    graveyard_.clear();
    return;
  }
  auto prune = [](std::vector<Behaviour*>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](Behaviour* b) { return b->dead_; }), v.end());
  };
  prune(updateList_);
  prune(lateList_);
  prune(fixedList_);
  size_t w = 0;
  // Closes the gaps without changing creation order, which the lookups depend on. From [A, null,
  // B], B moves to index 1 and its slot_ becomes 1; DestroyNow uses slot_ to find the owning
  // pointer, so the two must agree.
  for (size_t r = 0; r < objects_.size(); ++r) {
    if (!objects_[r]) continue;
    if (w != r) objects_[w] = std::move(objects_[r]);
    objects_[w]->slot_ = w;
    ++w;
  }
  objects_.resize(w);
  graveyard_.clear();
  listsDirty_ = false;
}

// ---- objects ----

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  auto go = std::unique_ptr<GameObject>(new GameObject());
  GameObject* raw = go.get();
  raw->name = std::move(name);
  raw->world_ = this;
  // slot_ is the object's index in objects_, so it has to be taken before the push.
  raw->slot_ = objects_.size();
  objects_.push_back(std::move(go));
  ++liveObjects_;
  auto tr = std::unique_ptr<Transform>(new Transform());
  raw->transform_ = tr.get();
  tr->gameObject_ = raw;
  raw->components_.push_back(std::move(tr));
  if (parent) {
    raw->transform_->SetParent(parent, false);
    // Copied directly instead of through SetHierarchyActive: the new object holds nothing but its
    // transform, so there is no behaviour to wake.
    raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
  }
  if (batchDepth_ > 0) batchObjects_.push_back(raw);
  return raw;
}

void World::RegisterComponent(GameObject* go, Component* c, std::uint8_t hooks) {
  c->gameObject_ = go;
  // typeid on the dereferenced pointer gives the component's most derived class, so the object
  // must be fully constructed by now. The result is null for a class that the registry does not
  // know.
  c->classInfo_ = Registry::Get().Find(std::type_index(typeid(*c)));
  auto* b = dynamic_cast<Behaviour*>(c);
  if (!b) return;
  // The class's registered hooks narrow the mask passed in: if that asks for Update and LateUpdate
  // but the class lists Update alone, the behaviour joins updateList_ only. Without class info the
  // mask is used as given.
  if (c->classInfo_) hooks &= c->classInfo_->hooks;
  b->hooks_ = hooks;
  if (hooks & kHookUpdate) updateList_.push_back(b);
  if (hooks & kHookLateUpdate) lateList_.push_back(b);
  if (hooks & kHookFixedUpdate) fixedList_.push_back(b);
  // Outside a batch a component added to an active object wakes at once.
  if (batchDepth_ == 0 && go->activeInHierarchy_) WakeBehaviour(b);
}

// Brings a behaviour up as far as its state allows: Awake once, even while it is disabled, then
// OnEnable if it is enabled on an active object. Start is only queued here, for RunStarts.
void World::WakeBehaviour(Behaviour* b) {
  if (b->dead_) return;
  if (!b->awoken_) {
    b->awoken_ = true;
    b->Awake();
  }
  // Tested again after Awake, which may have destroyed or disabled the behaviour or deactivated
  // its object. onEnableCalled_ pairs the hooks: OnEnable does not repeat until an OnDisable has
  // cleared it.
  if (!b->dead_ && b->enabled_ && !b->onEnableCalled_ && b->gameObject()->activeInHierarchy_) {
    b->onEnableCalled_ = true;
    if (!b->started_) startQueue_.push_back(b);
    b->OnEnable();
  }
}

void World::WakeObject(GameObject* go) {
  // Index loop: Awake may add components.
  for (size_t i = 0; i < go->components_.size(); ++i) {
    if (auto* b = dynamic_cast<Behaviour*>(go->components_[i].get())) WakeBehaviour(b);
    // A hook may have destroyed or deactivated the object, in which case its remaining components
    // must not wake.
    if (go->destroyed_ || !go->activeInHierarchy_) return;
  }
}

void World::BeginBatch() {
  ++batchDepth_;
}

void World::EndBatch() {
  // Batches nest, and only the outermost end wakes the objects. An end without an open batch does
  // nothing.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  std::vector<GameObject*> batch;
  batch.swap(batchObjects_);
  // Held as Refs because the Awake of one object may destroy another that is still waiting in the
  // list; its Ref then reads null and it is skipped.
  std::vector<Ref<GameObject>> refs(batch.begin(), batch.end());
  for (auto& r : refs)
    if (GameObject* go = r.get(); go && go->activeInHierarchy_) WakeObject(go);
}

// Recomputes the active state from this object downwards. An object is active if its own
// activeSelf_ and its parent's state are both true, so a child with activeSelf_ set still goes
// inactive with its parent and comes back with it.
void World::SetHierarchyActive(GameObject* go, bool parentActive) {
  const bool now = parentActive && go->activeSelf_;
  if (now != go->activeInHierarchy_) {
    go->activeInHierarchy_ = now;
    const bool inBatch = batchDepth_ > 0;
    for (size_t i = 0; i < go->components_.size(); ++i) {
      auto* b = dynamic_cast<Behaviour*>(go->components_[i].get());
      if (!b || b->dead_) continue;
      if (now) {
        if (!inBatch) WakeBehaviour(b);
      } else {
        // Only behaviours that had their OnEnable get an OnDisable, but the routines of disabled
        // ones are stopped as well.
        if (b->onEnableCalled_) {
          b->onEnableCalled_ = false;
          b->OnDisable();
        }
        // Routines end with their object's deactivation.
        routines_->StopAll(b);
      }
      if (go->destroyed_) return;
    }
  }
  // Copy: a hook may re-parent children.
  std::vector<Transform*> children = go->transform_->children_;
  for (Transform* c : children)
    SetHierarchyActive(c->gameObject(), go->activeInHierarchy_);
}

void World::Destroy(Object* object, float delay) {
  // Nothing is destroyed here, so asking twice is harmless: the first entry processed turns the
  // other's Ref null, and that one is passed over.
  if (!object || !object->IsAlive()) return;
  if (delay > 0)
    delayedDestroy_.push_back({time_.time + delay, Ref<Object>(object)});
  else
    pendingDestroy_.push_back(Ref<Object>(object));
}

void World::DestroyImmediate(Object* object) {
  if (!object || !object->IsAlive()) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    DestroyNow(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c)) {
      Debug::LogError("Destroying the transform component is not allowed; destroy its object");
      return;
    }
    DestroyComponentNow(c);
  } else {
    Debug::LogError("Destroy: this object cannot be destroyed");
  }
}

// Runs the closing hooks in order: OnDisable if OnEnable was called, then OnDestroy if Awake was.
// Routines are stopped after both, so one started by these hooks ends too.
void World::RetireBehaviour(Behaviour* b) {
  if (b->dead_) return;
  if (b->onEnableCalled_) {
    b->onEnableCalled_ = false;
    b->OnDisable();
  }
  if (b->awoken_) b->OnDestroy();
  routines_->StopAll(b);
  b->dead_ = true;
  listsDirty_ = true;
}

void World::DestroyComponentNow(Component* c) {
  GameObject* go = c->gameObject();
  if (auto* b = dynamic_cast<Behaviour*>(c)) RetireBehaviour(b);
  // The component is looked up only after its hooks have run, since they may have added or removed
  // components and invalidated an earlier iterator.
  auto& v = go->components_;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->get() == c) {
      c->Kill();
      // Ownership moves to the graveyard, so the pointer stays usable until CompactLists although
      // Refs to it already read null.
      graveyard_.push_back(std::move(*it));
      v.erase(it);
      break;
    }
  }
  listsDirty_ = true;
}

void World::DestroyNow(GameObject* go) {
  if (go->destroyed_) return;
  // Marked first, so that a hook destroying this object again returns at the check above and
  // lookups stop finding it.
  go->destroyed_ = true;
  // Children first: they go with their parent.
  std::vector<Transform*> children = go->transform_->children_;
  for (Transform* c : children)
    DestroyNow(c->gameObject());
  // All behaviours are retired before any component is killed, so an OnDestroy can still reach its
  // sibling components through their Refs.
  for (size_t i = 0; i < go->components_.size(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(go->components_[i].get())) RetireBehaviour(b);
  go->activeInHierarchy_ = false;
  if (Transform* p = go->transform_->parent_) {
    auto& sib = p->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), go->transform_), sib.end());
    go->transform_->parent_ = nullptr;
  }
  for (auto& c : go->components_) {
    c->Kill();
    graveyard_.push_back(std::move(c));
  }
  go->components_.clear();
  go->Kill();
  // Leaves a null at this index instead of erasing, which keeps the slot_ of later objects right
  // and lets loops over objects_ continue. Such loops must therefore test for null.
  graveyard_.push_back(std::move(objects_[go->slot_]));
  --liveObjects_;
  listsDirty_ = true;
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->transform_->parent_) {
    Debug::LogWarning("DontDestroyOnLoad only works for root objects: " + object->Path());
    // A child lives and dies with its parent, so the mark goes to the root, the only level that
    // DestroyAllObjects examines.
    object = object->transform_->root()->gameObject();
  }
  object->dontDestroyOnLoad_ = true;
}

void World::DestroyAllObjects(bool keepPersistent) {
  std::vector<GameObject*> roots = RootObjects();
  // Destroying one root may run a hook that destroys another, whose Ref then reads null.
  std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
  for (auto& r : refs) {
    GameObject* go = r.get();
    if (go && !(keepPersistent && go->dontDestroyOnLoad_)) DestroyNow(go);
  }
}

// ---- lookups ----

namespace {
bool MatchesPath(const GameObject* go, std::string_view path) {
  // Matches the path's last names against the object and its ancestors.
  const Transform* t = go->transform();
  // Compares from the end: for "Canvas/HUD" the object must be named "HUD" and its parent
  // "Canvas". Running out of ancestors before names is a mismatch.
  while (true) {
    size_t slash = path.rfind('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!t || t->gameObject()->name != last) return false;
    if (slash == std::string_view::npos) return true;
    path = path.substr(0, slash);
    t = t->parent();
  }
}
}  // namespace

GameObject* World::Find(std::string_view nameOrPath) const {
  const bool rooted = !nameOrPath.empty() && nameOrPath[0] == '/';
  if (rooted) nameOrPath.remove_prefix(1);
  for (const auto& o : objects_) {
    if (!o || o->destroyed_ || !o->activeInHierarchy_) continue;
    if (!MatchesPath(o.get(), nameOrPath)) continue;
    if (rooted) {
      // The whole path must reach a root.
      const Transform* t = o->transform_;
      // Climbs one parent per slash, so for "/Canvas/HUD" it climbs once, to Canvas, which must
      // have no parent. MatchesPath has already shown that these ancestors exist.
      for (size_t n = std::count(nameOrPath.begin(), nameOrPath.end(), '/'); n > 0; --n)
        t = t->parent();
      if (t->parent()) continue;
    }
    return o.get();
  }
  return nullptr;
}

GameObject* World::FindByPath(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (const auto& o : objects_) {
    if (!o || o->destroyed_ || o->transform_->parent_ || o->name != rootName) continue;
    if (slash == std::string_view::npos) return o.get();
    // Several roots may share a name, so a root without the rest of the path does not end the
    // search.
    if (Transform* t = o->transform_->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o && !o->destroyed_ && o->activeInHierarchy_ && o->tag == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o && !o->destroyed_ && o->activeInHierarchy_ && o->tag == tag) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o && !o->destroyed_ && !o->transform_->parent_) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> World::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(liveObjects_);
  for (const auto& o : objects_)
    if (o && !o->destroyed_) out.push_back(o.get());
  return out;
}

// ---- scenes ----

void World::SetSceneProvider(std::unique_ptr<SceneProvider> provider) {
  sceneProvider_ = std::move(provider);
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene = name;
  // A failed request still returns an operation, already done and failed, so the caller has no
  // null to handle.
  if (!sceneProvider_ || !sceneProvider_->HasScene(name)) {
    Debug::LogError("Scene '" + name + "' couldn't be loaded: there is no scene of that name");
    op->failed = true;
    op->isDone = true;
    return op;
  }
  if (pendingScene_) {
    // The later request wins, as the player would expect from the last button pressed.
    pendingScene_->failed = true;
    pendingScene_->isDone = true;
  }
  pendingScene_ = op;
  pendingSceneFrame_ = time_.frameCount;
  return op;
}

void World::PerformSceneSwitch() {
  // Taken out of the member before anything runs, so a load requested by a hook during the switch
  // becomes a new request and does not mark this one as failed.
  std::shared_ptr<AsyncOperation> op = std::move(pendingScene_);
  pendingScene_.reset();
  for (size_t i = 0; i < services_.size(); ++i)
    services_[i]->BeforeSceneUnload();
  DestroyAllObjects(true);
  // Entries for objects that went with the old scene are dropped; those for persistent objects
  // keep their due time.
  delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                       [](const DelayedDestroy& d) { return !d.target; }),
                        delayedDestroy_.end());
  // Set before loading, so that an Awake run by EndBatch already sees the new scene's name.
  activeScene_ = op->scene;
  BeginBatch();
  bool ok = sceneProvider_->LoadInto(*this, op->scene);
  EndBatch();
  op->failed = !ok;
  op->progress = 1;
  op->isDone = true;
  for (size_t i = 0; i < services_.size(); ++i)
    services_[i]->AfterSceneLoad();
}

bool World::LoadSceneNow(const std::string& name) {
  auto op = LoadSceneAsync(name);
  // An operation that is done at this point was refused, as a successful request stays pending
  // until PerformSceneSwitch.
  if (op->isDone) return false;
  CurrentScope current(this);
  PerformSceneSwitch();
  // Frees the old scene's objects here, without waiting for a frame's end, so raw pointers to them
  // are invalid once this returns.
  CompactLists();
  return !op->failed;
}

// ---- free functions ----

void Destroy(Object* object, float delay) {
  // With no live world the call does nothing.
  if (World* w = World::Current()) w->Destroy(object, delay);
}
void DestroyImmediate(Object* object) {
  if (World* w = World::Current()) w->DestroyImmediate(object);
}
void DontDestroyOnLoad(GameObject* object) {
  if (World* w = World::Current()) w->DontDestroyOnLoad(object);
}

}  // namespace platform
