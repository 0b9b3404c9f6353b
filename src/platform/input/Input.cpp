// The Input statics: reads of the current world's latched input.
#include "platform/input/Input.h"

#include "platform/core/World.h"

namespace platform {
namespace {
// Made on first read, so that a read before any injection sees a quiet input.
const InputService* Latched() {
  // Each static below fetches the service through here on every call and keeps no pointer, so a
  // read follows whichever world is current at that moment. With no current world the result is
  // null, and the callers turn that into a neutral answer: false, 0 or an empty value.
  World* w = World::Current();
  return w ? &w->GetService<InputService>() : nullptr;
}
}  // namespace

bool Input::GetKey(KeyCode key) {
  const InputService* s = Latched();
  // The null test has to come first; without a world the key simply counts as up.
  return s && s->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
  const InputService* s = Latched();
  return s && s->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
  const InputService* s = Latched();
  return s && s->GetKeyUp(key);
}
float Input::GetAxis(std::string_view axis) {
  const InputService* s = Latched();
  return s ? s->GetAxis(axis) : 0.0f;
}
float Input::GetAxisRaw(std::string_view axis) {
  const InputService* s = Latched();
  return s ? s->GetAxisRaw(axis) : 0.0f;
}
Vector2 Input::mousePosition() {
  const InputService* s = Latched();
  return s ? s->pointerPosition() : Vector2{};
}
bool Input::GetMouseButton(int button) {
  const InputService* s = Latched();
  return s && s->GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
  const InputService* s = Latched();
  return s && s->GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
  const InputService* s = Latched();
  return s && s->GetMouseButtonUp(button);
}
int Input::touchCount() {
  const InputService* s = Latched();
  return s ? static_cast<int>(s->touches().size()) : 0;
}
Touch Input::GetTouch(int index) {
  const InputService* s = Latched();
  // With two touches the valid indices are 0 and 1, so -1 and 2 both give an empty Touch. The sign
  // is tested before the cast below, which would turn -1 into a huge index.
  if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) return Touch{};
  return s->touches()[static_cast<size_t>(index)];
}

}  // namespace platform
