// The shared part of the touch controls: holds, drags, the enabled gate and the lookup.
#include "platform/input/TouchControl.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/reflect/Registry.h"

namespace platform {

TouchControl* TouchControl::Find(std::string_view name) {
  World* w = World::Current();
  if (!w) return nullptr;
  const auto* input = w->FindService<InputService>();
  return input ? input->FindControl(name) : nullptr;
}

// Reads what the last LatchInput stored, so a Hold or Drag made since then shows from the next
// latch on. An untouched control answers with IdleValue instead, which a subclass may work out at
// the moment of the call.
Vector2 TouchControl::value() const {
  if (!isActiveAndEnabled()) return {};
  return touched_ ? value_ : IdleValue();
}

bool TouchControl::isMoving() const {
  if (!isActiveAndEnabled()) return false;
  return touched_ ? moving_ : IdleMoving();
}

void TouchControl::Hold(Vector2 v) {
  if (!isActiveAndEnabled()) return;
  // Going through Release means that a zero hold also ends a running drag.
  if (v == Vector2{}) {
    Release();
    return;
  }
  holding_ = true;
  holdValue_ = v;
}

// Leaves dragDelta_ alone, so movement gathered before the release still reaches the next latch.
void TouchControl::Release() {
  holding_ = false;
  dragging_ = false;
}

bool TouchControl::Contains(Vector2 p) const {
  return p.x >= areaPosition.x && p.y >= areaPosition.y && p.x <= areaPosition.x + areaSize.x &&
         p.y <= areaPosition.y + areaSize.y;
}

bool TouchControl::BeginDrag(Vector2 screenPos) {
  if (!isActiveAndEnabled() || !Contains(screenPos)) return false;
  dragging_ = true;
  // lastDrag_ starts at the touch point, so a finger landing on the control adds no movement.
  dragPosition_ = lastDrag_ = screenPos;
  return true;
}

void TouchControl::Drag(Vector2 screenPos) {
  if (!dragging_) return;
  // Moves between two latches add up: x going from 100 to 104 to 110 gives a delta of 10.
  dragDelta_ = dragDelta_ + (screenPos - lastDrag_);
  dragPosition_ = lastDrag_ = screenPos;
}

void TouchControl::EndDrag(Vector2 screenPos) {
  Drag(screenPos);
  dragging_ = false;
}

void TouchControl::Awake() {
  world()->GetService<InputService>().RegisterControl(this);
}

void TouchControl::OnDestroy() {
  if (auto* s = world()->FindService<InputService>()) s->UnregisterControl(this);
}

void TouchControl::OnEnable() {
  world()->GetService<InputService>().AddControl(this);
}

void TouchControl::OnDisable() {
  // A finger that held the control does not come back with it.
  Release();
  // Cleared here because a disabled control is no longer latched: old readings would otherwise
  // show between re-enabling and the next latch.
  dragDelta_ = {};
  value_ = {};
  moving_ = touched_ = false;
  if (auto* s = world()->FindService<InputService>()) s->RemoveControl(this);
}

void TouchControl::LatchInput() {
  // Latch may read dragDelta_, so it has to run before the delta is zeroed for the next frame.
  Latch();
  dragDelta_ = {};
}

namespace {
const bool kTouchControlRegistered =
    RegisterClass<TouchControl>("TouchControl", [](ClassBuilder<TouchControl>& c) {
      c.Base<Behaviour>()
          .Field("areaPosition", &TouchControl::areaPosition)  // pixels, bottom-left corner
          .Field("areaSize", &TouchControl::areaSize)          // pixels
          .Method("Release", &TouchControl::Release);
    });
}  // namespace

}  // namespace platform
