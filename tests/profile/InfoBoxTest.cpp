// The profile on its template, as the menu and a level scene place it: the first-run
// defaults (read back from the store's file), the single instance, the panels, the strength
// shop, the achievements and their claims, the encyclopedia, the player choice and the
// more-games list.
#include "profile/InfoBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PopUpDialog.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "profile/ProfileFixture.h"

using morvak::InfoBox;
using platform::GameObject;
using platform::PlayerPrefs;

namespace {

using profile_test::ProfileWorld;

// Achievement state is read from the widgets, as the player sees it, while payments and flags are
// read from the store. The helpers go through the profile's instance or its paths, so a test has
// to call Load before using them.
class InfoBoxTest : public ProfileWorld {
 protected:
  // Ends in a slash so that a row name such as "Zebra10" can be appended directly; whoever needs
  // the container itself has to cut the slash off.
  const std::string kRows = std::string(kPanels) + "/Achievements/Rows/";

  platform::PopUpDialog* Dialog() { return InfoBox::instance->dialog.get(); }
  std::string Value(const std::string& row) {
    return At(kRows + row + "/Value")->GetComponent<platform::Text>()->text;
  }
  // Asks for the lock's own active flag, so the answer does not depend on whether the panel around
  // it is open.
  bool Locked(const std::string& row) { return At(kRows + row + "/Button/Lock")->activeSelf(); }
  // A row has three states: locked while the lock shows, claimable when the lock is hidden and the
  // button can be pressed, and claimed when the lock is hidden but the button is disabled.
  bool Claimable(const std::string& row) {
    return !Locked(row) &&
           At(kRows + row + "/Button")->GetComponent<platform::Button>()->interactable;
  }
  // Sets kind counters and claim flags, then opens the achievements panel.
  void OpenAchievements(const std::vector<std::pair<std::string, int>>& values) {
    // The values are stored before the tab is pressed, because the rows take their texts and locks
    // from the store when the panel opens.
    for (const auto& [key, value] : values)
      PlayerPrefs::SetInt(key, value);
    InfoBox::instance->EnablePanel(true);
    // EnablePanel lands on the settings panel, hence the extra click. A failed ASSERT here leaves
    // only this helper; the calling test carries on.
    ASSERT_TRUE(Click("InfoBox/Window/Frame/Tabs/AchievementsTab"));
  }
};

TEST_F(InfoBoxTest, FirstWakeWritesTheDefaultsToTheFileAndALaterWakeWritesNothing) {
  ASSERT_NE(Load(), nullptr);
  auto file = File();
  EXPECT_EQ(file["GameSetting002"], "1122");
  // Floats are compared as numbers, so the way the file spells them does not matter.
  EXPECT_EQ(std::stof(file["Sensitivity"]), 30.0f);
  EXPECT_EQ(std::stof(file["PlayerPower"]), 2.0f);
  EXPECT_EQ(file["CurrentPlayer"], "0");
  for (int n = 1; n <= 15; ++n)
    EXPECT_EQ(file["Task" + std::to_string(n)], "0") << n;
  for (const char* kind :
       {"Crocodile", "Deer", "Elephant", "Ibex", "Lioness", "Rabbit", "Rhino", "Zebra"}) {
    EXPECT_EQ(file[kind], "0") << kind;
    for (const char* tier : {"1", "10", "50"})
      EXPECT_EQ(file[std::string(kind) + tier], "0") << kind << tier;
    // Absence is tested with count, since indexing a missing key would yield an empty string and
    // add the entry to the map.
    EXPECT_EQ(file.count(std::string(kind) + "5"), 0u) << "tier-5 flags stay absent";
  }
  EXPECT_EQ(file.count("Coins"), 0u);

  // A later wake, also of the copy in the next scene, leaves what the player changed.
  PlayerPrefs::SetFloat("Sensitivity", 55);
  // Both values differ from the defaults of 30 and 2, so a wake that wrote the defaults again
  // would be noticed.
  PlayerPrefs::SetFloat("PlayerPower", 7);
  PlayerPrefs::Save();
  // The defaults routine is run twice over the changed values: directly here, and through the
  // profile copy that wakes with the next scene.
  InfoBox::UserData();
  Load("MorvakGame");
  file = File();
  EXPECT_EQ(std::stof(file["Sensitivity"]), 55.0f);
  EXPECT_EQ(std::stof(file["PlayerPower"]), 7.0f);
}

TEST_F(InfoBoxTest, ACopyInALaterSceneGoesAtOnceAndTheFirstStaysWithItsPanels) {
  InfoBox* first = Load();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->AnimalsInfo.size(), 10u);
  first->EnablePanel(true);
  Load("MorvakGame");
  EXPECT_EQ(InfoBox::instance.get(), first);
  EXPECT_EQ(w->FindObjectsOfType<InfoBox>(true).size(), 1u);
  // The window was opened before the scene change and must still be open, so the surviving profile
  // keeps its state as well as its identity.
  EXPECT_TRUE(Active("InfoBox/Window"));
  Load("Menu");
  EXPECT_EQ(InfoBox::instance.get(), first);
  EXPECT_EQ(w->FindObjectsOfType<InfoBox>(true).size(), 1u);
  // Still ten and not twenty or thirty: a later wake must not append the texts to the list again.
  EXPECT_EQ(first->AnimalsInfo.size(), 10u);
  EXPECT_EQ(Errors(), 0) << w.log();
}

