// The profile shows where the player is: the tab of the open panel, and the chosen animal,
// marked by their colour; the marks follow the tabs pressed and the choice the store holds.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "profile/OpenMark.h"
#include "support/TestWorld.h"

namespace {

using platform::GameObject;

class ProfileMarks : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store must be open before the template is instantiated, because the waking profile reads
    // and writes it; in memory, no file carries a choice from one test to the next.
    platform::PlayerPrefs::OpenInMemory();
    auto* original = platform::Resources::Load<platform::Template>("UI/InfoBox");
    ASSERT_NE(original, nullptr);
    ASSERT_NE(platform::Instantiate(original, {}, platform::Quaternion::identity()), nullptr)
        << w.log();
    // Activates the window directly instead of through EnablePanel, so no panel has been chosen by
    // the fixture.
    w->FindByPath("InfoBox/Window")->SetActive(true);
    tabs = w->FindByPath("InfoBox/Window/Frame/Tabs")->GetComponent<morvak::OpenMark>();
    ASSERT_NE(tabs, nullptr);
  }
  // A function that returns a value cannot use ASSERT, so a missing object is recorded as a
  // failure and a default colour is returned instead of dereferencing null.
  platform::Colour ColourOf(const std::string& path) {
    GameObject* go = w->FindByPath(path);
    EXPECT_NE(go, nullptr) << path;
    return go ? go->GetComponent<platform::Image>()->colour : platform::Colour{};
  }
  void Press(const std::string& path) {
    w->FindByPath(path)->GetComponent<platform::Button>()->Press();
    // The marks are brought up to date during a step, so colours are read only after one has run.
    w.step();
  }
  testing_support::TestWorld w;
  morvak::OpenMark* tabs = nullptr;
};

TEST_F(ProfileMarks, TheOpenPanelsTabIsMarked) {
  const std::string kTabs = "InfoBox/Window/Frame/Tabs/";
  for (const char* panel : {"Achievements", "Encyclopedia", "Player", "Setting"}) {
    SCOPED_TRACE(panel);
    Press(kTabs + panel + "Tab");
    // All five tabs are compared after each press, so a mark left on the previous tab fails as
    // well as a missing one.
    for (const char* other : {"Setting", "Achievements", "Encyclopedia", "Player", "MoreGames"}) {
      const platform::Colour c = ColourOf(kTabs + other + "Tab");
      const platform::Colour want =
          std::string(other) == panel ? tabs->markColour : tabs->plainColour;
      EXPECT_EQ(c.r, want.r) << other;
      EXPECT_EQ(c.g, want.g) << other;
      EXPECT_EQ(c.b, want.b) << other;
    }
  }
}

TEST_F(ProfileMarks, TheChosenAnimalIsMarked) {
  const std::string kCells = "InfoBox/Window/Frame/Panels/Player/Player";
  Press("InfoBox/Window/Frame/Tabs/PlayerTab");
  auto* cells =
      w->FindByPath("InfoBox/Window/Frame/Panels/Player")->GetComponent<morvak::OpenMark>();
  ASSERT_NE(cells, nullptr);
  // Starts with 2, since 0 is the first-run default and would not show a change.
  for (int chosen : {2, 0, 1}) {
    SCOPED_TRACE(chosen);
    // The choice is written straight to the store without pressing a cell, so the mark has to
    // follow the stored value itself.
    platform::PlayerPrefs::SetInt("CurrentPlayer", chosen);
    w.step();
    for (int n = 0; n < 3; ++n) {
      const platform::Colour want = n == chosen ? cells->markColour : cells->plainColour;
      EXPECT_EQ(ColourOf(kCells + std::to_string(n)).g, want.g) << n;
    }
  }
  platform::PlayerPrefs::SetInt("CurrentPlayer", 7);  // no such animal: none marked
  w.step();
  // The cells are numbered 0 to 2, so 7 matches none and -1 stands for no mark.
  EXPECT_EQ(cells->Marked(), -1);
}

}  // namespace
