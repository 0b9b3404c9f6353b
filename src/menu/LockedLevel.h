// A locked level button tells why it does nothing: its lock icon, shown while the level is
// locked and drawn over the button, takes the tap and opens the pop-up dialog saying which
// level to win first. Once the level is unlocked the icon is hidden and the button below it
// takes the taps again.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace morvak {

class LockedLevel : public platform::Behaviour {
 public:
  int level = 1;  // the level the button plays, counted from 1 as its label shows

  // The dialog's heading and message for `level` (the first level is never locked).
  static std::string Heading();
  static std::string Message(int level);

  // Shows the dialog.
  void Tell();
};

}  // namespace morvak
