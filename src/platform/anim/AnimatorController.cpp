// Animator controllers: lookups, the consistency check and the JSON reader.
#include "platform/anim/AnimatorController.h"

#include <cmath>

#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/ContentJson.h"

namespace platform {

// Returns string literals, so callers never free the result. The words are the same as the "type"
// texts ReadParameter accepts, which lets error messages name a kind as the JSON file spells it.
const char* AnimatorParameterTypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  // Reached only when the value is none of the four enumerators, for example after a cast from a
  // stray integer.
  return "?";
}

// Linear scan with an exact, case-sensitive match that returns the first hit. Validate relies on
// the first-hit rule to find duplicates, so a lookup that returned a later match would break that
// check.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// Same first-hit rule as FindParameter. The -1 for a miss has the same value as
// AnimatorTransition::kAnyState, so a caller that accepts "Any" must tell the two apart before it
// stores the result.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {

using AT = AnimatorParameterType;
using CM = AnimatorConditionMode;

// The one table of which test suits which kind of parameter, used by both ReadCondition and
// Validate. A trigger accepts If but not IfNot, so {"is": true} on a trigger passes and {"is":
// false} is refused. Floats have no equality tests.
bool ModeFits(AT type, CM mode) {
  switch (type) {
    case AT::Bool:
      return mode == CM::If || mode == CM::IfNot;
    case AT::Trigger:
      return mode == CM::If;
    case AT::Int:
      return mode == CM::Equals || mode == CM::NotEqual || mode == CM::Greater || mode == CM::Less;
    case AT::Float:
      return mode == CM::Greater || mode == CM::Less;
  }
  return false;
}

}  // namespace

// Stops at the first fault and leaves `error` untouched on success. Each failing return uses the
// comma operator: the message is assigned first, then the expression yields false. States and
// parameters are checked before transitions, whose indices refer to them.
bool AnimatorController::Validate(std::string& error) const {
  const int nStates = static_cast<int>(states.size());
  const int nParams = static_cast<int>(parameters.size());
  if (states.empty()) return error = "there are no states", false;
  for (int i = 0; i < nStates; ++i) {
    const AnimatorState& s = states[i];
    const std::string at = "states[" + std::to_string(i) + "]";
    if (s.name.empty()) return error = at + ": the state has no name", false;
    // ReadStateName turns "Any" in a transition's "from" into kAnyState before it looks at the
    // states, so a real state of that name could never be chosen as a source.
    if (s.name == "Any")
      return error = at + ": 'Any' is reserved for transitions from every state", false;
    // FindState returns the first match, so a unique name finds its own index. With "Idle" at 0
    // and again at 2, the check at i = 2 gets 0 and reports the second entry.
    if (FindState(s.name) != i)
      return error = at + ": a second state named '" + s.name + "'", false;
    // Written as a negated comparison so that NaN fails too: NaN > 0 is false, whereas a plain
    // `length <= 0` test would let it through. The speed, duration and exit time checks use the
    // same form.
    if (!(s.length > 0)) return error = at + ": the length must be above 0 seconds", false;
    // Zero is allowed here, unlike for the length.
    if (!(s.speed >= 0)) return error = at + ": the speed must not be negative", false;
  }
  for (int i = 0; i < nParams; ++i) {
    const AnimatorParameter& p = parameters[i];
    const std::string at = "parameters[" + std::to_string(i) + "]";
    if (p.name.empty()) return error = at + ": the parameter has no name", false;
    if (FindParameter(p.name) != i)
      return error = at + ": a second parameter named '" + p.name + "'", false;
  }
  // The states are known to be non-empty by now, so the initial value 0 always passes and means
  // the first state.
  if (defaultState < 0 || defaultState >= nStates)
    return error = "the default state is not one of the states", false;
  for (size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorTransition& t = transitions[i];
    const std::string at = "transitions[" + std::to_string(i) + "]";
    // kAnyState is -1 and would fail the range test, so it is let through first. The target has no
    // such exception: a transition must lead to a real state.
    if (t.from != AnimatorTransition::kAnyState && (t.from < 0 || t.from >= nStates))
      return error = at + ": the source state is not one of the states", false;
    if (t.to < 0 || t.to >= nStates)
      return error = at + ": the target state is not one of the states", false;
    if (t.conditions.empty() && !t.hasExitTime)
      return error = at + ": a transition needs a condition or an exit time", false;
    if (!(t.duration >= 0)) return error = at + ": the duration must not be negative", false;
    // The exit time is checked only when the flag is set; otherwise the field is just its unused
    // default.
    if (t.hasExitTime && !(t.exitTime >= 0))
      return error = at + ": the exit time must not be negative", false;
    for (size_t c = 0; c < t.conditions.size(); ++c) {
      const AnimatorCondition& cond = t.conditions[c];
      const std::string cat = at + ".conditions[" + std::to_string(c) + "]";
      // Must come before the parameter is fetched below, because the index is used on the vector
      // without a bounds check.
      if (cond.parameter < 0 || cond.parameter >= nParams)
        return error = cat + ": the parameter is not one of the parameters", false;
      const AnimatorParameter& p = parameters[cond.parameter];
      if (!ModeFits(p.type, cond.mode))
        return error = cat + ": this test does not apply to the " +
                       AnimatorParameterTypeName(p.type) + " parameter '" + p.name + "'",
               false;
    }
  }
  return true;
}

