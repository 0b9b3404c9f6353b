// The pop-up dialog.
#include "platform/ui/PopUpDialog.h"

#include "platform/core/World.h"
#include "platform/reflect/Registry.h"

namespace platform {

PopUpDialog* PopUpDialog::Find() {
  World* w = World::Current();
  if (!w) return nullptr;
  // The scene's own dialog before one that a long-lived object brought from an earlier scene.
  PopUpDialog* kept = nullptr;
  for (PopUpDialog* d : w->FindObjectsOfType<PopUpDialog>(true)) {
    if (!d->gameObject()->keptAcrossLoads()) return d;
    if (!kept) kept = d;
  }
  return kept;
}

GameObject* PopUpDialog::panelObject() const {
  GameObject* p = panel.get();
  return p ? p : gameObject();
}

void PopUpDialog::Awake() {
  ListenToCloseButton();
}

void PopUpDialog::ListenToCloseButton() {
  // The close button closes this dialog; the listener holds a handle, not the pointer, in
  // case the dialog goes before its button.
  if (Button* b = closeButton.get(); b && !listening_) {
    listening_ = true;
    Ref<PopUpDialog> self(this);
    b->AddListener([self] {
      if (PopUpDialog* d = self.get()) d->Close();
    });
  }
}

void PopUpDialog::SetHeading(std::string heading) {
  heading_ = std::move(heading);
  if (Text* t = headingText.get()) t->text = heading_;
}

void PopUpDialog::SetMessage(std::string message) {
  message_ = std::move(message);
  if (Text* t = messageText.get()) t->text = message_;
}

void PopUpDialog::Show(const std::string& heading, const std::string& message) {
  SetHeading(heading);
  SetMessage(message);
  showing_ = true;
  panelObject()->SetActive(true);
  // The close button may have been set after the dialog woke.
  ListenToCloseButton();
}

void PopUpDialog::Close() {
  showing_ = false;
  panelObject()->SetActive(false);
}

bool PopUpDialog::isShowing() const {
  return showing_ && panelObject()->activeInHierarchy();
}

namespace {
const bool kRegistered =
    RegisterClass<PopUpDialog>("PopUpDialog", [](ClassBuilder<PopUpDialog>& c) {
      c.Base<Behaviour>();
      c.Field("headingText", &PopUpDialog::headingText);
      c.Field("messageText", &PopUpDialog::messageText);
      c.Field("closeButton", &PopUpDialog::closeButton);
      c.Field("panel", &PopUpDialog::panel);
      c.Property("heading", &PopUpDialog::heading, &PopUpDialog::SetHeading);
      c.Property("message", &PopUpDialog::message, &PopUpDialog::SetMessage);
      c.Method("Close", &PopUpDialog::Close);
    });
}  // namespace

}  // namespace platform
