// The hand-over between a switch's two state buttons.
#include "level/SwitchButton.h"

#include "platform/core/Log.h"
#include "platform/reflect/Registry.h"

namespace morvak {

void SwitchButton::HandOver() {
  // The partner is checked before either object changes, so with no partner set this button stays
  // on screen and the switch still has a visible state.
  platform::GameObject* other = partner.get();
  if (!other) {
    platform::Debug::LogError(gameObject()->Path() + "#SwitchButton: partner is not set");
    return;
  }
  other->SetActive(true);
  gameObject()->SetActive(false);
}

namespace {

// Initialising this constant performs the registration during static initialisation; the bound
// names are plain strings and must match what scenes use.
const bool kRegistered = platform::RegisterClass<SwitchButton>(
    "SwitchButton", [](platform::ClassBuilder<SwitchButton>& c) {
      c.Base<platform::Behaviour>()
          .Field("partner", &SwitchButton::partner)
          .Method("HandOver", &SwitchButton::HandOver);
    });

}  // namespace
}  // namespace morvak