TEST_F(InfoBoxTest, OpeningTheProfileAlwaysLandsOnTheSettingsPanelWithTheClick) {
  ASSERT_NE(Load(), nullptr);
  EXPECT_FALSE(Active("InfoBox/Window"));
  InfoBox::instance->EnablePanel(true);
  EXPECT_TRUE(Active(std::string(kPanels) + "/Setting"));
  EXPECT_TRUE(Played("SFX/Jump"));
  // Leaves another panel open before closing, so the reopening below has to switch back to the
  // settings and not merely keep what was shown last.
  InfoBox::instance->InfoButtons("Encyclopedia");
  EXPECT_FALSE(Active(std::string(kPanels) + "/Setting"));
  EXPECT_TRUE(Active(std::string(kPanels) + "/Encyclopedia"));
  ASSERT_TRUE(Click("InfoBox/Window/Frame/Tabs/Close"));
  EXPECT_FALSE(Active("InfoBox/Window"));
  InfoBox::instance->EnablePanel(true);
  // Exactly one panel shows.
  int shown = 0;
  // Each active child adds 1 to the sum, so a panel left open beside the new one would give 2.
  for (auto* t : At(kPanels)->transform()->children())
    shown += t->gameObject()->activeSelf();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(Active(std::string(kPanels) + "/Setting"));
  EXPECT_TRUE(w.logged("Setting"));
}

TEST_F(InfoBoxTest, OpeningAPanelWithTheSoundOffPlaysNoClick) {
  // The stored value 1 means off. It is written before the load so that it is already in place
  // when the scene's objects wake.
  PlayerPrefs::SetInt("Sound", 1);
  ASSERT_NE(Load(), nullptr);
  InfoBox::instance->EnablePanel(true);
  EXPECT_TRUE(Active(std::string(kPanels) + "/Setting"));
  EXPECT_FALSE(Played("SFX/Jump"));
}

struct ShopCase {
  // Becomes the suffix of the test's name through the lambda at the end of the table, so it must
  // be unique and made of letters, digits or underscores.
  const char* name;
  int coins;
  float power;
  int presses;
  int coinsAfter;
  float powerAfter;
  const char* heading;  // the last dialog, "" for none
  const char* message;
};

class StrengthShop : public InfoBoxTest, public ::testing::WithParamInterface<ShopCase> {};

