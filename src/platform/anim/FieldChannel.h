// One number of a registered field of a component, reached by name: what a legacy clip's
// curve writes each step. A channel of a field of several numbers (a Colour's alpha, a
// Vector3's y) is read from the field's text form and written back through its content
// reader, so every registered field kind works without the class knowing about clips.
#pragma once

#include <string>

#include "platform/anim/AnimationClip.h"
#include "platform/core/GameObject.h"

namespace platform {

struct FieldInfo;

class FieldChannel {
 public:
  // Finds the target's object under `root`, its component and its field. False with the
  // reason in `error` ("no child 'Flash'", "Image has no field 'colour'" ...).
  bool Bind(GameObject& root, const CurveTarget& target, std::string& error);
  // False when the component is gone (or the value did not fit).
  bool Set(float value) const;
  bool Get(float& value) const;
  bool bound() const { return component_.get() != nullptr; }

 private:
  enum class Kind { Float, Int, Bool, Numbers };
  Ref<Component> component_;
  const FieldInfo* field_ = nullptr;
  Kind kind_ = Kind::Float;
  int channel_ = -1;
  int count_ = 1;  // numbers in the field (Numbers only)
};

}  // namespace platform
