// Buttons that act while held.
#include "level/HoldButton.h"

#include "platform/reflect/Registry.h"

namespace morvak {

void HoldButton::Down() {
  if (!IsInteractable()) return;
  if (holders_++ == 0) InvokeAll(onDown, {});
}

void HoldButton::Up() {
  if (holders_ == 0) return;
  if (--holders_ == 0) InvokeAll(onUp, {});
}

void HoldButton::OnPointerDown(platform::Vector2 position, platform::Vector2 screen) {
  Selectable::OnPointerDown(position, screen);
  Down();
}

void HoldButton::OnPointerUp(platform::Vector2 position, platform::Vector2 screen) {
  Selectable::OnPointerUp(position, screen);
  Up();
}

void HoldButton::OnDisable() {
  Selectable::OnDisable();
  if (holders_ == 0) return;
  holders_ = 0;
  // When the scene goes, the objects the calls reach may already be gone: there is nothing
  // left to let go of then.
  std::vector<platform::CallBinding> live;
  for (const platform::CallBinding& b : onUp)
    if (b.target) live.push_back(b);
  InvokeAll(std::move(live), {});
}

namespace {
const bool kRegistered =
    platform::RegisterClass<HoldButton>("HoldButton", [](platform::ClassBuilder<HoldButton>& c) {
      c.Base<platform::Selectable>();
      c.Field("onDown", &HoldButton::onDown);
      c.Field("onUp", &HoldButton::onUp);
      c.Method("Down", &HoldButton::Down);
      c.Method("Up", &HoldButton::Up);
    });
}  // namespace

}  // namespace morvak