// A successful press takes 50 coins and adds 1 strength, up to 10. The result is checked in the
// file, in the dialog and on the settings panel.
TEST_P(StrengthShop, BuysStrengthForCoinsAndSaysWhy) {
  const ShopCase& c = GetParam();
  ASSERT_NE(Load(), nullptr);
  // Written after Load, whose first wake stores a strength of 2 and would otherwise supply the
  // starting value. The panel is opened only afterwards, so it starts from the row's numbers.
  PlayerPrefs::SetInt("Coins", c.coins);
  PlayerPrefs::SetFloat("PlayerPower", c.power);
  PlayerPrefs::Save();
  InfoBox::instance->EnablePanel(true);
  for (int n = 0; n < c.presses; ++n)
    ASSERT_TRUE(Click(std::string(kPanels) + "/Setting/AddPower"));
  auto file = File();
  EXPECT_EQ(std::stoi(file["Coins"]), c.coinsAfter);
  EXPECT_EQ(std::stof(file["PlayerPower"]), c.powerAfter);
  // An empty heading has the terminator as its first character, which stands for a row in which no
  // dialog may show.
  EXPECT_EQ(Dialog()->isShowing(), *c.heading != '\0');
  if (*c.heading) {
    EXPECT_EQ(Dialog()->heading(), c.heading);
    EXPECT_EQ(Dialog()->message(), c.message);
  }
  // The settings panel shows the balance and the strength.
  EXPECT_EQ(At(std::string(kPanels) + "/Setting/CoinText")->GetComponent<platform::Text>()->text,
            std::to_string(c.coinsAfter));
  // The bar runs from 0 to 1 with 10 as full strength, so a strength of 4 fills 0.4 of it.
  EXPECT_FLOAT_EQ(InfoBox::instance->StrengthBar->fillAmount(), c.powerAfter / 10);
  // The prompt to add strength is hidden once the strength has reached 10.
  EXPECT_EQ(Active(std::string(kPanels) + "/Setting/AddPower/AddStrengthText"), c.powerAfter < 10);
}

