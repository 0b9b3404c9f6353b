// The main menu: start, the unlock display and its highlight, level choice, modes, the
// switches, the panels, the back key, the outside pages and the app-services check.
#include <gtest/gtest.h>

#include <set>

#include "menu/MenuFixture.h"
#include "platform/app/AppServices.h"
#include "platform/input/InputService.h"
#include "platform/input/KeyCode.h"

namespace {

using menu_test::MenuFixture;
using platform::PlayerPrefs;

TEST(MorvakMenuManager, StartOpensTheFirstLevelsAndShowsTheStoredSwitches) {
  struct Case {
    int sound, music;  // -1: absent
    bool soundOn, musicOn;
  };
  // An absent key and 0 both show the switch as on. The row with 5 shows that 1 is not the only
  // value that reads as off.
  for (const Case& c : {Case{-1, -1, true, true}, Case{0, 1, true, false}, Case{1, 0, false, true},
                        Case{5, 5, false, false}}) {
    // Each case has its own store and scene, so nothing stored by one can decide the next.
    MenuFixture f;
    if (c.sound >= 0) PlayerPrefs::SetInt("Sound", c.sound);
    if (c.music >= 0) PlayerPrefs::SetInt("Music", c.music);
    f.Load();
    SCOPED_TRACE(std::to_string(c.sound) + "/" + std::to_string(c.music));
    // The first level of both environments is opened by the start alone; nothing was pressed.
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockLevel1"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("JungleUnlockLevel1"), 1);
    EXPECT_EQ(f.soundOn->activeSelf(), c.soundOn);
    EXPECT_EQ(f.soundOff->activeSelf(), !c.soundOn);
    EXPECT_EQ(f.musicOn->activeSelf(), c.musicOn);
    EXPECT_EQ(f.musicOff->activeSelf(), !c.musicOn);
  }
}

// The unlock display and the highlight, per environment: which buttons are open and which
// one shines.
TEST(MorvakMenuManager, LevelListShowsTheUnlockedLevelsAndShinesTheHighestOfTheRun) {
  struct Case {
    const char* name;
    const char* button;  // the environment button
    std::vector<std::string> unlocked;
    std::set<int> open;  // button indices
    int shine;
  };
  // The shine sits at the number of unlocked levels minus one, whichever levels they are. In the
  // gap case levels 1 and 5 are unlocked, that is two, so index 1 shines although its button is
  // locked. With twenty unlocked it is index 19. Level 1 is missing from the lists because the
  // start unlocks it.
  const Case cases[] = {
      {"fresh snow", "SnowMode", {}, {0}, 0},
      {"fresh jungle", "JungleMode", {}, {0}, 0},
      {"snow run of three", "SnowMode", {"UnlockLevel2", "UnlockLevel3"}, {0, 1, 2}, 2},
      {"a gap: the count decides", "SnowMode", {"UnlockLevel5"}, {0, 4}, 1},
      {"jungle keys only for jungle",
       "JungleMode",
       {"UnlockLevel2", "JungleUnlockLevel4"},
       {0, 3},
       1},
      {"snow ignores jungle keys", "SnowMode", {"JungleUnlockLevel2"}, {0}, 0},
      {"all twenty", "SnowMode", {}, {}, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MenuFixture f;
    std::vector<std::string> keys = c.unlocked;
    std::set<int> open = c.open;
    // The long row is filled in here: the keys run from 1 to 20, the button indices from 0 to 19.
    if (std::string(c.name) == "all twenty")
      for (int n = 1; n <= 20; ++n) {
        keys.push_back("UnlockLevel" + std::to_string(n));
        open.insert(n - 1);
      }
    for (const std::string& k : keys)
      PlayerPrefs::SetInt(k, 1);
    // The count must stop at the twentieth button. If this key were included, fresh snow would
    // count two and shine at index 1 instead of 0.
    PlayerPrefs::SetInt("UnlockLevel21", 1);  // no button: nothing to show
    f.Load();
    f.Press(c.button);
    EXPECT_TRUE(f.levelPanel->activeSelf());
    EXPECT_FALSE(f.modePanel->activeSelf());
    for (int i = 0; i < MenuFixture::kButtons; ++i) {
      EXPECT_EQ(f.Open(i), open.count(i) > 0) << "button " << i + 1;
      EXPECT_EQ(f.Locked(i), open.count(i) == 0) << "button " << i + 1;
      // Unlocking and shining leave the picture alone; only a level press changes it.
      EXPECT_TRUE(f.Normal(i)) << "button " << i + 1;
    }
    EXPECT_EQ(f.Shining(), std::vector<int>{c.shine});
  }
}

TEST(MorvakMenuManager, ModeAbsentShowsTheJungleUnlocks) {
  MenuFixture f;
  PlayerPrefs::SetInt("UnlockLevel3", 1);
  PlayerPrefs::SetInt("JungleUnlockLevel2", 1);
  f.Load();
  // Called directly, because an environment button would store a mode first. With none stored the
  // jungle keys decide: its level 2 is open, while level 3, unlocked only for snow, stays locked.
  f.manager->lockfirst();
  f.manager->checkUnlockLvls();
  EXPECT_TRUE(f.Open(0));
  EXPECT_TRUE(f.Open(1));
  EXPECT_TRUE(f.Locked(2));
}

TEST(MorvakMenuManager, EnvironmentButtonsStoreTheChoiceInTheSavedFile) {
  MenuFixture f;
  // A leftover from an earlier choice, to show that picking an environment sets the level back to
  // 0.
  PlayerPrefs::SetInt("Level", 7);
  f.Load();
  f.Press("CareerMode");
  f.Press("JungleMode");
  // Read anew from the folder, so these values were really written and are not just held in
  // memory. The default of -1 tells a stored 0 from a missing key.
  platform::PreferenceStore saved = f.Saved();
  EXPECT_EQ(saved.GetInt("FreeMode", -1), 0);
  EXPECT_EQ(saved.GetString("Mode"), "Jungle");
  EXPECT_EQ(saved.GetInt("Level", -1), 0);
  // The first-level unlocks have no save of their own but go with the next one.
  EXPECT_EQ(saved.GetInt("UnlockLevel1"), 1);
  EXPECT_EQ(saved.GetInt("JungleUnlockLevel1"), 1);
  // In career mode the environment leads to the level list, so no fade may have begun.
  EXPECT_EQ(f.Fader(), nullptr);
}

TEST(MorvakMenuManager, FreeRoamGoesStraightToLoadingWithoutTheLevelList) {
  for (const char* env : {"SnowMode", "JungleMode"}) {
    SCOPED_TRACE(env);
    MenuFixture f;
    PlayerPrefs::SetInt("Level", 4);
    f.Load();
    f.Press("FreeMode");
    EXPECT_EQ(f.Saved().GetInt("FreeMode"), 1);
    f.Press(env);
    ASSERT_NE(f.Fader(), nullptr);
    EXPECT_EQ(f.Fader()->sceneName, "MorvakGameLoading");
    EXPECT_EQ(f.Saved().GetInt("Level", -1), 0);
    // No button shines, as the highlight belongs to the level list, which free roam skips.
    EXPECT_EQ(f.Shining(), std::vector<int>{});
    if (std::string(env) == "SnowMode") {
      EXPECT_FALSE(f.levelPanel->activeSelf());
    }
    EXPECT_TRUE(f.modePanel->activeSelf());
    // Follows the fade to its end, since naming the right scene does not yet prove that it is
    // reached.
    for (int i = 0; i < 120 && f.w->activeScene() != "MorvakGameLoading"; ++i)
      f.w.step();
    EXPECT_EQ(f.w->activeScene(), "MorvakGameLoading");
  }
}

TEST(MorvakMenuManager, LevelButtonsSelectWithThePictureAndNoSave) {
  MenuFixture f;
  for (int n = 2; n <= 6; ++n)
    PlayerPrefs::SetInt("UnlockLevel" + std::to_string(n), 1);
  f.Load();
  f.Press("SnowMode");
  // Opening the list has clicked already, so the presses below are measured from here.
  const int clicks = f.clicks();
  f.Press("Level3");
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2);
  EXPECT_TRUE(f.Selected(2));
  EXPECT_TRUE(f.Normal(0));
  f.Press("Level5");
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 4);
  // The stored level tells which button to set back: it was 2, so index 2 gets the normal picture
  // before index 4 is selected.
  EXPECT_TRUE(f.Normal(2));
  EXPECT_TRUE(f.Selected(4));
  EXPECT_EQ(f.clicks(), clicks + 2);
  // The 0 in the file comes from the SnowMode press. The 4 exists only in memory until something
  // else saves.
  EXPECT_EQ(f.Saved().GetInt("Level", -1), 0) << "a level choice is not saved on its own";
  // Buttons 21 .. 24 store the level without a picture change.
  f.Press("Level22");
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 21);
  // Level 21 has no button to mark, and the old mark at index 4 stays where it was. The stored
  // level and the visible mark now differ, which the next press has to clear up.
  EXPECT_TRUE(f.Selected(4));
  // From there (no button at index 21) every button is reset, and only the new one shows.
  f.Press("Level2");
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 1);
  for (int i = 0; i < MenuFixture::kButtons; ++i)
    EXPECT_EQ(f.Selected(i), i == 1) << "button " << i + 1;
  // A stored level outside the list is no index either.
  PlayerPrefs::SetInt("Level", -3);
  f.Press("Level4");
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
  EXPECT_TRUE(f.Selected(3));
  // The mark at index 1 is gone although the stored -3 did not point to it: here too all buttons
  // were reset.
  EXPECT_TRUE(f.Normal(1));
  EXPECT_FALSE(f.w.logged("error")) << f.w.log();
}

