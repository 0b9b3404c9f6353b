/*
 * Answers each press of Escape with the scene's pop-up dialog, which is looked up afresh every
 * time instead of being kept between presses.
 */
#include "desktop/NewBehaviourScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/PopUpDialog.h"

namespace morvak {

void NewBehaviourScript::Update() {
  if (!platform::Input::GetKeyDown(platform::KeyCode::Escape)) return;
  platform::PopUpDialog* dialog = platform::PopUpDialog::Find();
  // Without a dialog the press is logged with the object's path and dropped; the next press
  // searches again.
  if (!dialog) {
    platform::Debug::LogError(gameObject()->Path() + "#NewBehaviourScript: no pop-up dialog");
    return;
  }
  dialog->Show(kHeading, kMessage);
}

namespace {

const bool kRegistered = platform::RegisterClass<NewBehaviourScript>(
    "NewBehaviourScript",
    [](platform::ClassBuilder<NewBehaviourScript>& c) { c.Base<platform::Behaviour>(); });

}  // namespace
}  // namespace morvak
