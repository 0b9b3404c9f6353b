// A button's fade to a named scene, in a colour of the scene's choosing at the fader's
// slow speed.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace morvak {

class DemoScript : public platform::Behaviour {
 public:
  std::string scene;  // setting: the scene GoFade leads to
  platform::Color loadToColor = platform::Color::white();

  void GoFade();
};

}  // namespace morvak
