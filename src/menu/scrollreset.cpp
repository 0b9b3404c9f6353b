// The scroll bar's reset on showing.
#include "menu/scrollreset.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Scrollbar.h"

namespace morvak {

void scrollreset::OnEnable() {
  platform::Scrollbar* bar = gameObject()->GetComponent<platform::Scrollbar>();
  if (!bar) {
    platform::Debug::LogError(gameObject()->Path() + "#scrollreset: no Scrollbar on the object");
    return;
  }
  // Runs on every enabling, not once at start, so a bar left at 0.3 is back at 1 on the next
  // showing.
  bar->SetValue(1);
}

namespace {
// OnEnable needs no entry here, being a virtual override.
const bool kRegistered = platform::RegisterClass<scrollreset>(
    "scrollreset", [](platform::ClassBuilder<scrollreset>& c) { c.Base<platform::Behaviour>(); });
}  // namespace

}  // namespace morvak