namespace {

using content_json::json;
using content_json::Reader;

// Fills `p` from one entry. The default is looked up early but judged inside each branch, since
// what counts as a valid default depends on the kind. When it is absent, the struct's own zero or
// false stays.
bool ReadParameter(Reader& r, const json& j, const std::string& at, AnimatorParameter& p) {
  if (!r.Object(j, at) || !r.OnlyKeys(j, {"name", "type", "default"}, at)) return false;
  std::string type;
  if (!r.String(j, "name", p.name, at, true) || !r.String(j, "type", type, at, true)) return false;
  auto def = j.find("default");
  const std::string dat = Reader::Join(at, "default");
  if (type == "bool") {
    p.type = AT::Bool;
    // Requires a real JSON boolean; 0 and 1 are not taken as false and true.
    if (def != j.end() && !def->is_boolean())
      return r.Fail(dat, "expected true or false, found " + Reader::KindOf(*def));
    if (def != j.end()) p.defaultBool = def->get<bool>();
  } else if (type == "int") {
    p.type = AT::Int;
    if (def != j.end() && !r.ToInt(*def, p.defaultInt, dat)) return false;
  } else if (type == "float") {
    p.type = AT::Float;
    if (def != j.end() && !r.ToFloat(*def, p.defaultFloat, dat)) return false;
  } else if (type == "trigger") {
    p.type = AT::Trigger;
    // The mere presence of the key is an error, even with the value false.
    if (def != j.end()) return r.Fail(dat, "a trigger has no default: it starts unset");
  } else {
    return r.Fail(Reader::Join(at, "type"),
                  "expected \"bool\", \"int\", \"float\" or \"trigger\", found " + Quoted(type));
  }
  return true;
}

// One state behaviour: {"type": "<registered class>", "<field>": <bool, number or text> ...}.
bool ReadBehaviour(Reader& r, const json& j, const std::string& at,
                   std::shared_ptr<StateMachineBehaviour>& out) {
  // There is no OnlyKeys call here because the allowed keys depend on the class named by "type";
  // unknown keys are caught by the field lookup in the loop below.
  if (!r.Object(j, at)) return false;
  auto type = j.find("type");
  if (type == j.end() || !type->is_string())
    return r.Fail(Reader::Join(at, "type"), "expected the name of a state behaviour class");
  const std::string name = type->get<std::string>();
  const ClassInfo* info = Registry::Get().Find(name);
  // A class that is registered without a factory cannot be created from content, so it is reported
  // like an unknown name.
  if (!info || !info->factory)
    return r.Fail(Reader::Join(at, "type"), "no state behaviour class " + Quoted(name));
  std::unique_ptr<Component> made = info->factory();
  auto* behaviour = dynamic_cast<StateMachineBehaviour*>(made.get());
  // `made` still owns the object on this path, so a component of the wrong kind is destroyed on
  // return.
  if (!behaviour)
    return r.Fail(Reader::Join(at, "type"), Quoted(name) + " is not a state behaviour");
  // Ownership moves from the unique_ptr to the shared_ptr. `made` has to let go, or both would
  // delete the same object. From here on a failing field leaves a partly set behaviour in `out`,
  // which ReadState drops without adding it to the state.
  made.release();
  out.reset(behaviour);
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "type") continue;
    const std::string fieldAt = Reader::Join(at, it.key());
    const FieldInfo* field = info->FindField(it.key());
    if (!field || !field->set) return r.Fail(fieldAt, Quoted(name) + " has no such field");
    Value v;
    const json& x = it.value();
    // The order of these tests matters: is_number is also true for integers, so the int case comes
    // first. 5 becomes an int, 5.0 a float, and 3000000000, which is above INT_MAX, falls through
    // to float. The 3.4e38 limit sits just under the largest float, so the cast stays finite.
    if (x.is_boolean())
      v = x.get<bool>();
    else if (x.is_number_integer() && x.get<long long>() >= INT_MIN &&
             x.get<long long>() <= INT_MAX)
      v = static_cast<int>(x.get<long long>());
    else if (x.is_number() && std::isfinite(x.get<double>()) &&
             std::fabs(x.get<double>()) <= 3.4e38)
      v = static_cast<float>(x.get<double>());
    else if (x.is_string())
      v = x.get<std::string>();
    else
      return r.Fail(fieldAt, "expected a bool, a number or a text, found " + Reader::KindOf(x));
    // The setter has the last word on whether the value's kind suits the field; false from it ends
    // the load with the field's type name in the message.
    if (!field->set(*behaviour, v))
      return r.Fail(fieldAt, "expected a " + field->typeName + ", found " + Reader::KindOf(x));
  }
  return true;
}

