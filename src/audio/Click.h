// Sound effects as the game's buttons and events play them: through the one sound-effect
// player, and only while the "Sound" switch is on.
#pragma once

#include <string>

namespace morvak {

// Plays the clip at `path` through SoundScript::instance when "Sound" is 0. With the switch
// off nothing happens; without a sound-effect player the error is logged and nothing plays.
void PlayEffect(const std::string& path);

// The click of every button: "SFX/Jump" through PlayEffect.
void Click();

}  // namespace morvak
