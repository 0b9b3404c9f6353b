// The fade of DemoScript.
#include "menu/DemoScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/SceneFader.h"

namespace morvak {

void DemoScript::GoFade() {
  // Without a scene name no fade begins, so the current screen stays as it is.
  if (scene.empty()) {
    platform::Debug::LogError(gameObject()->Path() + "#DemoScript: scene is not set");
    return;
  }
  // Speed factor 1 is half of what GameOverManager passes, and the colour is white unless the
  // setting changes it.
  platform::SceneFader::FadeTo(scene, loadToColor, 1);
}

namespace {
const bool kRegistered =
    platform::RegisterClass<DemoScript>("DemoScript", [](platform::ClassBuilder<DemoScript>& c) {
      c.Base<platform::Behaviour>()
          .Field("scene", &DemoScript::scene)
          .Field("loadToColor", &DemoScript::loadToColor)
          .Method("GoFade", &DemoScript::GoFade);
    });
}  // namespace

}  // namespace morvak
