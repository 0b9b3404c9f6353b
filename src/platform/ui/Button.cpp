// Buttons.
#include "platform/ui/Button.h"

#include "platform/reflect/Registry.h"

namespace platform {

void Button::AddListener(std::function<void()> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}

void Button::RemoveAllListeners() {
  listeners_.clear();
}

void Button::Press() {
  if (!IsInteractable()) return;
  // Copies: a handler may add listeners, or destroy the button and so these lists.
  auto listeners = listeners_;
  InvokeAll(onClick, {});
  for (auto& l : listeners)
    l();
}

namespace {
const bool kRegistered = RegisterClass<Button>("Button", [](ClassBuilder<Button>& c) {
  c.Base<Selectable>();
  c.Field("onClick", &Button::onClick);
  c.Method("Press", &Button::Press);
});
}  // namespace

}  // namespace platform
