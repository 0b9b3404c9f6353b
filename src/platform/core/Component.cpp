// Components and behaviours.
#include "platform/core/Component.h"

#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "platform/core/internal/Scheduler.h"
#include "platform/reflect/Registry.h"

namespace platform {

// gameObject_ starts out null and is followed unchecked here and in the accessors below, so none
// of them may be used before the component is attached, its constructor included.
Transform* Component::transform() const {
  return gameObject_->transform();
}
World* Component::world() const {
  return gameObject_->world();
}
const std::string& Component::name() const {
  return gameObject_->name;
}
const std::string& Component::tag() const {
  return gameObject_->tag;
}
bool Component::CompareTag(std::string_view t) const {
  return gameObject_->tag == t;
}

std::string Component::TypeName() const {
  if (classInfo_) return classInfo_->name;
  return typeid(*this).name();
}

// The flag is stored even when no hook can run yet, before Awake or under an inactive object.
// Setting the same value again, or any value once dead_, does nothing.
void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled || dead_) return;
  enabled_ = enabled;
  if (!awoken_ || !gameObject()->activeInHierarchy()) return;
  if (enabled && !onEnableCalled_) {
    // Set before the hook runs: if OnEnable itself calls SetEnabled(false), the nested call finds
    // the flag set and runs OnDisable, keeping the two paired.
    onEnableCalled_ = true;
    if (!started_) world()->startQueue_.push_back(this);
    OnEnable();
  } else if (!enabled && onEnableCalled_) {
    onEnableCalled_ = false;
    OnDisable();
  }
}

bool Behaviour::isActiveAndEnabled() const {
  return enabled_ && gameObject()->activeInHierarchy();
}

void Behaviour::Invoke(const std::string& method, float delay) {
  world()->invokes().Add(this, method, delay, 0, false);
}
void Behaviour::InvokeRepeating(const std::string& method, float delay, float rate) {
  world()->invokes().Add(this, method, delay, rate, true);
}
void Behaviour::CancelInvoke() {
  world()->invokes().Cancel(this, nullptr);
}
void Behaviour::CancelInvoke(const std::string& method) {
  world()->invokes().Cancel(this, &method);
}
bool Behaviour::IsInvoking(const std::string& method) const {
  return gameObject()->world()->invokes().IsInvoking(this, method);
}

RoutineId Behaviour::StartCoroutine(Routine routine) {
  // enabled_ is not tested, so a disabled behaviour on an active object can still start a routine.
  // A refused start returns 0.
  if (dead_ || !gameObject()->activeInHierarchy()) {
    Debug::LogError("Coroutine couldn't be started because the game object '" +
                    gameObject()->Path() + "' is inactive");
    return 0;
  }
  return world()->routines().Start(this, std::move(routine));
}
void Behaviour::StopCoroutine(RoutineId id) {
  world()->routines().Stop(id);
}
// False means an unregistered class, an unknown method or an argument that does not convert; only
// the last is logged.
bool Behaviour::CallMethod(const std::string& method, const Value& arg) {
  const MethodInfo* m = classInfo() ? classInfo()->FindMethod(method) : nullptr;
  if (!m) return false;
  Value v;
  if (!ConvertArg(arg, m->arg, v)) {
    Debug::LogError(TypeName() + "." + method + " takes " + ArgTypeName(m->arg) + ", not '" +
                    ValueToString(arg) + "'");
    return false;
  }
  // The method receives the converted v, not the caller's arg.
  m->call(*this, v);
  return true;
}

}  // namespace platform
