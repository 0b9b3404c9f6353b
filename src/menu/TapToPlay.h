// The splash scene's one behaviour: the first scene of the game waits for a tap, then loads
// the menu's loading scene. The advertising manager sits in the splash scene switched off, so
// that no banner or interstitial shows before the player has touched the game; the first tap
// switches it on.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace morvak {

class TapToPlay : public platform::Behaviour {
 public:
  // The advertising manager's object, found by its name at scene start.
  platform::Ref<platform::GameObject> AdsObj;

  void Start() override;
  // Starts loading "GameMenuLoader" and turns the advertising manager on.
  void TapButton();

 private:
  bool tapped_ = false;
};

}  // namespace morvak
