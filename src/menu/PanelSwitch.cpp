// The panel switch of the menu's screens.
#include "menu/PanelSwitch.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/reflect/Registry.h"

namespace morvak {

void PanelSwitch::Switch() {
  auto apply = [this](const std::vector<platform::Ref<platform::GameObject>>& list,
                      const char* field, bool active) {
    for (size_t i = 0; i < list.size(); ++i) {
      // An unset entry is logged and skipped, so the rest still switch: for hide = {A, unset, B},
      // A and B go inactive and hide[1] is reported.
      if (platform::GameObject* go = list[i].get())
        go->SetActive(active);
      else
        platform::Debug::LogError(gameObject()->Path() + "#PanelSwitch: " + field + "[" +
                                  std::to_string(i) + "] is not set");
    }
  };
  // Hiding goes first, so an object in both lists ends up active.
  apply(hide, "hide", false);
  apply(show, "show", true);
}

namespace {
// Nothing reads this constant; its initialiser registers the class during static initialisation.
const bool kRegistered =
    platform::RegisterClass<PanelSwitch>("PanelSwitch", [](platform::ClassBuilder<PanelSwitch>& c) {
      c.Base<platform::Behaviour>()
          .Field("show", &PanelSwitch::show)
          .Field("hide", &PanelSwitch::hide)
          .Method("Switch", &PanelSwitch::Switch);
    });
}  // namespace

}  // namespace morvak
