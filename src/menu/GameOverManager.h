// The result scenes' behaviour ("MorvakWin" after a won level, "MorvakLoose" after a lost
// one): plays the scene's jingle and answers its buttons. Replay and next both load the
// level's loading scene; which level it plays is in the store ("Level" was already raised
// by a win), so after a win both lead to the level that follows, after a loss replay leads
// to the same level again.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class AudioSource;
}

namespace morvak {

class GameOverManager : public platform::Behaviour {
 public:
  platform::Ref<platform::AudioSource> WinSound;   // the win scene's jingle
  platform::Ref<platform::AudioSource> LoseSound;  // the lose scene's jingle

  void Start() override;

  void RePlayLevelCompelete();
  void RePlayLevelFail();
  void Next();
  void Home();
  void RateUs();
};

}  // namespace morvak
