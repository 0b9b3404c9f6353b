// The class registry and the text forms of field values.
#include "platform/reflect/Registry.h"

#include <cmath>

#include "platform/core/Log.h"

namespace platform {

// Keeps one record per registered class and answers lookups by name or by C++ type. Registration
// hands a finished ClassInfo to Registry::Add, which keeps it in the single shared registry, and
// later callers get const pointers into that storage. Field and method lookups start at a class
// and climb through its bases, each found again by type. The free functions turn values into text
// and fit call arguments to a method's kind.
const char* ArgTypeName(ArgType t) {
  switch (t) {
    case ArgType::None:
      return "no argument";
    case ArgType::Bool:
      return "a bool";
    case ArgType::Int:
      return "an int";
    case ArgType::Float:
      return "a float";
    case ArgType::String:
      return "a string";
  }
  return "?";
}

std::string ValueToString(const Value& v) {
  struct V {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(float f) const { return FormatFloat(f); }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(V{}, v);
}

std::string FormatObjectPath(const GameObject* go) {
  return go ? go->Path() : std::string("null");
}

// On false `out` is left untouched. On true it holds exactly the wanted kind, which the callers
// built by ClassBuilder::Method rely on when they unpack it with std::get.
bool ConvertArg(const Value& in, ArgType want, Value& out) {
  switch (want) {
    case ArgType::None:
      out = std::monostate{};
      return true;  // an argument given to a plain method is ignored
    case ArgType::Bool:
      if (std::holds_alternative<bool>(in)) return out = in, true;
      return false;
    case ArgType::Int:
      if (std::holds_alternative<int>(in)) return out = in, true;
      return false;
    case ArgType::Float:
      // The cast makes the variant hold a float: int 3 becomes 3.0f. A float given for an int is
      // refused above.
      if (auto* i = std::get_if<int>(&in)) return out = static_cast<float>(*i), true;
      if (std::holds_alternative<float>(in)) return out = in, true;
      return false;
    case ArgType::String:
      if (std::holds_alternative<std::string>(in)) return out = in, true;
      return false;
  }
  return false;
}

// Looked up on each call, so a base may register after its derived class. An unregistered base
// gives null and ends the chain, as void does.
const ClassInfo* ClassInfo::Base() const {
  if (base == typeid(void)) return nullptr;
  return Registry::Get().Find(base);
}

const FieldInfo* ClassInfo::FindField(std::string_view field) const {
  // The most derived class comes first, so its field hides a base field of the same name.
  for (const ClassInfo* c = this; c; c = c->Base())
    for (const FieldInfo& f : c->fields)
      if (f.name == field) return &f;
  return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view method) const {
  for (const ClassInfo* c = this; c; c = c->Base())
    for (const MethodInfo& m : c->methods)
      if (m.name == method) return &m;
  return nullptr;
}

bool ClassInfo::IsA(const ClassInfo* other) const {
  for (const ClassInfo* c = this; c; c = c->Base())
    if (c == other) return true;
  return false;
}

Registry& Registry::Get() {
  // Built on the first call, so static initialisers in other source files can register in whatever
  // order they run.
  static Registry registry;
  return registry;
}

bool Registry::Add(ClassInfo info) {
  // A second registration of a name or of a class would make content reach one of the two
  // at random; the first one stays and the second is refused.
  for (const auto& c : classes_) {
    if (c->name == info.name) {
      Debug::LogError("Class registry: the type name \"" + info.name +
                      "\" is registered twice; the second registration is refused");
      return false;
    }
    if (c->type == info.type) {
      Debug::LogError("Class registry: the class registered as \"" + c->name +
                      "\" is registered again as \"" + info.name + "\"; refused");
      return false;
    }
  }
  // Each record has its own allocation, so pointers handed out earlier stay valid when the vector
  // grows.
  classes_.push_back(std::make_unique<ClassInfo>(std::move(info)));
  return true;
}

const ClassInfo* Registry::Find(std::string_view name) const {
  for (const auto& c : classes_)
    if (c->name == name) return c.get();
  return nullptr;
}

const ClassInfo* Registry::Find(std::type_index type) const {
  for (const auto& c : classes_)
    if (c->type == type) return c.get();
  return nullptr;
}

std::vector<const ClassInfo*> Registry::All() const {
  std::vector<const ClassInfo*> out;
  for (const auto& c : classes_)
    out.push_back(c.get());
  return out;
}

}  // namespace platform
