// Controls: pressed state, tint and bound calls.
#include "platform/ui/Selectable.h"

#include "platform/reflect/Registry.h"

namespace platform {

Color Selectable::CurrentTint() const {
  if (!IsInteractable()) return disabledColor;
  return pressed() ? pressedColor : normalColor;
}

void Selectable::OnPointerDown(Vector2, Vector2) {
  ++presses_;
}

void Selectable::OnPointerUp(Vector2, Vector2) {
  if (presses_ > 0) --presses_;
}

void Selectable::InvokeAll(std::vector<CallBinding> bindings, const Value& eventArg) {
  for (const CallBinding& b : bindings)
    b.Invoke(eventArg);
}

namespace {
const bool kRegistered = RegisterClass<Selectable>("Selectable", [](ClassBuilder<Selectable>& c) {
  c.Base<Behaviour>();
  c.Field("interactable", &Selectable::interactable);
  c.Field("normalColor", &Selectable::normalColor);
  c.Field("pressedColor", &Selectable::pressedColor);
  c.Field("disabledColor", &Selectable::disabledColor);
});
}  // namespace

}  // namespace platform