TEST(MorvakMenuManager, NamesOutsideTheTableDoNothing) {
  MenuFixture f;
  f.Load();
  PlayerPrefs::SetInt("Level", 3);
  const int clicks = f.clicks();
  // Near misses of valid names: numbers just outside 1 to 24, a leading zero, a trailing letter or
  // space, and the wrong case. Only an exact name counts.
  for (const char* name :
       {"", "Level0", "Level25", "Level01", "Level3x", "level3", "play", "Info "})
    f.Press(name);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
  // Not even the click is heard, so a press with an unknown name leaves no trace at all.
  EXPECT_EQ(f.clicks(), clicks);
  EXPECT_EQ(f.Fader(), nullptr);
}

TEST(MorvakMenuManager, PlayFadesToTheLevelsLoadingSceneWithARoar) {
  MenuFixture f;
  f.Load();
  f.Press("Play");
  ASSERT_NE(f.Fader(), nullptr);
  EXPECT_EQ(f.Fader()->sceneName, "MorvakGameLoading");
  EXPECT_FLOAT_EQ(f.Fader()->speedMultiplier, 2);
  EXPECT_TRUE(f.recording().WasPlayed("SFX/Roar"));
}

TEST(MorvakMenuManager, SoundOffSilencesClicksAndRoarButEveryEffectStays) {
  MenuFixture f;
  PlayerPrefs::SetInt("Sound", 1);
  f.Load();
  // Drops what was recorded during the start, so that only the presses below are judged.
  f.recording().Clear();
  f.Press("MainPlay");
  f.Press("CareerMode");
  f.Press("SnowMode");
  f.Press("Level1");
  f.Press("Play");
  EXPECT_FALSE(f.recording().WasPlayed("SFX/Jump"));
  EXPECT_FALSE(f.recording().WasPlayed("SFX/Roar"));
  // The fade and the open level list show that the presses did their work and were merely silent.
  ASSERT_NE(f.Fader(), nullptr);
  EXPECT_TRUE(f.levelPanel->activeSelf());
}

