// The pop-up dialog: what the player is told (too few coins, a claimed reward, a refused
// change) shows as a heading and a message in a panel with a close button.
//
// The panel is `panel`, or the dialog's own object when that is empty; Show activates it
// and writes the two texts to `headingText` and `messageText` when they are set, Close (and
// the close button) deactivates it. A second Show while one is showing replaces the texts.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace platform {

class PopUpDialog : public Behaviour {
 public:
  Ref<Text> headingText;
  Ref<Text> messageText;
  Ref<Button> closeButton;
  Ref<GameObject> panel;

  // The first dialog of the current scene, shown or hidden; else the first one kept across
  // scene loads (a long-lived object's); null when there is none.
  static PopUpDialog* Find();

  void Show(const std::string& heading, const std::string& message);
  void Close();

  std::string heading() const { return heading_; }
  std::string message() const { return message_; }
  void SetHeading(std::string heading);
  void SetMessage(std::string message);
  // Shown and not closed since, with its panel active in the hierarchy.
  bool isShowing() const;

  void Awake() override;

 private:
  GameObject* panelObject() const;
  void ListenToCloseButton();

  std::string heading_;
  std::string message_;
  bool showing_ = false;
  bool listening_ = false;
};

}  // namespace platform
