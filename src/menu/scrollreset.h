// Puts the scroll bar on its own object back to 1 whenever the object is shown, so that a
// scrolled list opens at the same end every time.
#pragma once

#include "platform/core/Component.h"

namespace morvak {

class scrollreset : public platform::Behaviour {
 public:
  void OnEnable() override;
};

}  // namespace morvak
