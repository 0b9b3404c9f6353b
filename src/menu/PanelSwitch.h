// Menu navigation as scene wiring: a button that shows some panels and hides others (the
// mode choice after "Play", the way back from the level list ...). The menu manager's
// handlers decide what is stored; this only moves between the screens.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace morvak {

class PanelSwitch : public platform::Behaviour {
 public:
  std::vector<platform::Ref<platform::GameObject>> show;
  std::vector<platform::Ref<platform::GameObject>> hide;

  // Hides every object of `hide`, then shows every object of `show`.
  void Switch();
};

}  // namespace morvak
