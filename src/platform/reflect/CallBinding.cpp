// Calls bound in content.
#include "platform/reflect/CallBinding.h"

#include "platform/core/Log.h"
#include "platform/reflect/Registry.h"

namespace platform {

// Runs a call bound in content: finds the behaviour by class name on the target object, then the
// method by name, afresh on each Invoke, and logs an error where a step fails. FieldIO fills the
// binding through a CallReader.
void CallBinding::Invoke(const Value& eventArg) const {
  GameObject* go = target.get();
  if (!go) {
    Debug::LogError("Bound call " + type + "." + method + ": its target object is gone");
    return;
  }
  auto* b = dynamic_cast<Behaviour*>(go->GetComponentByTypeName(type));
  if (!b) {
    Debug::LogError("Bound call " + Describe() + ": no " + type + " on that object");
    return;
  }
  // monostate means that no argument was bound; a bound one hides the event's value.
  const Value& a = std::holds_alternative<std::monostate>(arg) ? eventArg : arg;
  if (!b->CallMethod(method, a)) Debug::LogError("Bound call " + Describe() + " failed");
}

std::string CallBinding::Describe() const {
  std::string s = FormatObjectPath(target.get()) + "#" + type + "." + method;
  if (!std::holds_alternative<std::monostate>(arg)) {
    s += '(';
    s += ValueToString(arg);
    s += ')';
  }
  return s;
}

bool FieldIO<CallBinding>::Read(FieldReader& r, CallBinding& v) {
  // FieldReader has no call for bindings, so the reader must also be a CallReader.
  auto* cr = dynamic_cast<CallReader*>(&r);
  if (!cr) {
    Debug::LogError("This content reader cannot read bound calls");
    return false;
  }
  GameObject* go = nullptr;
  if (!cr->ReadCall(go, v.type, v.method, v.arg)) return false;
  v.target = go;
  return true;
}

}  // namespace platform
