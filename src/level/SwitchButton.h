// One of the two state buttons of an on/off switch (sound, music): the button that shows the
// current state. Pressed, it hands over to its partner, the button of the other state, and
// hides itself; the switch handler it also calls stores the new state. The level scene puts
// one on each of its four switch buttons.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace morvak {

class SwitchButton : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> partner;  // the button of the other state

  // Shows `partner` and hides this button's object.
  void HandOver();
};

}  // namespace morvak
