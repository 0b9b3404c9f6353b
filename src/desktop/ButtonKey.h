// A desktop key for the HUD button on the same object: pressing the key works the button as
// a click would (a HoldButton is held while the key is down). Like a click, the key does
// nothing while the button is hidden or not interactable, so the keys follow what the HUD
// offers: the eat key eats only where an eat button shows.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/input/KeyCode.h"

namespace morvak {

class ButtonKey : public platform::Behaviour {
 public:
  std::string key;  // a key name: "Space", "F", "LeftShift" ...

  void Awake() override;
  void Update() override;

 private:
  platform::KeyCode code_ = platform::KeyCode::None;
};

}  // namespace morvak
