// Registration of the rating scene numbers.
#include "outreach/RatingManager.h"

#include "platform/reflect/Registry.h"

namespace morvak {
namespace {
// Initialising this constant, rather than any explicit call, registers the component with the
// reflection registry and publishes its three scene numbers as fields under their member names.
const bool kRegistered = platform::RegisterClass<RatingManager>(
    "RatingManager", [](platform::ClassBuilder<RatingManager>& c) {
      c.Base<platform::Behaviour>()
          .Field("MenuSceneIndex", &RatingManager::MenuSceneIndex)
          .Field("LevelCompleteSceneIndex", &RatingManager::LevelCompleteSceneIndex)
          .Field("LevelFailedSceneIndex", &RatingManager::LevelFailedSceneIndex);
    });
}  // namespace
}  // namespace morvak
