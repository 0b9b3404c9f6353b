// Toggles.
#include "platform/ui/Toggle.h"

#include "platform/reflect/Registry.h"

namespace platform {

// Keeps a switch's state, its check mark and its listeners in step. Clicks, code and content all
// end in this setter, which stores the state, updates the graphic and then notifies only on a
// change.
void Toggle::Set(bool on, bool notify) {
  const bool changed = on != isOn_;
  isOn_ = on;
  ShowState();
  if (!notify || !changed) return;
  // A copy, because a handler may add or clear listeners while the calls are running.
  auto listeners = listeners_;
  InvokeAll(onValueChanged, on);
  for (auto& l : listeners)
    l(on);
}

void Toggle::ShowState() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOn(bool on) {
  Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}

void Toggle::OnPointerClick() {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::AddListener(std::function<void(bool)> listener) {
  if (listener) listeners_.push_back(std::move(listener));
}
void Toggle::RemoveAllListeners() {
  listeners_.clear();
}

namespace {
const bool kRegistered = RegisterClass<Toggle>("Toggle", [](ClassBuilder<Toggle>& c) {
  c.Base<Selectable>();
  c.Field("graphic", &Toggle::graphic);
  // Content goes through the silent setter, so a state given there fires no event.
  c.Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify);
  c.Field("onValueChanged", &Toggle::onValueChanged);
  c.Method("SetIsOn", &Toggle::SetIsOn);
  c.Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
});
}  // namespace

}  // namespace platform
