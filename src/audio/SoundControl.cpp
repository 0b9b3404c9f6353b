// The mute button.
#include "audio/SoundControl.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace morvak {

// Turns one audio source on or off per press and keeps the button's picture and isMute in step
// with it. A press first finds the AudioSource on `player` and the Image on this object; a missing
// one is logged by path and ends the press.
void SoundControl::MuteButton() {
  if (!player) {
    platform::Debug::LogError(gameObject()->Path() + ": SoundControl.player is not set");
    return;
  }
  auto* source = player->GetComponent<platform::AudioSource>();
  if (!source) {
    platform::Debug::LogError(gameObject()->Path() + ": SoundControl.player " + player->Path() +
                              " has no AudioSource");
    return;
  }
  auto* image = GetComponent<platform::Image>();
  if (!image) {
    platform::Debug::LogError(gameObject()->Path() +
                              ": SoundControl has no Image to show its state");
    return;
  }
  // Every reference is checked before anything changes, so a faulty button never leaves the
  // source and the picture telling different stories.
  const bool muting = !isMute;
  // The source component itself is disabled, and its mute field stays untouched. From isMute
  // false, a press gives muting true: source off, muteSprite shown, isMute true.
  source->SetEnabled(!muting);
  image->sprite = muting ? muteSprite : unMuteSprite;
  isMute = muting;
}

namespace {

// Initialising this constant performs the registration. The strings are separate from the C++
// member names, so renaming a member does not change them.
const bool kRegistered = platform::RegisterClass<SoundControl>(
    "SoundControl", [](platform::ClassBuilder<SoundControl>& c) {
      c.Base<platform::Behaviour>()
          .Field("unMuteSprite", &SoundControl::unMuteSprite)
          .Field("muteSprite", &SoundControl::muteSprite)
          .Field("player", &SoundControl::player)
          .Field("isMute", &SoundControl::isMute)
          .Method("MuteButton", &SoundControl::MuteButton);
    });

}  // namespace
}  // namespace morvak
