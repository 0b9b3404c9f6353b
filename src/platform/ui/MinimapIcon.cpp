// Minimap icons.
#include "platform/ui/MinimapIcon.h"

#include "platform/core/World.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/UIService.h"

namespace platform {

void MinimapIcon::OnEnable() {
  world()->GetService<UIService>().AddIcon(this);
}

void MinimapIcon::OnDisable() {
  if (UIService* ui = world()->FindService<UIService>()) ui->RemoveIcon(this);
}

void MinimapIcon::DestroyIcon() {
  SetEnabled(false);  // off the minimaps from now on, not from the end of the frame
  world()->Destroy(this);
}

namespace {
const bool kRegistered =
    RegisterClass<MinimapIcon>("MinimapIcon", [](ClassBuilder<MinimapIcon>& c) {
      c.Base<Behaviour>();
      c.Field("sprite", &MinimapIcon::sprite);
      c.Field("colour", &MinimapIcon::colour);
      c.Field("size", &MinimapIcon::size);  // reference pixels
      c.Field("clampToBorder", &MinimapIcon::clampToBorder);
      c.Method("DestroyIcon", &MinimapIcon::DestroyIcon);
    });
}  // namespace

}  // namespace platform
