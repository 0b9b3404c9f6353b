// How each kind of field is read from content, shown as text and set from a plain value.
// Supported: bool, int, float, std::string, Vector2, Vector3, Colour, Quaternion (as Euler
// angles in degrees), GameObject*, pointers and Refs to components and resources, enums
// (as int), and std::vector of any of these.
#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Resource.h"
#include "platform/core/Text.h"
#include "platform/core/Value.h"

namespace platform {

// Content as the scene loader sees it, one value at a time. On a mismatch a Read* call
// records a located error ("expected a number, found a string") and returns false.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  virtual bool ReadBool(bool& out) = 0;
  virtual bool ReadInt(int& out) = 0;
  virtual bool ReadFloat(float& out) = 0;
  virtual bool ReadString(std::string& out) = 0;
  // A list of `count` floats ([x, y, z] for a Vector3).
  virtual bool ReadFloats(float* out, int count) = 0;
  // A path to an object of the same scene or template, or null.
  virtual bool ReadObject(GameObject*& out) = 0;
  // A path to an object, optionally "#TypeName"; the first component of `type` on it.
  virtual bool ReadComponent(const std::type_info& type, Component*& out) = 0;
  // A resource path of the given resource class.
  virtual bool ReadResource(const std::type_info& type, Resource*& out) = 0;
  // A list: its length, then each element is read after EnterElement(i).
  virtual bool BeginList(size_t& count) = 0;
  virtual void EnterElement(size_t index) = 0;
  virtual void LeaveElement() = 0;
};

std::string FormatObjectPath(const GameObject* go);

template <class T, class = void>
struct FieldIO;

template <>
struct FieldIO<bool> {
  static const char* TypeName() { return "bool"; }
  static bool Read(FieldReader& r, bool& v) { return r.ReadBool(v); }
  static std::string Format(bool v) { return v ? "true" : "false"; }
  static bool FromValue(const Value& in, bool& v) {
    if (auto* b = std::get_if<bool>(&in)) return v = *b, true;
    return false;
  }
};

template <>
struct FieldIO<int> {
  static const char* TypeName() { return "int"; }
  static bool Read(FieldReader& r, int& v) { return r.ReadInt(v); }
  static std::string Format(int v) { return std::to_string(v); }
  static bool FromValue(const Value& in, int& v) {
    if (auto* i = std::get_if<int>(&in)) return v = *i, true;
    return false;
  }
};

template <>
struct FieldIO<float> {
  static const char* TypeName() { return "float"; }
  static bool Read(FieldReader& r, float& v) { return r.ReadFloat(v); }
  static std::string Format(float v) { return FormatFloat(v); }
  static bool FromValue(const Value& in, float& v) {
    if (auto* f = std::get_if<float>(&in)) return v = *f, true;
    if (auto* i = std::get_if<int>(&in)) return v = static_cast<float>(*i), true;
    return false;
  }
};

template <>
struct FieldIO<std::string> {
  static const char* TypeName() { return "string"; }
  static bool Read(FieldReader& r, std::string& v) { return r.ReadString(v); }
  static std::string Format(const std::string& v) { return v; }
  static bool FromValue(const Value& in, std::string& v) {
    if (auto* s = std::get_if<std::string>(&in)) return v = *s, true;
    return false;
  }
};

template <class T>
struct FieldIO<T, std::enable_if_t<std::is_enum_v<T>>> {
  static const char* TypeName() { return "int"; }
  static bool Read(FieldReader& r, T& v) {
    int i = 0;
    if (!r.ReadInt(i)) return false;
    v = static_cast<T>(i);
    return true;
  }
  static std::string Format(T v) { return std::to_string(static_cast<int>(v)); }
  static bool FromValue(const Value& in, T& v) {
    if (auto* i = std::get_if<int>(&in)) return v = static_cast<T>(*i), true;
    return false;
  }
};

