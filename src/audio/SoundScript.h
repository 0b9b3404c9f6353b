// The sound-effect player: one per run, kept across scene loads. Anything in the game plays
// a short clip by handing SoundEffect a resource path; the caller checks the "Sound" switch
// first (see audio/Click.h). The object also carries the one audio source the effects play
// on, so a new effect cuts off the one still playing.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class AudioSource;
}

namespace morvak {

class SoundScript : public platform::Behaviour {
 public:
  // The live player, or null. A Ref, so that it reads null once the object is gone.
  static platform::Ref<SoundScript> instance;

  void Awake() override;
  void OnDestroy() override;

  // Loads the clip at `SoundLink`, makes it the source's clip and plays it. A path without a
  // clip plays nothing (the resource cache logs the path). Does not read "Sound".
  void SoundEffect(std::string SoundLink);
  // Mutes the source when `enable` is false, unmutes it when true; not stored.
  void SoundControl(bool enable);

 private:
  // This object's audio source; null with a logged error naming `what` it was needed for.
  platform::AudioSource* SourceTo(const std::string& what) const;
};

}  // namespace morvak
