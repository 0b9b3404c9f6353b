// Reading and writing one number of a registered field.
#include "platform/anim/FieldChannel.h"

#include <cmath>
#include <cstdlib>

#include "platform/reflect/Registry.h"

namespace platform {
namespace {

// The field's text form "(a, b, c)" back into numbers.
bool ParseNumbers(const std::string& text, float* out, int count) {
  // A field text of "(1, 2, 3)" read with count 3 skips the bracket, then takes a number and the
  // separators after it in turn. The closing bracket and anything else after the last number are
  // left unread.
  const char* p = text.c_str();
  while (*p == ' ' || *p == '(')
    ++p;
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    // The result is stored before the check below, and strtof gives 0 when it finds no number, so
    // a failed parse has already overwritten part of `out`. Callers must not rely on the old
    // contents after false.
    out[i] = std::strtof(p, &end);
    if (end == p) return false;
    p = end;
    while (*p == ' ' || *p == ',')
      ++p;
  }
  return true;
}

// Hands a list of numbers to a field's content reader; nothing else is on offer.
class NumbersReader final : public FieldReader {
 public:
  NumbersReader(const float* v, int n) : v_(v), n_(n) {}
  bool ReadFloats(float* out, int count) override {
    // The counts must match exactly: a field that asks for three numbers from a list of four is
    // refused rather than given the first three.
    if (count != n_) return false;
    for (int i = 0; i < count; ++i)
      out[i] = v_[i];
    return true;
  }
  bool ReadBool(bool&) override { return false; }
  bool ReadInt(int&) override { return false; }
  bool ReadFloat(float&) override { return false; }
  bool ReadString(std::string&) override { return false; }
  bool ReadObject(GameObject*&) override { return false; }
  bool ReadComponent(const std::type_info&, Component*&) override { return false; }
  bool ReadResource(const std::type_info&, Resource*&) override { return false; }
  bool BeginList(size_t&) override { return false; }
  void EnterElement(size_t) override {}
  void LeaveElement() override {}

 private:
  const float* v_;
  int n_;
};

}  // namespace

// Resolves the target in steps (object, component, field, kind, channel) and stores the component
// last. Since it is cleared first, a failure at any step leaves the channel unbound even if an
// earlier Bind had succeeded, and Set and Get then return false.
bool FieldChannel::Bind(GameObject& root, const CurveTarget& target, std::string& error) {
  component_ = nullptr;
  GameObject* go = &root;
  if (!target.objectPath.empty()) {
    Transform* t = root.transform()->Find(target.objectPath);
    if (!t)
      return error = "no child '" + target.objectPath + "' under '" + root.Path() + "'", false;
    go = t->gameObject();
  }
  Component* c = go->GetComponentByTypeName(target.type);
  if (!c) return error = "no " + target.type + " on '" + go->Path() + "'", false;
  const ClassInfo* info = c->classInfo();
  const FieldInfo* f = info ? info->FindField(target.field) : nullptr;
  if (!f) return error = target.type + " has no field '" + target.field + "'", false;
  const std::string& t = f->typeName;
  if (t == "float") {
    kind_ = Kind::Float;
  } else if (t == "int") {
    kind_ = Kind::Int;
  } else if (t == "bool") {
    kind_ = Kind::Bool;
  } else if (t == "Vector2" || t == "Vector3" || t == "Colour" || t == "Euler angles") {
    kind_ = Kind::Numbers;
    // The largest count is 4, which the four-element arrays in Set and Get depend on; a wider
    // field type needs those enlarged too.
    count_ = t == "Vector2" ? 2 : t == "Colour" ? 4 : 3;
  } else {
    return error =
               target.type + "." + target.field + " is a " + t + ", not a number a clip can drive",
           false;
  }
  if (kind_ == Kind::Numbers) {
    // A negative channel means that the target names none, which is an error for a field of
    // several numbers and required for a single one.
    if (target.channel < 0)
      return error = target.type + "." + target.field + " holds " + std::to_string(count_) +
                     " numbers: name one (" + (t == "Colour" ? ".r .g .b .a" : ".x .y .z") + ")",
             false;
    // Together with the check above this keeps the channel within 0 to count_ - 1, so Set and Get
    // index their arrays without testing it again.
    if (target.channel >= count_)
      return error = target.type + "." + target.field + " has no such channel", false;
  } else if (target.channel >= 0) {
    return error = target.type + "." + target.field + " is a single " + t + ": it has no channels",
           false;
  }
  field_ = f;
  channel_ = target.channel;
  component_ = c;
  return true;
}

bool FieldChannel::Set(float value) const {
  Component* c = component_.get();
  if (!c || !std::isfinite(value)) return false;
  switch (kind_) {
    case Kind::Float:
      return field_->set(*c, Value{value});
    case Kind::Int:
      // Rounds to the nearest integer, halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
      return field_->set(*c, Value{static_cast<int>(std::lround(value))});
    case Kind::Bool:
      return field_->set(*c, Value{value >= 0.5f});
    case Kind::Numbers: {
      float v[4] = {0, 0, 0, 0};
      // The content reader takes the whole set of numbers, so the present ones are fetched first
      // and one is replaced: "(1, 2, 3)" with channel 1 set to 9 is written back as 1, 9, 3. The
      // untouched numbers pass through text and keep just the precision that the text carries.
      if (!ParseNumbers(field_->format(*c), v, count_)) return false;
      v[channel_] = value;
      NumbersReader reader(v, count_);
      return field_->read(*c, reader);
    }
  }
  return false;
}

bool FieldChannel::Get(float& value) const {
  Component* c = component_.get();
  if (!c) return false;
  const std::string text = field_->format(*c);
  switch (kind_) {
    case Kind::Bool:
      // The comma expression assigns the value and then returns true; any text other than "true"
      // reads as 0.
      return value = text == "true" ? 1.0f : 0.0f, true;
    case Kind::Float:
    case Kind::Int:
      return ParseNumbers(text, &value, 1);
    case Kind::Numbers: {
      float v[4] = {0, 0, 0, 0};
      if (!ParseNumbers(text, v, count_)) return false;
      value = v[channel_];
      return true;
    }
  }
  return false;
}

}  // namespace platform
