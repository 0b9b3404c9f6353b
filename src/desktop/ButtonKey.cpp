// Desktop keys for HUD buttons.
#include "desktop/ButtonKey.h"

#include "level/HoldButton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIService.h"

namespace morvak {

void ButtonKey::Awake() {
  code_ = platform::KeyCodeFromName(key);
  if (code_ == platform::KeyCode::None)
    platform::Debug::LogError(gameObject()->Path() + "#ButtonKey: key \"" + key +
                              "\" is not a key name (examples: Space, F, LeftShift)");
}

void ButtonKey::OnEnable() {
  enabledFrame_ = platform::Time::frameCount();
}

bool ButtonKey::Covered() const {
  platform::World* w = world();
  const platform::UIService* ui = w ? w->FindService<platform::UIService>() : nullptr;
  if (!ui) return false;
  for (const platform::UIService::DrawItem& item : ui->DrawList()) {
    if (item.graphic->gameObject() != gameObject()) continue;
    const platform::Rect& r = item.rect;
    const platform::Graphic* top = ui->Raycast({r.x + r.width / 2, r.y + r.height / 2});
    return top && top->gameObject() != gameObject() && !top->transform()->IsChildOf(transform());
  }
  return false;  // nothing drawn on the button's object: no place to cover
}

void ButtonKey::Update() {
  if (code_ == platform::KeyCode::None) return;
  if (platform::Input::GetKeyDown(code_) && enabledFrame_ != platform::Time::frameCount() &&
      !Covered()) {
    // The key asks what a finger would meet: a button that is not interactable takes
    // nothing, whichever way its press is carried out.
    if (auto* hold = GetComponent<HoldButton>()) {
      if (hold->IsInteractable()) hold->Down();
    } else if (auto* button = GetComponent<platform::Button>()) {
      if (button->IsInteractable()) button->Press();
    }
  }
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
