// The splash scene's tap.
#include "menu/TapToPlay.h"

#include "core/Names.h"
#include "outreach/AdsInappManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"

namespace morvak {

void TapToPlay::Start() {
  AdsObj = world()->Find(objects::kAdsInappManager);
}

void TapToPlay::TapButton() {
  // A second tap while the menu's loading scene is on its way would only ask for the same
  // scene again.
  if (tapped_) return;
  tapped_ = true;
  world()->LoadSceneAsync(scenes::kGameMenuLoader);
  platform::GameObject* ads = AdsObj.get();
  AdsInappManager* manager = ads ? ads->GetComponent<AdsInappManager>() : nullptr;
  if (!manager) {
    platform::Debug::LogError(gameObject()->Path() +
                              "#TapToPlay: no AdsInappManager object in the scene: the game goes "
                              "on without advertising");
    return;
  }
  manager->SetEnabled(true);
}

namespace {
const bool kRegistered =
    platform::RegisterClass<TapToPlay>("TapToPlay", [](platform::ClassBuilder<TapToPlay>& c) {
      c.Base<platform::Behaviour>()
          .Field("AdsObj", &TapToPlay::AdsObj)
          .Method("TapButton", &TapToPlay::TapButton);
    });
}  // namespace

}  // namespace morvak
