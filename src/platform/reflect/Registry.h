// The class registry: every component class registers once, next to its definition, with
// its type name, a factory, its fields (read and set by name) and its methods (called by
// name with at most one bool, int, float or text argument). Scene files, delayed calls,
// messages, UI events and the scenario runner all go through it.
//
//   static const bool registered = platform::RegisterClass<Spinner>("Spinner", [](auto& c) {
//     c.Field("speed", &Spinner::speed);          // degrees per second
//     c.Method("Spin", &Spinner::Spin);
//   });
#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Value.h"
#include "platform/reflect/FieldIO.h"

namespace platform {

enum class ArgType { None, Bool, Int, Float, String };
const char* ArgTypeName(ArgType t);

struct FieldInfo {
  std::string name;
  std::string typeName;  // "int", "float", "GameObject", "Sprite[]" ...
  // Reads the field's value from content; false (with the reader's error) on a mismatch.
  std::function<bool(Component&, FieldReader&)> read;
  // The value as text, as expect-field compares it.
  std::function<std::string(const Component&)> format;
  // Sets a plain value (bool, int, float, text); false when the kinds do not fit.
  std::function<bool(Component&, const Value&)> set;
  // The value as a number, for number and enum fields (null for others): what Range and Names
  // check.
  std::function<double(const Component&)> number;
  // Optional: what content must hold, checked once every field of a loaded component is
  // set (so a value left out is checked too). Returns "" when the value is good, else what
  // is wrong ("must be above 0, found 0"); the loader then refuses the scene or copy.
  std::function<std::string(const Component&)> check;
};

struct MethodInfo {
  std::string name;
  ArgType arg = ArgType::None;
  std::function<void(Component&, const Value&)> call;
};

struct ClassInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> factory;  // null for abstract classes
  std::uint8_t hooks = kHookAll;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  std::type_index base = typeid(void);  // the registered base class, if any

  // Looks in this class, then its registered bases.
  const FieldInfo* FindField(std::string_view field) const;
  const MethodInfo* FindMethod(std::string_view method) const;
  const ClassInfo* Base() const;
  bool IsA(const ClassInfo* other) const;
};

class Registry {
 public:
  static Registry& Get();
  // Adds a class; refuses (false, with an error in the log) a name or a C++ class that is
  // registered already.
  bool Add(ClassInfo info);
  const ClassInfo* Find(std::string_view name) const;
  const ClassInfo* Find(std::type_index type) const;
  std::vector<const ClassInfo*> All() const;

 private:
  std::vector<std::unique_ptr<ClassInfo>> classes_;
};

// Converts a call argument to the method's kind: ints widen to floats, and nothing else
// converts. False on a mismatch.
bool ConvertArg(const Value& in, ArgType want, Value& out);

