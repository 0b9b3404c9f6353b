// Desktop keys for HUD buttons.
#include "desktop/ButtonKey.h"

#include "level/HoldButton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Button.h"

namespace morvak {

void ButtonKey::Awake() {
  // The name is resolved once, so a change to `key` after Awake has no effect on the key polled in
  // Update.
  code_ = platform::KeyCodeFromName(key);
  if (code_ == platform::KeyCode::None)
    platform::Debug::LogError(gameObject()->Path() + "#ButtonKey: key \"" + key +
                              "\" is not a key name (examples: Space, F, LeftShift)");
}

void ButtonKey::Update() {
  if (code_ == platform::KeyCode::None) return;
  if (platform::Input::GetKeyDown(code_)) {
    // HoldButton is looked for first, so an object that carries both components gets the hold and
    // no Press().
    if (auto* hold = GetComponent<HoldButton>())
      hold->Down();
    else if (auto* button = GetComponent<platform::Button>())
      button->Press();
  }
  // The release is passed on without remembering whether the press was accepted; HoldButton::Up()
  // returns at once when it has no holder, as after OnDisable() has cleared them.
  if (platform::Input::GetKeyUp(code_))
    if (auto* hold = GetComponent<HoldButton>()) hold->Up();
}

namespace {
const bool kRegistered =
    platform::RegisterClass<ButtonKey>("ButtonKey", [](platform::ClassBuilder<ButtonKey>& c) {
      c.Base<platform::Behaviour>();
      c.Field("key", &ButtonKey::key);
    });
}  // namespace

}  // namespace morvak
