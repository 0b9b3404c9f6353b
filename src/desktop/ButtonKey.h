// A desktop key for the HUD button on the same object: pressing the key works the button as
// a click would (a HoldButton is held while the key is down). Like a click, the key does
// nothing while the button is hidden, covered (a panel drawn over its centre takes a
// pointer there) or not interactable, so the keys follow what the HUD offers: the eat key
// eats only where an eat button shows, and of two buttons sharing a key (Escape pauses,
// and resumes on the pause panel) only the one on top acts. A key pressed in the frame the
// button appeared is left to the buttons that were there.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/input/KeyCode.h"

namespace morvak {

class ButtonKey : public platform::Behaviour {
 public:
  std::string key;  // a key name: "Space", "F", "LeftShift" ...

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  bool Covered() const;

  platform::KeyCode code_ = platform::KeyCode::None;
  int enabledFrame_ = -1;
};

}  // namespace morvak