// Registration runs once, at start-up. Its methods are kept out of line and built for size
// (MORVAK_REGISTRATION): inlined into every class's list of fields, the code that builds
// each field's entry was over a megabyte of the program, run once and never again.
#define MORVAK_REGISTRATION [[gnu::noinline, gnu::cold]]

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class B>
  ClassBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base = typeid(B);
    return *this;
  }

  // Members may be declared in T or in any of its bases.
  template <class F, class C>
  MORVAK_REGISTRATION ClassBuilder& Field(std::string name, F C::*member) {
    static_assert(std::is_base_of_v<C, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = FieldIO<F>::TypeName();
    f.read = [member](Component& c, FieldReader& r) {
      return FieldIO<F>::Read(r, static_cast<T&>(c).*member);
    };
    f.format = [member](const Component& c) {
      return FieldIO<F>::Format(static_cast<const T&>(c).*member);
    };
    f.set = [member](Component& c, const Value& v) {
      return FieldIO<F>::FromValue(v, static_cast<T&>(c).*member);
    };
    if constexpr (std::is_arithmetic_v<F> || std::is_enum_v<F>)
      f.number = [member](const Component& c) {
        return AsNumber(static_cast<const T&>(c).*member);
      };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A rule for the field registered last, checked at load (see FieldInfo::check): `good`
  // tells whether a value is acceptable and `rule` says what is wanted ("above 0").
  template <class F, class C>
  MORVAK_REGISTRATION ClassBuilder& Require(F C::*member, bool (*good)(const F&),
                                            std::string rule) {
    static_assert(std::is_base_of_v<C, T>);
    if (info_.fields.empty()) return *this;
    info_.fields.back().check = [member, good, rule](const Component& c) -> std::string {
      const F& v = static_cast<const T&>(c).*member;
      if (good(v)) return {};
      return "must be " + rule + ", found " + FieldIO<F>::Format(v);
    };
    return *this;
  }

  // Rules on the number or enum field registered last, as Require (checked at load, for a
  // value given or left at its default): from `min` to `max`, `min` or more, or one of the
  // enum's values `first`, `first` + 1, ... with the names given ("must be one of 0 (Calm),
  // 1 (Angry), found 2").
  MORVAK_REGISTRATION ClassBuilder& Range(double min, double max) {
    return Rule("from " + FormatNumber(min) + " to " + FormatNumber(max),
                [min, max](double v) { return v >= min && v <= max; });
  }
  MORVAK_REGISTRATION ClassBuilder& AtLeast(double min) {
    return Rule(FormatNumber(min) + " or more", [min](double v) { return v >= min; });
  }
  MORVAK_REGISTRATION ClassBuilder& Names(const std::vector<std::string>& names, int first = 0) {
    std::string rule = "one of";
    for (size_t i = 0; i < names.size(); ++i)
      rule +=
          (i ? ", " : " ") + std::to_string(first + static_cast<int>(i)) + " (" + names[i] + ")";
    const double end = first + static_cast<double>(names.size());
    return Rule(rule, [first, end](double v) { return v >= first && v < end; });
  }

  // A field reached through a getter and a setter (engine properties such as "enabled").
  template <class F, class G, class S>
  MORVAK_REGISTRATION ClassBuilder& Property(std::string name, F (G::*getter)() const,
                                             void (S::*setter)(F)) {
    static_assert(std::is_base_of_v<G, T> && std::is_base_of_v<S, T>);
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = FieldIO<F>::TypeName();
    f.read = [getter, setter](Component& c, FieldReader& r) {
      F v = (static_cast<T&>(c).*getter)();
      if (!FieldIO<F>::Read(r, v)) return false;
      (static_cast<T&>(c).*setter)(v);
      return true;
    };
    f.format = [getter](const Component& c) {
      return FieldIO<F>::Format((static_cast<const T&>(c).*getter)());
    };
    f.set = [getter, setter](Component& c, const Value& val) {
      F v = (static_cast<T&>(c).*getter)();
      if (!FieldIO<F>::FromValue(val, v)) return false;
      (static_cast<T&>(c).*setter)(v);
      return true;
    };
    if constexpr (std::is_arithmetic_v<F> || std::is_enum_v<F>)
      f.number = [getter](const Component& c) {
        return AsNumber((static_cast<const T&>(c).*getter)());
      };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  template <class C>
  MORVAK_REGISTRATION ClassBuilder& Method(std::string name, void (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    info_.methods.push_back({std::move(name), ArgType::None,
                             [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class C, class A>
  MORVAK_REGISTRATION ClassBuilder& Method(std::string name, void (C::*fn)(A)) {
    static_assert(std::is_base_of_v<C, T>);
    using Plain = std::remove_cvref_t<A>;
    constexpr ArgType kind = std::is_same_v<Plain, bool>          ? ArgType::Bool
                             : std::is_same_v<Plain, int>         ? ArgType::Int
                             : std::is_same_v<Plain, float>       ? ArgType::Float
                             : std::is_same_v<Plain, std::string> ? ArgType::String
                                                                  : ArgType::None;
    static_assert(kind != ArgType::None, "a method called by name takes bool, int, float or text");
    info_.methods.push_back({std::move(name), kind, [fn](Component& c, const Value& v) {
                               (static_cast<T&>(c).*fn)(std::get<Plain>(v));
                             }});
    return *this;
  }

 private:
  template <class F>
  static double AsNumber(F v) {
    if constexpr (std::is_enum_v<F>)
      return static_cast<double>(static_cast<std::underlying_type_t<F>>(v));
    else
      return static_cast<double>(v);
  }
  static std::string FormatNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
  }
  template <class Good>
  MORVAK_REGISTRATION ClassBuilder& Rule(std::string rule, Good good) {
    FieldInfo& f = info_.fields.back();
    if (!f.number) {
      // A registration mistake, found at start-up by every test.
      std::fprintf(stderr, "%s.%s: Range, AtLeast and Names are for number and enum fields\n",
                   info_.name.c_str(), f.name.c_str());
      std::abort();
    }
    f.check = [number = f.number, format = f.format, good,
               rule = std::move(rule)](const Component& c) -> std::string {
      if (good(number(c))) return {};
      return "must be " + rule + ", found " + format(c);
    };
    return *this;
  }

  ClassInfo& info_;
};

// Registers class T under `name`. Returns whether it was accepted (a name or class that is
// registered already is refused), so that it can initialise a static.
template <class T>
MORVAK_REGISTRATION bool RegisterClass(std::string name,
                                       const std::function<void(ClassBuilder<T>&)>& describe) {
  ClassInfo info;
  info.name = std::move(name);
  info.type = typeid(T);
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    info.factory = [] { return std::unique_ptr<Component>(new T()); };
  if constexpr (std::is_base_of_v<Behaviour, T>) info.hooks = HookMaskOf<T>();
  ClassBuilder<T> builder(info);
  describe(builder);
  // Every behaviour class inherits "enabled", whether or not it names a base.
  if constexpr (std::is_base_of_v<Behaviour, T> && !std::is_same_v<Behaviour, T>)
    if (info.base == typeid(void)) info.base = typeid(Behaviour);
  return Registry::Get().Add(std::move(info));
}

}  // namespace platform