TEST(MorvakMenuManager, SwitchHandlersStoreTheStateAndDriveTheMusic) {
  MenuFixture f;
  f.Load();
  // The test ends here if no music plays, because stopping it would then prove nothing.
  ASSERT_TRUE(f.music->isPlaying());
  f.manager->MusicOff();
  EXPECT_FALSE(f.music->isPlaying());
  EXPECT_EQ(f.Saved().GetInt("Music"), 1);
  f.manager->MusicOn();
  EXPECT_TRUE(f.music->isPlaying());
  EXPECT_EQ(f.Saved().GetInt("Music", -1), 0);

  f.recording().Clear();
  // The new state is stored before the click is played. Switching off is therefore already silent,
  // and switching on is already heard.
  f.manager->SoundOff();
  EXPECT_EQ(f.Saved().GetInt("Sound"), 1);
  EXPECT_FALSE(f.recording().WasPlayed("SFX/Jump")) << "now silent";
  f.manager->SoundOn();
  EXPECT_EQ(f.Saved().GetInt("Sound", -1), 0);
  EXPECT_TRUE(f.recording().WasPlayed("SFX/Jump")) << "now audible";
  // The looks are the scene's business after the start: the handlers leave them as they were.
  EXPECT_TRUE(f.soundOn->activeSelf());
  EXPECT_FALSE(f.soundOff->activeSelf());
}

TEST(MorvakMenuManager, DismissedPanelsGoAfterTheirDelay) {
  MenuFixture f;
  f.Load();
  // The fixture hides this panel at the start, so it is opened here for its dismissal to be
  // visible; the rating panel is open from the start.
  f.quitPanel->SetActive(true);
  f.Press("RateLater");
  f.Press("NoQuit");
  f.w.advance(0.3f);
  EXPECT_TRUE(f.ratePanel->activeSelf());
  EXPECT_TRUE(f.quitPanel->activeSelf());
  // 0.45 s in all. The two checks place the delay between 0.3 s and 0.45 s without fixing its
  // exact length.
  f.w.advance(0.15f);
  EXPECT_FALSE(f.ratePanel->activeSelf());
  EXPECT_FALSE(f.quitPanel->activeSelf());
}

