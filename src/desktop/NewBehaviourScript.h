// The back key's test pop-up: when Escape (the device's back key) goes down, the scene's
// pop-up dialog shows a fixed heading and message.
#pragma once

#include "platform/core/Component.h"

namespace morvak {

class NewBehaviourScript : public platform::Behaviour {
 public:
  static constexpr const char* kHeading = "My Heading";
  static constexpr const char* kMessage = "kjsdnkldc  kldnfklsd,.fc  lkwefns DGF";

  void Update() override;
};

}  // namespace morvak
