// The pop-up dialog: shows a heading and a message, and its close button hides it.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/PopUpDialog.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

class PopUpDialogTest : public ::testing::Test, public ui_test::UiFixture {
 protected:
  void SetUp() override {
    GameObject* panel = Box("PopUp", {340, 160}, {600, 400});
    heading = w->CreateGameObject("Heading", panel->transform())->AddComponent<Text>();
    message = w->CreateGameObject("Message", panel->transform())->AddComponent<Text>();
    // The position is relative to the panel at (340, 160), so on the screen the button starts at
    // (880, 500).
    close = ButtonBox("Close", {540, 340}, {50, 50}, panel);
    panel->SetActive(false);  // a designed dialog starts hidden
    // The component joins an object that is already inactive, so the dialog has to work without
    // having been active first. Its texts and button are assigned before any test calls Show.
    dialog = panel->AddComponent<PopUpDialog>();
    dialog->headingText = heading;
    dialog->messageText = message;
    dialog->closeButton = close;
  }
  Text* heading = nullptr;
  Text* message = nullptr;
  Button* close = nullptr;
  PopUpDialog* dialog = nullptr;
};

TEST_F(PopUpDialogTest, ShowsTheHeadingAndMessageUntilClosed) {
  EXPECT_EQ(PopUpDialog::Find(), dialog) << "found while hidden";
  EXPECT_FALSE(dialog->isShowing());
  dialog->Show("Insufficient Coins", "Please buy some coins to get more power.");
  EXPECT_TRUE(dialog->isShowing());
  EXPECT_EQ(dialog->heading(), "Insufficient Coins");
  EXPECT_EQ(message->text, "Please buy some coins to get more power.");
  EXPECT_EQ(heading->text, "Insufficient Coins");
  dialog->Show("Congratulations", "Player Strength Increased");  // replaces the texts
  EXPECT_EQ(heading->text, "Congratulations");
  // The path names the objects from the canvas down to the button, so renaming one of them in
  // SetUp breaks this click.
  EXPECT_TRUE(ui().Click("Canvas/PopUp/Close"));
  EXPECT_FALSE(dialog->isShowing());
  EXPECT_FALSE(dialog->gameObject()->activeSelf());
  EXPECT_EQ(dialog->message(), "Player Strength Increased") << "the last texts stay readable";
}

// Unlike the click by path above, this one goes through pointer input and hit-testing, so the
// button's place on the screen matters too.
TEST_F(PopUpDialogTest, AClickOnTheCloseButtonClosesIt) {
  dialog->Show("Request Denied", "Sorry! you can't change player during hunting.");
  w.step();
  MouseClick({905, 525});  // the close button: (880, 500) to (930, 550)
  EXPECT_FALSE(dialog->isShowing());
}

TEST_F(PopUpDialogTest, TheScenesOwnDialogComesBeforeALongLivedObjectsDialog) {
  GameObject* longLived = w->CreateGameObject("Profile");
  // Marking the root is what makes the dialog below it count as long-lived; the dialog itself is
  // only a child.
  w->DontDestroyOnLoad(longLived);
  auto* kept = w->CreateGameObject("Dialog", longLived->transform())->AddComponent<PopUpDialog>();
  EXPECT_EQ(PopUpDialog::Find(), dialog);
  // The removal takes effect at once, so Find can be asked again without a step. The fixture's
  // dialog pointer is dangling from here on.
  w->DestroyImmediate(dialog->gameObject());
  EXPECT_EQ(PopUpDialog::Find(), kept) << "with no dialog of its own the scene gets the kept one";
}

}  // namespace
