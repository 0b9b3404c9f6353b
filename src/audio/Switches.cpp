// The sound and music switches.
#include "audio/Switches.h"

#include <string>

#include "audio/Click.h"
#include "audio/MusicScript.h"
#include "core/PrefKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

namespace morvak {

namespace {

void Save(const char* key, bool on) {
  platform::PlayerPrefs::SetInt(key, on ? 0 : 1);
  platform::PlayerPrefs::Save();
}

}  // namespace

void SwitchSound(bool on) {
  // The store must change before the click, because PlayEffect reads the switch back: saved later,
  // switching off would still click and switching on would be silent.
  Save(keys::kSound, on);
  Click();
}

void SwitchMusic(bool on) {
  if (MusicScript* music = MusicScript::instance.get()) {
    // A player without an audio source needs no else here, since source() has already logged that
    // error.
    if (platform::AudioSource* source = music->source()) {
      if (on)
        source->Play();
      else
        source->Stop();
    }
  } else {
    platform::Debug::LogError("MusicScript.instance is not set: no background music player");
  }
  Save(keys::kMusic, on);
  // This click obeys "Sound" and not "Music", so switching the music off can still be heard.
  Click();
}

bool ShowSwitches(platform::GameObject* soundOn, platform::GameObject* soundOff,
                  platform::GameObject* musicOn, platform::GameObject* musicOff,
                  const std::string& where) {
  const bool sound = keys::SoundIsOn();
  const bool music = keys::MusicIsOn();
  bool all = true;
  struct Look {
    platform::GameObject* button;
    const char* field;
    bool show;
  };
  // With sound off and music on, soundOff and musicOn are shown while soundOn and musicOff are
  // hidden. A null entry does not end the loop, so the remaining buttons are still set.
  for (const Look& look :
       {Look{soundOff, "SoundOffButton", !sound}, Look{soundOn, "SoundOnButton", sound},
        Look{musicOff, "MusicOffButton", !music}, Look{musicOn, "MusicOnButton", music}}) {
    if (look.button) {
      look.button->SetActive(look.show);
    } else {
      platform::Debug::LogError(where + ": " + look.field + " is not set");
      all = false;
    }
  }
  return all;
}

}  // namespace morvak
