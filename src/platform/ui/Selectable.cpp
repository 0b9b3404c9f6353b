// Controls: pressed state, tint and bound calls.
#include "platform/ui/Selectable.h"

#include "platform/reflect/Registry.h"

namespace platform {

Colour Selectable::CurrentTint() const {
  // This test has to come first: pressed() is false for a control that is not interactable, so
  // without it a disabled control would get normalColour.
  if (!IsInteractable()) return disabledColour;
  return pressed() ? pressedColour : normalColour;
}

void Selectable::OnPointerDown(Vector2, Vector2) {
  ++presses_;
}

void Selectable::OnPointerUp(Vector2, Vector2) {
  // OnDisable may have zeroed the count while a pointer was still down. Its late release must not
  // take the count to -1, or the next press would only bring it back to 0 and not show.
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
  c.Field("normalColour", &Selectable::normalColour);
  c.Field("pressedColour", &Selectable::pressedColour);
  c.Field("disabledColour", &Selectable::disabledColour);
});
}  // namespace

}  // namespace platform
