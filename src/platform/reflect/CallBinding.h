// A call bound in content: "on click, call MorvakGameManager.ButtonMethods("Pause") on the
// object GameManager". UI events (button clicks, slider and toggle changes) hold lists of
// these. In a scene file:
//   "onClick": [{"target": "GameManager", "method": "MorvakGameManager.ButtonMethods", "arg":
//   "Pause"}]
#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Value.h"
#include "platform/reflect/FieldIO.h"

namespace platform {

struct CallBinding {
  Ref<GameObject> target;
  std::string type;    // registered class name of the behaviour on `target`
  std::string method;  // registered method of that class
  Value arg;           // the bound argument; empty when the event passes its own value

  // Calls the method. `eventArg` (a slider's value, a toggle's state) is used when no
  // argument was bound. Logs and does nothing if the target or the method is gone.
  void Invoke(const Value& eventArg = {}) const;
  std::string Describe() const;  // "GameManager#MorvakGameManager.ButtonMethods(Pause)"
};

// Reads one binding: the reader hands over its parts.
class CallReader {
 public:
  virtual ~CallReader() = default;
  virtual bool ReadCall(GameObject*& target, std::string& type, std::string& method,
                        Value& arg) = 0;
};

template <>
struct FieldIO<CallBinding> {
  static const char* TypeName() { return "call"; }
  static bool Read(FieldReader& r, CallBinding& v);
  static std::string Format(const CallBinding& v) { return v.Describe(); }
  static bool FromValue(const Value&, CallBinding&) { return false; }
};

}  // namespace platform