// The coins are checked before the strength: 49 coins at full strength still bring the refusal,
// while 50 coins at full strength change nothing and stay silent. TwoSteps ends at 120 - 100 = 20
// coins and strength 4. In the last row eight presses use up the 400 coins and reach 10, and the
// ninth finds an empty balance, so its refusal is the last dialog.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrengthShop,
    ::testing::Values(ShopCase{"TooFewCoinsAtFullStrength", 49, 10, 1, 49, 10, "Insufficient Coins",
                               "Please buy some coins to get more power."},
                      ShopCase{"TooFewCoins", 49, 2, 1, 49, 2, "Insufficient Coins",
                               "Please buy some coins to get more power."},
                      ShopCase{"FullStrengthTakesNoCoins", 50, 10, 1, 50, 10, "", ""},
                      ShopCase{"TwoSteps", 120, 2, 2, 20, 4, "Congratulations",
                               "Player Strength Increased"},
                      ShopCase{"EightStepsToTheTop", 400, 2, 9, 0, 10, "Insufficient Coins",
                               "Please buy some coins to get more power."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(InfoBoxTest, AchievementsShowProgressAndBecomeClaimableAtTheThreshold) {
  ASSERT_NE(Load(), nullptr);
  // Ten rhinos reach the tiers 1, 5 and 10 but not 50, five deer exactly meet tier 5, and 57
  // crocodiles go past the top tier. Zebra is left at its default of 0.
  OpenAchievements({{"Rhino", 10}, {"Deer", 5}, {"Crocodile", 57}});
  EXPECT_TRUE(Active(std::string(kPanels) + "/Achievements"));
  for (const char* row : {"Zebra1", "Zebra5", "Zebra10", "Zebra50"})
    EXPECT_TRUE(Locked(row)) << row;
  EXPECT_EQ(Value("Zebra1"), "0/1");
  EXPECT_EQ(Value("Zebra5"), "0/5");
  EXPECT_EQ(Value("Zebra10"), "0/10");
  EXPECT_EQ(Value("Zebra50"), "0/50");
  for (const char* row : {"Rhino1", "Rhino5", "Rhino10"})
    EXPECT_TRUE(Claimable(row)) << row;
  EXPECT_TRUE(Locked("Rhino50"));
  EXPECT_EQ(Value("Rhino50"), "10/50");
  EXPECT_TRUE(Claimable("Deer5")) << "a tier-5 flag that was never written is not claimed";
  // The count is shown as it is and not cut to the threshold.
  EXPECT_EQ(Value("Crocodile50"), "57/50");
  EXPECT_TRUE(Claimable("Crocodile50"));
  EXPECT_EQ(Errors(), 0) << w.log();
}

TEST_F(InfoBoxTest, AClaimPaysOnceSavesTheFlagAndDisablesTheButton) {
  ASSERT_NE(Load(), nullptr);
  // The crocodile's top tier pays 100, so the 7 coins have to become 107.
  OpenAchievements({{"Crocodile", 50}, {"Coins", 7}});
  const std::string button = kRows + "Crocodile50/Button";
  ASSERT_TRUE(Click(button));
  auto file = File();
  EXPECT_EQ(file["Coins"], "107");
  EXPECT_EQ(file["Crocodile50"], "1");
  EXPECT_EQ(Dialog()->heading(), "Congratulations");
  EXPECT_EQ(Dialog()->message(), "You have claimed 100 in your account.");
  EXPECT_FALSE(Claimable("Crocodile50"));
  EXPECT_FALSE(Click(button)) << "a claimed button cannot be pressed";
  // Reopening the panel keeps it disabled and pays nothing more.
  InfoBox::instance->InfoButtons("Achievements");
  EXPECT_FALSE(Claimable("Crocodile50"));
  EXPECT_FALSE(Click(button));
  // Unchanged after two more attempts, so the stored flag and the disabled button together keep
  // the reward from being paid twice.
  EXPECT_EQ(File()["Coins"], "107");
}

TEST_F(InfoBoxTest, ALockedRowPaysNothingAndShowsNoDialog) {
  ASSERT_NE(Load(), nullptr);
  OpenAchievements({{"Deer", 0}, {"Coins", 3}});
  // Called directly instead of through the button, so the method itself has to refuse a locked
  // row: 0 deer are below the threshold of 1.
  InfoBox::instance->ClaimReward("Deer1");
  EXPECT_FALSE(Dialog()->isShowing());
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("Deer1"), 0);
}

TEST_F(InfoBoxTest, TheCoinLabelShowsANewBalanceOnlyWhenTheSettingsPanelOpensAgain) {
  ASSERT_NE(Load(), nullptr);
  PlayerPrefs::SetInt("Coins", 5);
  InfoBox::instance->EnablePanel(true);
  OpenAchievements({{"Elephant", 1}});
  InfoBox::instance->ClaimReward("Elephant1");
  // The claim has already paid 2 coins into the store, but the label is written when the settings
  // panel opens and still shows the old 5.
  EXPECT_EQ(InfoBox::instance->CoinText->text, "5");
  // Opening the panel reads the balance again: 5 + 2 = 7.
  InfoBox::instance->InfoButtons("Setting");
  EXPECT_EQ(InfoBox::instance->CoinText->text, "7");
}

TEST_F(InfoBoxTest, ARowOutsideTheTableKeepsItsTextsAndPaysNothing) {
  ASSERT_NE(Load(), nullptr);
  // A row of the scene's own, already shown as reached.
  GameObject* rows = At(kRows.substr(0, kRows.size() - 1));
  // The new row gets the same child names as the template's rows, Value, Button and Lock, so that
  // it can be found and claimed like them.
  GameObject* row = w->CreateGameObject("Tiger1", rows->transform());
  w->CreateGameObject("Value", row->transform())->AddComponent<platform::Text>()->text = "scene";
  GameObject* button = w->CreateGameObject("Button", row->transform());
  button->AddComponent<platform::Button>();
  w->CreateGameObject("Label", button->transform());
  // The hidden lock makes the row count as reached; with the lock showing, the claim would be
  // refused as it is for Deer1.
  w->CreateGameObject("Lock", button->transform())->SetActive(false);
  OpenAchievements({{"Coins", 9}});
  EXPECT_EQ(Value("Tiger1"), "scene");
  InfoBox::instance->ClaimReward("Tiger1");
  // Without a table entry the reward is 0, yet the claim goes through: the dialog appears and the
  // flag is stored, while the 9 coins stay as they are.
  EXPECT_EQ(Dialog()->message(), "You have claimed 0 in your account.");
  auto file = File();
  EXPECT_EQ(file["Tiger1"], "1");
  EXPECT_EQ(file["Coins"], "9");
}

TEST_F(InfoBoxTest, CoinsStopAtTheTopOfTheRangeInsteadOfWrappingAround) {
  ASSERT_NE(Load(), nullptr);
  // The balance is 47 below the largest int, 2147483647, so a reward above 47 would overflow a
  // plain addition.
  OpenAchievements({{"Lioness", 50}, {"Coins", 2147483600}});
  InfoBox::instance->ClaimReward("Lioness50");
  EXPECT_EQ(File()["Coins"], "2147483647");
}

TEST_F(InfoBoxTest, TheEncyclopediaShowsEachAnimalsTextAndPicture) {
  ASSERT_NE(Load(), nullptr);
  InfoBox::instance->EnablePanel(true);
  InfoBox::instance->InfoButtons("Encyclopedia");
  // The order matters: position n must match AnimalTexts()[n] and the index passed to
  // ShowAnimalsDetail. Each name also serves as the button's name and as the last part of the
  // sprite's path.
  const std::vector<std::string> pictures = {"Lion",     "Lioness", "Crocodile", "Rabbit", "Zebra",
                                             "Elephant", "Rhino",   "Cub",       "Ibex",   "Deer"};
  const std::string detail = std::string(kPanels) + "/Encyclopedia/Detail/";
  for (int n = 0; n < 10; ++n) {
    ASSERT_TRUE(Click(std::string(kPanels) + "/Encyclopedia/Animals/" + pictures[n]));
    EXPECT_EQ(At(detail + "Description")->GetComponent<platform::Text>()->text,
              InfoBox::AnimalTexts()[n]);
    auto* sprite = At(detail + "Picture")->GetComponent<platform::Image>()->sprite;
    // Stops the test before a missing sprite is dereferenced in the next check.
    ASSERT_NE(sprite, nullptr) << n;
    EXPECT_EQ(sprite->path, "Sprites/Animals/" + pictures[n]);
  }
  // Index 3 is Rabbit in the order above. The dash in the lifespan is written as its UTF-8 bytes,
  // so the comparison does not depend on the encoding of the source.
  EXPECT_EQ(InfoBox::instance->AnimalsInfo[3],
            "Rabbits are small mammals in the family Leporidae of the order Lagomorpha.\nLifespan: "
            "1 \xE2\x80\x93 2 years (In the wild)\nSpeed: 60 km/h");
  EXPECT_EQ(Errors(), 0) << w.log();
  // An index outside the list is reported and changes nothing.
  InfoBox::instance->ShowAnimalsDetail(10);
  // The ten animals have the indices 0 to 9, so 10 is the first one outside. The count was 0 just
  // before, so this error belongs to that call, and the text of animal 9 stays on show.
  EXPECT_EQ(Errors(), 1);
  EXPECT_EQ(At(detail + "Description")->GetComponent<platform::Text>()->text,
            InfoBox::AnimalTexts()[9]);
}

TEST_F(InfoBoxTest, ThePlayerAnimalCanBeChosenOnlyInTheMenu) {
  ASSERT_NE(Load(), nullptr);
  InfoBox::instance->EnablePanel(true);
  InfoBox::instance->InfoButtons("Player");
  ASSERT_TRUE(Click(std::string(kPanels) + "/Player/Player2"));
  EXPECT_EQ(File()["CurrentPlayer"], "2");
  EXPECT_EQ(InfoBox::instance->sceneName, "Menu");
  EXPECT_FALSE(Dialog()->isShowing());

  // Every other scene refuses, the level and the result scenes alike.
  for (const char* scene : {"MorvakGame", "MorvakWin"}) {
    SCOPED_TRACE(scene);
    Load(scene);
    // The dialog belongs to the profile, which survives the scene change, so a refusal from the
    // previous round could still be open and satisfy the check below.
    Dialog()->Close();
    // Asks for 1 while 2 is stored, so a choice accepted by mistake would show in the file.
    InfoBox::instance->PlayerSelection(1);
    EXPECT_EQ(InfoBox::instance->sceneName, scene);
    EXPECT_TRUE(Dialog()->isShowing());
    EXPECT_EQ(Dialog()->heading(), "Request Denied");
    EXPECT_EQ(Dialog()->message(), "Sorry! you can't change player during hunting.");
    EXPECT_EQ(File()["CurrentPlayer"], "2");
  }
}

TEST_F(InfoBoxTest, TheSensitivitySliderShowsAndSavesTheStoredValue) {
  ASSERT_NE(Load(), nullptr);
  EXPECT_FLOAT_EQ(InfoBox::instance->SensitivityBar->value(), 30);
  InfoBox::instance->EnablePanel(true);
  // Setting the value runs the slider's change handler; the test itself saves nothing, so the 55
  // in the file comes from there.
  InfoBox::instance->SensitivityBar->SetValue(55);
  EXPECT_EQ(std::stof(File()["Sensitivity"]), 55.0f);
}

TEST_F(InfoBoxTest, TheSwitchesOfTheSettingsPanelMuteThePlayers) {
  ASSERT_NE(Load(), nullptr);
  InfoBox::instance->EnablePanel(true);
  ASSERT_TRUE(Click(std::string(kPanels) + "/Setting/MusicToggle"));
  EXPECT_TRUE(morvak::MusicScript::instance->GetComponent<platform::AudioSource>()->mute);
  ASSERT_TRUE(Click(std::string(kPanels) + "/Setting/SoundToggle"));
  EXPECT_TRUE(morvak::SoundScript::instance->GetComponent<platform::AudioSource>()->mute);
  // A second press of the same switch has to undo the first, so the handler must follow the
  // switch's state and not simply mute.
  ASSERT_TRUE(Click(std::string(kPanels) + "/Setting/MusicToggle"));
  EXPECT_FALSE(morvak::MusicScript::instance->GetComponent<platform::AudioSource>()->mute);
}

TEST_F(InfoBoxTest, MoreGamesOpenTheirStorePagesAndAnUnknownKeyNothing) {
  platform::Application::SetLauncher([](const std::vector<std::string>&) { return true; });
  platform::Application::ClearOpenedURLs();
  ASSERT_NE(Load(), nullptr);
  InfoBox::instance->EnablePanel(true);
  InfoBox::instance->InfoButtons("MoreGames");
  ASSERT_TRUE(Click(std::string(kPanels) + "/MoreGames/wolf"));
  InfoBox::instance->OurMoreGames("nothing");
  InfoBox::instance->ButtonMethods("nothing");
  // Comparing the whole list also proves that the two calls with an unknown key opened nothing.
  EXPECT_EQ(platform::Application::OpenedURLs(),
            std::vector<std::string>{"market://details?id=com.morvak.wolf"});
  platform::Application::SetLauncher({});
}

TEST(InfoBoxTable, ThirtyTwoAchievementsPaySevenHundredNinetyTwoCoins) {
  // The rewards are summed in two groups, the four animals named in the string and the rest. The
  // first group pays exactly twice as much: 264 + 528 = 792.
  int small = 0, large = 0;
  for (const auto& a : InfoBox::Achievements())
    (std::string("Crocodile Elephant Lioness Rhino").find(a.counter) != std::string::npos
         ? large
         : small) += a.reward;
  EXPECT_EQ(InfoBox::Achievements().size(), 32u);
  EXPECT_EQ(small, 264);
  EXPECT_EQ(large, 528);
  ASSERT_NE(InfoBox::FindAchievement("Crocodile10"), nullptr);
  EXPECT_EQ(InfoBox::FindAchievement("Crocodile10")->reward, 20);
  EXPECT_EQ(InfoBox::FindAchievement("Deer10")->reward, 10);
  EXPECT_EQ(InfoBox::FindAchievement("Deer10")->threshold, 10);
}

TEST(InfoBoxRegistry, EveryOperationAndFieldIsRegisteredByName) {
  // Looked up by text, since the compiler cannot notice a name that is missing from the registry
  // or was changed on one side only.
  const platform::ClassInfo* c = platform::Registry::Get().Find("InfoBox");
  ASSERT_NE(c, nullptr);
  for (const char* f :
       {"instance", "AnimalsInfo", "AnimalImage", "SensitivityBar", "MusicToggle", "SoundToggle",
        "StrengthBar", "CoinText", "AddStrengthText", "m_Scene", "sceneName"})
    EXPECT_NE(c->FindField(f), nullptr) << f;
  for (const char* m :
       {"EnablePanel", "InfoButtons", "ButtonMethods", "ShowAnimalsDetail", "PlayerSelection",
        "OurMoreGames", "ClaimReward", "AnimalDetail", "UserData", "UpdateAchievement"})
    EXPECT_NE(c->FindMethod(m), nullptr) << m;
}

}  // namespace
