// The loading scenes: the banner, then the timed load of the next scene.
#include "menu/MorvakLoaderScript.h"

#include "core/Names.h"
#include "outreach/AdsInappManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"

namespace morvak {

void MorvakLoaderScript::Start() {
  // The level's loading scene keeps the screen clear for the level; the menu's shows the
  // banner. Without an advertising manager (a scene started on its own) there is no banner.
  if (AdsInappManager* ads = AdsInappManager::instance.get()) {
    if (world()->activeScene() == scenes::kMorvakGameLoading)
      ads->hideBannerAd();
    else
      ads->showBannerAd();
  }
  Invoke("LoadScene", kWaitSeconds);
}

void MorvakLoaderScript::LoadScene() {
  if (SceneName.empty()) {
    platform::Debug::LogError(gameObject()->Path() +
                              "#MorvakLoaderScript: SceneName is not set: nothing to load");
    return;
  }
  world()->LoadSceneAsync(SceneName);
}

namespace {
const bool kRegistered = platform::RegisterClass<MorvakLoaderScript>(
    "MorvakLoaderScript", [](platform::ClassBuilder<MorvakLoaderScript>& c) {
      c.Base<platform::Behaviour>()
          .Field("SceneName", &MorvakLoaderScript::SceneName)
          .Method("LoadScene", &MorvakLoaderScript::LoadScene);
    });
}  // namespace

}  // namespace morvak