template <class T>
struct FloatsIO {
  static constexpr int N = sizeof(T) / sizeof(float);
  static bool Read(FieldReader& r, T& v) { return r.ReadFloats(reinterpret_cast<float*>(&v), N); }
  static std::string Format(const T& v) {
    const float* f = reinterpret_cast<const float*>(&v);
    std::string s = "(";
    for (int i = 0; i < N; ++i)
      s += (i ? ", " : "") + FormatFloat(f[i]);
    return s + ")";
  }
  static bool FromValue(const Value&, T&) { return false; }
};
template <>
struct FieldIO<Vector2> : FloatsIO<Vector2> {
  static const char* TypeName() { return "Vector2"; }
};
template <>
struct FieldIO<Vector3> : FloatsIO<Vector3> {
  static const char* TypeName() { return "Vector3"; }
};
template <>
struct FieldIO<Colour> : FloatsIO<Colour> {
  static const char* TypeName() { return "Colour"; }
};
template <>
struct FieldIO<Quaternion> {
  static const char* TypeName() { return "Euler angles"; }
  static bool Read(FieldReader& r, Quaternion& q) {
    Vector3 e;
    if (!r.ReadFloats(&e.x, 3)) return false;
    q = Quaternion::Euler(e);
    return true;
  }
  static std::string Format(const Quaternion& q) {
    return FieldIO<Vector3>::Format(q.eulerAngles());
  }
  static bool FromValue(const Value&, Quaternion&) { return false; }
};

template <>
struct FieldIO<GameObject*> {
  static const char* TypeName() { return "GameObject"; }
  static bool Read(FieldReader& r, GameObject*& v) { return r.ReadObject(v); }
  static std::string Format(const GameObject* v) { return FormatObjectPath(v); }
  static bool FromValue(const Value&, GameObject*&) { return false; }
};
template <>
struct FieldIO<Ref<GameObject>> {
  static const char* TypeName() { return "GameObject"; }
  static bool Read(FieldReader& r, Ref<GameObject>& v) {
    GameObject* g = nullptr;
    if (!r.ReadObject(g)) return false;
    v = g;
    return true;
  }
  static std::string Format(const Ref<GameObject>& v) { return FormatObjectPath(v.get()); }
  static bool FromValue(const Value&, Ref<GameObject>&) { return false; }
};

// Pointers and Refs to components.
template <class T>
struct ComponentPtrIO {
  static const char* TypeName() { return "component"; }
  static bool ReadPtr(FieldReader& r, T*& v) {
    Component* c = nullptr;
    if (!r.ReadComponent(typeid(T), c)) return false;
    v = dynamic_cast<T*>(c);
    return true;
  }
  static std::string FormatPtr(const T* v) {
    return v ? FormatObjectPath(v->gameObject()) : std::string("null");
  }
};
template <class T>
struct FieldIO<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> : ComponentPtrIO<T> {
  static bool Read(FieldReader& r, T*& v) { return ComponentPtrIO<T>::ReadPtr(r, v); }
  static std::string Format(const T* v) { return ComponentPtrIO<T>::FormatPtr(v); }
  static bool FromValue(const Value&, T*&) { return false; }
};
template <class T>
struct FieldIO<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> : ComponentPtrIO<T> {
  static bool Read(FieldReader& r, Ref<T>& v) {
    T* p = nullptr;
    if (!ComponentPtrIO<T>::ReadPtr(r, p)) return false;
    v = p;
    return true;
  }
  static std::string Format(const Ref<T>& v) { return ComponentPtrIO<T>::FormatPtr(v.get()); }
  static bool FromValue(const Value&, Ref<T>&) { return false; }
};

// Pointers to resources (sprites, clips, templates ...): content names them by path.
template <class T>
struct FieldIO<T*, std::enable_if_t<std::is_base_of_v<Resource, T>>> {
  static const char* TypeName() { return "resource"; }
  static bool Read(FieldReader& r, T*& v) {
    Resource* res = nullptr;
    if (!r.ReadResource(typeid(T), res)) return false;
    v = dynamic_cast<T*>(res);
    return true;
  }
  static std::string Format(const T* v) { return v ? v->path : std::string("null"); }
  static bool FromValue(const Value&, T*&) { return false; }
};

template <class T>
struct FieldIO<std::vector<T>> {
  static std::string TypeName() { return std::string(FieldIO<T>::TypeName()) + "[]"; }
  static bool Read(FieldReader& r, std::vector<T>& v) {
    size_t n = 0;
    if (!r.BeginList(n)) return false;
    std::vector<T> out(n);
    for (size_t i = 0; i < n; ++i) {
      r.EnterElement(i);
      T item{};
      bool ok = FieldIO<T>::Read(r, item);
      r.LeaveElement();
      if (!ok) return false;
      out[i] = std::move(item);
    }
    v = std::move(out);
    return true;
  }
  static std::string Format(const std::vector<T>& v) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i)
      s += (i ? ", " : "") + FieldIO<T>::Format(v[i]);
    return s + "]";
  }
  static bool FromValue(const Value&, std::vector<T>&) { return false; }
};

}  // namespace platform
