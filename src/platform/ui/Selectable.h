// The base of the controls a pointer works: buttons, sliders, toggles and scroll bars. The
// UI service hands a control the pointer events that land on its object or on a graphic
// below it; a control that is disabled, on an inactive object or not `interactable` takes
// none of them (and keeps the pointer from reaching controls behind it).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Value.h"
#include "platform/reflect/CallBinding.h"

namespace platform {

class Selectable : public Behaviour {
 public:
  bool interactable = true;
  // Tints the renderer multiplies into the control's graphic.
  Colour normalColour = Colour::white();
  Colour pressedColour{0.78f, 0.78f, 0.78f, 1};
  Colour disabledColour{0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable, enabled and on an active object.
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // Held down by at least one pointer.
  bool pressed() const { return presses_ > 0 && IsInteractable(); }
  // The tint of the control's current look: disabled, pressed or normal.
  Colour CurrentTint() const;
  // Whether a click (press and release on the control) does something: buttons, toggles.
  virtual bool HasClickAction() const { return false; }

  // Pointer events, positions in screen pixels on a screen of `screen` pixels. The UI
  // service calls them only on an interactable control.
  virtual void OnPointerDown(Vector2 position, Vector2 screen);
  virtual void OnDrag(Vector2 /*position*/, Vector2 /*screen*/) {}
  virtual void OnPointerUp(Vector2 position, Vector2 screen);
  // A press and a release on the same control.
  virtual void OnPointerClick() {}

  void OnDisable() override { presses_ = 0; }

 protected:
  Selectable() = default;
  // Calls each binding with `eventArg` (used where no argument was bound), on a copy of the
  // list: a handler may change the list or destroy the control.
  static void InvokeAll(std::vector<CallBinding> bindings, const Value& eventArg);

 private:
  int presses_ = 0;  // pointers holding the control down (two fingers on one button)
};

}  // namespace platform
