/*
 * Builds the locked-level text from the button's level number and shows it in the scene's pop-up
 * dialog, or logs an error if there is none.
 */
#include "menu/LockedLevel.h"

#include "audio/Click.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/PopUpDialog.h"

namespace morvak {

std::string LockedLevel::Heading() {
  return "LEVEL LOCKED";
}

// Level 5 gives "Win level 4 to unlock level 5."
std::string LockedLevel::Message(int level) {
  return "Win level " + std::to_string(level - 1) + " to unlock level " + std::to_string(level) +
         ".";
}

void LockedLevel::Tell() {
  platform::PopUpDialog* dialog = platform::PopUpDialog::Find();
  // Checked before the click, so a tap that can open nothing makes no sound.
  if (!dialog) {
    platform::Debug::LogError(gameObject()->Path() + "#LockedLevel: no pop-up dialog");
    return;
  }
  Click();
  dialog->Show(Heading(), Message(level));
}

namespace {
const bool kRegistered =
    platform::RegisterClass<LockedLevel>("LockedLevel", [](platform::ClassBuilder<LockedLevel>& c) {
      // The range starts at 2 because level 1 would name level 0 as the one to win.
      c.Base<platform::Behaviour>()
          .Field("level", &LockedLevel::level)
          .Range(2, 21)
          .Method("Tell", &LockedLevel::Tell);
    });
}  // namespace
}  // namespace morvak
