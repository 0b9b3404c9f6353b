// A toggle: a switch that a click turns over. Setting `isOn` from code fires
// `onValueChanged` (with the new state as the event's argument) when it changes;
// SetIsOnWithoutNotify and content set it silently. The optional `graphic` (the check mark)
// is enabled exactly while the toggle is on.
#pragma once

#include <functional>
#include <vector>

#include "platform/reflect/CallBinding.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Toggle : public Selectable {
 public:
  Ref<Graphic> graphic;                     // the check mark
  std::vector<CallBinding> onValueChanged;  // called with the state (a bool)

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void AddListener(std::function<void(bool)> listener);
  void RemoveAllListeners();

  bool HasClickAction() const override { return true; }
  void OnPointerClick() override;
  void Awake() override { ShowState(); }

 private:
  void Set(bool on, bool notify);
  void ShowState();

  bool isOn_ = true;
  std::vector<std::function<void(bool)>> listeners_;
};

}  // namespace platform
