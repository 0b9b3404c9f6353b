// The background-music player: one per run, kept across scene loads so that the music goes
// on without a break from scene to scene. Its object carries the audio source with the music
// clip (looping as the scene sets it, and not playing on its own: the player starts it
// when "Music" is on). The level manager and the menu start and stop that source through
// `instance`.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class AudioSource;
}

namespace morvak {

class MusicScript : public platform::Behaviour {
 public:
  static platform::Ref<MusicScript> instance;

  void Awake() override;
  void OnDestroy() override;

  // The music source on this object, or null (with an error naming the object).
  platform::AudioSource* source() const;

  // Sets the source's volume, 0 to 1.
  void ChangeVolume(float val);
  // Mutes the source when `enable` is false, unmutes it when true; not stored.
  void MusicControl(bool enable);
};

}  // namespace morvak