TEST(MorvakMenuManager, OutsidePagesOpenThroughTheAdvertisingManagerEvenWithSoundOff) {
  MenuFixture f;
  // Set before Load, because the scene is built there and has no advertising manager unless asked
  // for one.
  f.withAds = true;
  PlayerPrefs::SetInt("Sound", 1);
  f.Load();
  f.Press("Privacy");
  f.Press("MoreGames");
  f.Press("RateNow");
  const std::vector<std::string> want = {
      morvak::AdsInappManager::kPrivacyPolicyPlaceholder,
      morvak::AdsInappManager::kMoreAppsPlaceholder,
      "market://details?id=" + platform::Application::identifier()};
  // Comparing the whole list also checks the order and that no press opened a second page.
  EXPECT_EQ(platform::Application::OpenedURLs(), want);
  EXPECT_EQ(f.Saved().GetInt("RateDone"), 1);
  EXPECT_FALSE(f.recording().WasPlayed("SFX/Jump"));
}

TEST(MorvakMenuManager, WithoutAProfileTheInfoButtonSaysWhy) {
  MenuFixture f;
  f.Load();
  f.Press("Info");
  EXPECT_TRUE(f.w.logged("no InfoBox")) << f.w.log();
  // The click comes even though there is no profile to show.
  EXPECT_TRUE(f.recording().WasPlayed("SFX/Jump"));
}

TEST(MorvakMenuManager, YesQuitEndsTheGame) {
  MenuFixture f;
  f.Load();
  f.Press("YesQuit");
  // The request stays set in the application; the fixture's destructor takes it back for the tests
  // that follow.
  EXPECT_TRUE(platform::Application::quitRequested());
}

TEST(MorvakMenuManager, BackKeyOpensTheQuitDialogOnlyOnAndroid) {
  // The Linux run is the counterpart: the same key in the same scene must leave the dialog closed.
  for (auto p : {platform::RuntimePlatform::LinuxPlayer, platform::RuntimePlatform::Android}) {
    MenuFixture f;
    platform::Application::SetPlatformOverride(p);
    f.Load();
    auto& input = f.w->GetService<platform::InputService>();
    // The key is held for one frame and released for the next, as in a short tap.
    input.SetKey(platform::KeyCode::Escape, true);
    f.w.step();
    input.SetKey(platform::KeyCode::Escape, false);
    f.w.step();
    EXPECT_EQ(f.quitPanel->activeSelf(), p == platform::RuntimePlatform::Android);
  }
}

TEST(MorvakMenuManager, AppServicesAnswerIsKeptOnTheMainThread) {
  struct Case {
    platform::DependencyStatus answer;
    bool kept;
  };
  for (const Case& c : {Case{platform::DependencyStatus::Available, true},
                        Case{platform::DependencyStatus::UnavailableMissing, false}}) {
    MenuFixture f;
    // Set before Load, which starts the check. The short delay keeps the answer from being there
    // by the time of the first expectation.
    platform::AppServices::SetSettings({.answerDelaySeconds = 0.01f, .answer = c.answer});
    f.Load();
    EXPECT_EQ(f.manager->app, nullptr) << "not before the answer";
    platform::AppServices::WaitForPendingChecks();
    // The wait only ensures that the answer has been given; the menu takes it over in a frame of
    // the main thread, so one more step is needed before `app` can be set.
    f.w.step();
    EXPECT_EQ(f.manager->app != nullptr, c.kept);
    EXPECT_EQ(f.w.logged("UnavailableMissing"), !c.kept) << f.w.log();
  }
  // The settings are static and would otherwise reach later tests.
  platform::AppServices::SetSettings({});
}

// Has no expectation of its own and passes if nothing crashes. The menu is replaced and the
// fixture destroyed while the answer, 0.05 s away, may still be pending.
TEST(MorvakMenuManager, AppServicesAnswerAfterTheMenuIsGoneTouchesNothing) {
  platform::AppServices::SetSettings({.answerDelaySeconds = 0.05f});
  {
    MenuFixture f;
    f.Load();
    f.w->LoadSceneNow("GameMenuLoader");
  }
  // Waits outside the block, so that a late answer arrives while this test is still running and
  // after its menu and world are gone.
  platform::AppServices::WaitForPendingChecks();
  platform::AppServices::SetSettings({});
}

}  // namespace
