// The test driver's click by object path: delivered like a pointer's click, or ignored with
// a log line when the button is inactive or not interactable; and the tap by path, which a
// panel drawn over the button stops as it stops a finger.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/core/Log.h"
#include "platform/ui/Toggle.h"

using namespace platform;

namespace {

// Puts one button in a full-screen panel and reaches it by object path. SetUp builds both through
// the UI fixture and hooks a listener that raises clicks, so a test can tell a delivered click
// from a mere return value. Click answers yes or no, while TryClick and TryTap also say why
// nothing happened. The table tests run their cases on the same panel and button, so a round has
// to undo what the one before it changed.
class ClickByPath : public ::testing::Test, public ui_test::UiFixture {
 protected:
  void SetUp() override {
    panel = Box("PausePanel", {0, 0}, {1280, 720});
    resume = ButtonBox("Resume", {500, 300}, {200, 80}, panel);
    resume->AddListener([this] { ++clicks; });
  }
  GameObject* panel = nullptr;
  Button* resume = nullptr;
  int clicks = 0;
};

TEST_F(ClickByPath, ClicksTheButtonAtThePath) {
  EXPECT_TRUE(ui().Click("Canvas/PausePanel/Resume"));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(resume->pressed()) << "pressed and released";
}

TEST_F(ClickByPath, IgnoresAButtonThatIsNotThereForThePointer) {
  struct Case {
    const char* name;
    void (*prepare)(GameObject* panel, Button* resume);
    UIService::ClickResult result;
    const char* logLine;
  };
  const Case cases[] = {
      {"button object inactive", [](GameObject*, Button* b) { b->gameObject()->SetActive(false); },
       UIService::ClickResult::Inactive, "click Canvas/PausePanel/Resume ignored: inactive"},
      {"parent panel inactive", [](GameObject* p, Button*) { p->SetActive(false); },
       UIService::ClickResult::Inactive, "click Canvas/PausePanel/Resume ignored: inactive"},
      {"button component disabled", [](GameObject*, Button* b) { b->SetEnabled(false); },
       UIService::ClickResult::Inactive, "click Canvas/PausePanel/Resume ignored: inactive"},
      {"not interactable", [](GameObject*, Button* b) { b->interactable = false; },
       UIService::ClickResult::NotInteractable,
       "click Canvas/PausePanel/Resume ignored: not interactable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case spoils one of these four states and leaves it so. Without the reset, the panel
    // switched off by the second case would still be off in the third and fourth.
    panel->SetActive(true);
    resume->gameObject()->SetActive(true);
    resume->SetEnabled(true);
    resume->interactable = true;
    // Three cases expect the same log line, so an old one left in the log would satisfy a later
    // case.
    Debug::ClearLines();
    c.prepare(panel, resume);
    EXPECT_EQ(ui().TryClick("Canvas/PausePanel/Resume"), c.result);
    EXPECT_TRUE(w.logged(c.logLine)) << w.log();
    EXPECT_FALSE(ui().Click("Canvas/PausePanel/Resume"));
  }
  // The count is not reset between cases, so a click that got through in any round shows here.
  EXPECT_EQ(clicks, 0);
}

TEST_F(ClickByPath, AnUnknownPathOrAnObjectWithoutAButtonIsAnError) {
  EXPECT_EQ(ui().TryClick("Canvas/PausePanel/Menu"), UIService::ClickResult::NoSuchObject);
  EXPECT_TRUE(w.logged("click Canvas/PausePanel/Menu failed: no such object"));
  // The panel is found but carries no button, which is reported apart from a path that leads
  // nowhere.
  EXPECT_EQ(ui().TryClick("Canvas/PausePanel"), UIService::ClickResult::NoButton);
  EXPECT_TRUE(w.logged("click Canvas/PausePanel failed: no button on that object"));
}

TEST_F(ClickByPath, ACoveringPanelDoesNotStopIt) {
  ImageBox("Cover", {0, 0}, {1280, 720});  // drawn over the pause panel
  // Click goes to the button without asking what is drawn on top; an image of the same size makes
  // TryTap answer Covered in the next test.
  EXPECT_TRUE(ui().Click("Canvas/PausePanel/Resume"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ClickByPath, ATapReachesOnlyWhatAFingerThereWouldReach) {
  struct Case {
    const char* name;
    // What lies over the button; null for nothing.
    GameObject* (*cover)(ClickByPath& t);
    UIService::ClickResult result;
    const char* logLine;  // "" for none
  };
  const Case cases[] = {
      {"nothing over it", nullptr, UIService::ClickResult::Clicked, ""},
      {"a card over the whole screen",
       [](ClickByPath& t) {
         return t.ImageBox("Card", {0, 0}, {1280, 720})->gameObject();
       },
       UIService::ClickResult::Covered,
       "click Canvas/PausePanel/Resume ignored: covered by Canvas/Card"},
      {"a card over its centre only",
       [](ClickByPath& t) {
         // The button spans 500 to 700 by 300 to 380, so its centre is (600, 340). This card
         // covers 590 to 610 by 330 to 350, which is enough to stop the tap although most of the
         // button stays free.
         return t.ImageBox("Card", {590, 330}, {20, 20})->gameObject();
       },
       UIService::ClickResult::Covered,
       "click Canvas/PausePanel/Resume ignored: covered by Canvas/Card"},
      {"a card beside it",
       [](ClickByPath& t) {
         return t.ImageBox("Card", {0, 0}, {400, 720})->gameObject();
       },
       UIService::ClickResult::Clicked, ""},
      {"a card that lets the pointer through",
       [](ClickByPath& t) {
         Image* card = t.ImageBox("Card", {0, 0}, {1280, 720});
         card->raycastTarget = false;
         return card->gameObject();
       },
       UIService::ClickResult::Clicked, ""},
      {"a button of its own over it",
       [](ClickByPath& t) {
         return t.ButtonBox("Other", {550, 310}, {100, 60})->gameObject();
       },
       UIService::ClickResult::Covered,
       "click Canvas/PausePanel/Resume ignored: covered by Canvas/Other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* cover = c.cover ? c.cover(*this) : nullptr;
    Debug::ClearLines();
    clicks = 0;
    EXPECT_EQ(ui().TryTap("Canvas/PausePanel/Resume"), c.result);
    EXPECT_EQ(clicks, c.result == UIService::ClickResult::Clicked ? 1 : 0);
    EXPECT_FALSE(resume->pressed());
    if (*c.logLine) {
      EXPECT_TRUE(w.logged(c.logLine)) << w.log();
    }
    // The covers stay in the canvas until the test ends; left active, the full-screen card would
    // cover the button in the later cases too.
    if (cover) cover->SetActive(false);
  }
}

TEST_F(ClickByPath, ATapIgnoresWhatAClickIgnores) {
  resume->interactable = false;
  EXPECT_EQ(ui().TryTap("Canvas/PausePanel/Resume"), UIService::ClickResult::NotInteractable);
  // The button is still not interactable here, yet the answer becomes Inactive: that reason is
  // reported first.
  panel->SetActive(false);
  EXPECT_EQ(ui().TryTap("Canvas/PausePanel/Resume"), UIService::ClickResult::Inactive);
  EXPECT_EQ(ui().TryTap("Canvas/PausePanel/Menu"), UIService::ClickResult::NoSuchObject);
  EXPECT_EQ(clicks, 0);
}

TEST_F(ClickByPath, ClickingAToggleTurnsItOver) {
  GameObject* go = Box("Music", {0, 0}, {50, 50}, panel);
  go->AddComponent<Image>();
  auto* toggle = go->AddComponent<Toggle>();
  // A new toggle starts on, so one click must leave it off.
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(ui().Click("Canvas/PausePanel/Music"));
  EXPECT_FALSE(toggle->isOn());
}

}  // namespace
