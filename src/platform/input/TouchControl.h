// An on-screen touch control: the base of the joystick and the touch pad that the HUD
// carries on objects named "Joystick" and "Touchpad". A control gives a two-component value
// and a being-moved state, both latched at the start of each frame with the rest of the
// input, and both zero while the control is disabled (or its object inactive).
//
// Three things drive a control:
//   - Hold(value) / Release(): a value held until released (the scenario runner's
//     `joystick X Y`; a zero value releases);
//   - BeginDrag / Drag / EndDrag(screen position): a pointer or finger, for the front end's
//     hit-testing; a drag begins only inside the control's screen area;
//   - for the joystick, the keyboard and a game controller's stick while nothing touches it.
// A disabled control ignores all three and lets go of whatever held it.
#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class TouchControl : public Behaviour {
 public:
  // The first control on an active object of that name ("Joystick", "Touchpad"), or null; a
  // disabled control is found too (it reads zero).
  static TouchControl* Find(std::string_view name);

  // The screen area the control answers to, in pixels from the bottom-left corner.
  Vector2 areaPosition;  // its bottom-left corner
  Vector2 areaSize;

  Vector2 value() const;
  bool isMoving() const;
  // Held or dragged this frame.
  bool isTouched() const { return isActiveAndEnabled() && touched_; }

  void Hold(Vector2 v);
  void Release();
  bool Contains(Vector2 screenPos) const;
  // True when the control took the drag (the position lies in its area and it is on).
  bool BeginDrag(Vector2 screenPos);
  void Drag(Vector2 screenPos);
  void EndDrag(Vector2 screenPos);
  bool isDragging() const { return dragging_; }

  // The input service knows the control from its waking to its destruction (for Find) and
  // latches it while it is enabled.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Called by the input service at the start of every frame.
  void LatchInput();

 protected:
  // Sets value_, moving_ and touched_ from the hold and drag state below.
  virtual void Latch() = 0;
  // What the control reads while nothing touches it.
  virtual Vector2 IdleValue() const { return {}; }
  virtual bool IdleMoving() const { return false; }
  Vector2 centre() const { return areaPosition + areaSize * 0.5f; }

  bool holding_ = false;
  Vector2 holdValue_;
  bool dragging_ = false;
  Vector2 dragPosition_;
  Vector2 dragDelta_;  // pixels dragged since the last latch

  Vector2 value_;
  bool moving_ = false;
  bool touched_ = false;

 private:
  Vector2 lastDrag_;
};

}  // namespace platform