// The && chain stops at the first bad field, so the error reported is the first in this order, not
// in file order. Value ranges, such as a length above 0, are left to Validate.
bool ReadState(Reader& r, const json& j, const std::string& at, AnimatorState& s) {
  if (!r.Object(j, at) ||
      !r.OnlyKeys(j, {"name", "length", "loop", "speed", "onEnter", "onExit", "behaviours"}, at))
    return false;
  if (!(r.String(j, "name", s.name, at, true) && r.Number(j, "length", s.length, at) &&
        r.Bool(j, "loop", s.loop, at) && r.Number(j, "speed", s.speed, at) &&
        r.String(j, "onEnter", s.onEnter, at) && r.String(j, "onExit", s.onExit, at)))
    return false;
  auto list = j.find("behaviours");
  if (list == j.end()) return true;
  const std::string listAt = Reader::Join(at, "behaviours");
  if (!list->is_array()) return r.Fail(listAt, "expected a list, found " + Reader::KindOf(*list));
  for (size_t i = 0; i < list->size(); ++i) {
    std::shared_ptr<StateMachineBehaviour> b;
    if (!ReadBehaviour(r, (*list)[i], listAt + "[" + std::to_string(i) + "]", b)) return false;
    // Appending in file order fixes the order in which the behaviours are told.
    s.behaviours.push_back(std::move(b));
  }
  return true;
}

// Resolves the parameter name to an index at once, so `c.parameters` must already be complete.
// ReadController guarantees that by reading transitions last.
bool ReadCondition(Reader& r, const AnimatorController& c, const json& j, const std::string& at,
                   AnimatorCondition& cond) {
  if (!r.Object(j, at) ||
      !r.OnlyKeys(j, {"parameter", "is", "equals", "notEqual", "greater", "less"}, at))
    return false;
  std::string name;
  if (!r.String(j, "parameter", name, at, true)) return false;
  cond.parameter = c.FindParameter(name);
  if (cond.parameter < 0)
    return r.Fail(Reader::Join(at, "parameter"), "no parameter named '" + name + "'");
  const AnimatorParameter& p = c.parameters[cond.parameter];
  struct ModeKey {
    const char* key;
    CM mode;
  };
  const ModeKey keys[] = {{"equals", CM::Equals},
                          {"notEqual", CM::NotEqual},
                          {"greater", CM::Greater},
                          {"less", CM::Less}};
  int tests = 0;
  if (auto it = j.find("is"); it != j.end()) {
    ++tests;
    if (!it->is_boolean())
      return r.Fail(Reader::Join(at, "is"), "expected true or false, found " + Reader::KindOf(*it));
    // Sets the mode without looking at the parameter's kind; "is" on an int or float is refused by
    // ModeFits at the end.
    cond.mode = it->get<bool>() ? CM::If : CM::IfNot;
  }
  // Goes through all the keys instead of stopping at the first, so that a condition with both
  // "greater" and "less" is counted as two tests and refused rather than silently losing one.
  for (const ModeKey& k : keys) {
    auto it = j.find(k.key);
    if (it == j.end()) continue;
    ++tests;
    cond.mode = k.mode;
    const std::string kat = Reader::Join(at, k.key);
    // An int parameter's threshold is read through ToInt first, although it is stored as a float,
    // so that it must be a whole number. Other kinds go through ToFloat, even a bool:
    // {"parameter": "Eating", "equals": 1} gets past this point and is refused by ModeFits.
    if (p.type == AT::Int) {
      int v = 0;
      if (!r.ToInt(*it, v, kat)) return false;
      cond.threshold = static_cast<float>(v);
    } else if (!r.ToFloat(*it, cond.threshold, kat)) {
      return false;
    }
  }
  if (tests > 1) return r.Fail(at, "a condition has one test");
  // Only a trigger may leave the test out. For the other kinds the message lists the keys that
  // would fit, in step with ModeFits.
  if (tests == 0) {
    if (p.type != AT::Trigger)
      return r.Fail(at, std::string("the ") + AnimatorParameterTypeName(p.type) + " parameter '" +
                            p.name + "' needs a test (" +
                            (p.type == AT::Bool  ? "is"
                             : p.type == AT::Int ? "equals, notEqual, greater or less"
                                                 : "greater or less") +
                            ")");
    cond.mode = CM::If;
  }
  if (!ModeFits(p.type, cond.mode))
    return r.Fail(at, std::string("this test does not apply to the ") +
                          AnimatorParameterTypeName(p.type) + " parameter '" + p.name + "'");
  return true;
}

