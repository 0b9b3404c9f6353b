// The loading scenes' behaviour ("GameMenuLoader" in front of the menu, "MorvakGameLoading"
// in front of the level): shows or hides the banner for the scene, waits 3 s of game time
// and then loads `SceneName`. The wait is fixed, however fast the next scene would load, so
// that the banner is seen; the bar that shows the wait is a LoadingBar of its own.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace morvak {

class MorvakLoaderScript : public platform::Behaviour {
 public:
  static constexpr float kWaitSeconds = 3;  // game time from the scene's start to the load

  std::string SceneName;  // setting: "Menu" or "MorvakGame"

  void Start() override;
  // Starts loading `SceneName`.
  void LoadScene();
};

}  // namespace morvak
