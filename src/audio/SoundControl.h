// A mute button for one audio source: each press switches the source on `player` off or on
// and swaps the button's picture. The state is not stored; it lasts as long as the button.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace platform {
class Sprite;
}  // namespace platform

namespace morvak {

class SoundControl : public platform::Behaviour {
 public:
  platform::Sprite* unMuteSprite = nullptr;    // the picture while the sound plays
  platform::Sprite* muteSprite = nullptr;      // the picture while muted
  platform::Ref<platform::GameObject> player;  // the object whose audio source is switched
  bool isMute = false;

  void MuteButton();
};

}  // namespace morvak
