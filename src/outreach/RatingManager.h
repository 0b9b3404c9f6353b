// Scene numbers of the menu and the two result scenes, kept on the rating object's scene for
// the store's rating flow. Nothing reads them yet; the component only carries the settings.
#pragma once

#include "platform/core/Component.h"

namespace morvak {

class RatingManager : public platform::Behaviour {
 public:
  int MenuSceneIndex = 0;
  int LevelCompleteSceneIndex = 0;
  int LevelFailedSceneIndex = 0;
};

}  // namespace morvak
