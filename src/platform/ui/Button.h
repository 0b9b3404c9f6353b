// A button: a click calls the calls bound in content (`onClick`, in order), then the
// listeners code added, like a click handler list of the design's scenes.
//   "onClick": [{"target": "GameManager", "method": "MorvakGameManager.ButtonMethods", "arg":
//   "Pause"}]
#pragma once

#include <functional>
#include <vector>

#include "platform/reflect/CallBinding.h"
#include "platform/ui/Selectable.h"

namespace platform {

class Button : public Selectable {
 public:
  std::vector<CallBinding> onClick;

  void AddListener(std::function<void()> listener);
  void RemoveAllListeners();
  // Clicks the button as a pointer would: nothing unless it is interactable, enabled and on
  // an active object.
  void Press();

  bool HasClickAction() const override { return true; }
  void OnPointerClick() override { Press(); }

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace platform