// Turns a state name into an index, so the states must be read before this is called. `allowAny`
// is true just for a transition's source.
bool ReadStateName(Reader& r, const AnimatorController& c, const json& j, const char* key,
                   const std::string& at, bool allowAny, int& out) {
  std::string name;
  if (!r.String(j, key, name, at, true)) return false;
  // Handled before the lookup and returned early, because kAnyState equals FindState's "not found"
  // value and would fail the test at the end.
  if (allowAny && name == "Any") {
    out = AnimatorTransition::kAnyState;
    return true;
  }
  out = c.FindState(name);
  return out >= 0 || r.Fail(Reader::Join(at, key), "no state named '" + name + "'");
}

bool ReadTransition(Reader& r, const AnimatorController& c, const json& j, const std::string& at,
                    AnimatorTransition& t) {
  if (!r.Object(j, at) ||
      !r.OnlyKeys(j, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"},
                  at))
    return false;
  if (!ReadStateName(r, c, j, "from", at, true, t.from) ||
      !ReadStateName(r, c, j, "to", at, false, t.to))
    return false;
  // The flag records that the key is present, since the number alone cannot: an exit time of 0 is
  // a valid setting and also the field's default.
  if (j.contains("exitTime")) {
    t.hasExitTime = true;
    if (!r.Number(j, "exitTime", t.exitTime, at)) return false;
  }
  if (!r.Number(j, "duration", t.duration, at) ||
      !r.Bool(j, "canTransitionToSelf", t.canTransitionToSelf, at))
    return false;
  // A missing or empty list is accepted here. Validate later requires an exit time in that case.
  if (auto it = j.find("conditions"); it != j.end()) {
    const std::string cat = Reader::Join(at, "conditions");
    if (!r.List(*it, cat)) return false;
    for (size_t i = 0; i < it->size(); ++i) {
      AnimatorCondition cond;
      if (!ReadCondition(r, c, (*it)[i], Reader::Index(cat, i), cond)) return false;
      t.conditions.push_back(cond);
    }
  }
  return true;
}

// The order of the steps is fixed by the name lookups: parameters and states come first, then the
// default state and transitions that refer to them by name. The order of the keys in the file does
// not matter, as each is fetched by name.
bool ReadController(Reader& r, const json& j, AnimatorController& c) {
  if (!r.OnlyKeys(j, {"parameters", "states", "transitions", "defaultState"}, "")) return false;
  if (auto it = j.find("parameters"); it != j.end()) {
    if (!r.List(*it, "parameters")) return false;
    for (size_t i = 0; i < it->size(); ++i) {
      AnimatorParameter p;
      if (!ReadParameter(r, (*it)[i], Reader::Index("parameters", i), p)) return false;
      c.parameters.push_back(std::move(p));
    }
  }
  auto states = j.find("states");
  // Only a missing key is caught here; an empty list gets through and is refused by Validate.
  if (states == j.end()) return r.Fail("", "'states' is missing");
  if (!r.List(*states, "states")) return false;
  for (size_t i = 0; i < states->size(); ++i) {
    AnimatorState s;
    if (!ReadState(r, (*states)[i], Reader::Index("states", i), s)) return false;
    c.states.push_back(std::move(s));
  }
  // Without the key, `defaultState` keeps its initial 0.
  if (j.contains("defaultState") &&
      !ReadStateName(r, c, j, "defaultState", "", false, c.defaultState))
    return false;
  if (auto it = j.find("transitions"); it != j.end()) {
    if (!r.List(*it, "transitions")) return false;
    for (size_t i = 0; i < it->size(); ++i) {
      AnimatorTransition t;
      if (!ReadTransition(r, c, (*it)[i], Reader::Index("transitions", i), t)) return false;
      c.transitions.push_back(std::move(t));
    }
  }
  std::string error;
  // Runs last because it needs the whole tables. It catches what the readers above let pass, such
  // as duplicate names, a negative duration, or a transition with neither condition nor exit time.
  if (!c.Validate(error)) return r.Fail("", error);
  return true;
}

}  // namespace

// The caller owns the result. Parsing and reading share one Reader, and the first failure ends the
// work, so a bad file logs a single error. The partly filled controller is then freed with `c`,
// and nothing incomplete is returned.
std::unique_ptr<AnimatorController> LoadAnimatorController(const std::string& jsonText,
                                                           const std::string& where) {
  Reader r{where, {}};
  json j;
  auto c = std::make_unique<AnimatorController>();
  if (!r.Parse(jsonText, j) || !ReadController(r, j, *c)) {
    Debug::LogError(r.error);
    return nullptr;
  }
  return c;
}

}  // namespace platform
