// The click helper over the sound-effect player.
#include "audio/Click.h"

#include "audio/SoundScript.h"
#include "core/Names.h"
#include "core/PrefKeys.h"
#include "platform/core/Log.h"

namespace morvak {

void PlayEffect(const std::string& path) {
  // The switch is tested before the player is looked up, so with sound off a missing player is not
  // logged either.
  if (!keys::SoundIsOn()) return;
  SoundScript* player = SoundScript::instance.get();
  if (!player) {
    platform::Debug::LogError("SoundScript.instance is not set: cannot play " + path);
    return;
  }
  player->SoundEffect(path);
}

void Click() {
  PlayEffect(clips::kJump);
}

}  // namespace morvak
