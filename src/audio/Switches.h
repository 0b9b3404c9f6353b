// The sound and music switches, as the menu and the level HUD both offer them. "Sound" and
// "Music" hold 0 for on and 1 for off (absent counts as on); each switch is saved at once.
// The handlers leave the on and off buttons alone (each button's own click shows its
// partner); ShowSwitches puts them in step with the store when a scene starts.
#pragma once

#include <string>

namespace platform {
class GameObject;
}  // namespace platform

namespace morvak {

// "Sound" := on (0) or off (1), saved; then the click, which is heard only when switching on.
void SwitchSound(bool on);
// Plays or stops the background music's source, "Music" := 0 or 1, saved, and the click.
// Without a music player the error is logged; the choice is saved all the same, so that it
// holds once music comes back.
void SwitchMusic(bool on);

// The four switch buttons as the store has it: each "off" button shows while its switch is
// off, each "on" button while it is on. A null button is left out and named in one error
// line each (`where` says whose field it is); false then.
bool ShowSwitches(platform::GameObject* soundOn, platform::GameObject* soundOff,
                  platform::GameObject* musicOn, platform::GameObject* musicOff,
                  const std::string& where);

}  // namespace morvak
