// The level manager: set-up, the start sequence, the per-frame step, the HUD buttons and
// switches, prey health, the named-target list, the slot rule and the end of a level.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "camera/FreeLookCameraRig.h"
#include "level/LevelFixture.h"
#include "platform/reflect/Registry.h"
#include "platform/render/Camera.h"

using level_test::LevelFixture;
using morvak::MorvakGameManager;
using platform::GameObject;
using platform::PlayerPrefs;

namespace {

// Parameter rows print as their names in test output.
template <class Row>
requires requires(const Row& r) {
  r.name;
}
// GoogleTest finds this by argument-dependent lookup, because the row structs live in the same
// unnamed namespace. The constraint limits it to types with a name member, so other values keep
// GoogleTest's own printing. Without it a failing row would be shown as raw bytes.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

// Stands in for the advertising manager: counts the requests the level sends it by name.
class FakeAds : public platform::Behaviour {
 public:
  // The counts are static because the tests hold no pointer to the component that receives the
  // calls. Reading a name that was not called gives 0, since operator[] inserts a zero entry, so a
  // check for no requests needs no special case.
  static std::map<std::string, int>& calls() {
    static std::map<std::string, int> c;
    return c;
  }
  void hideBannerAd() { ++calls()["hideBannerAd"]; }
  void ShowPlacementInterstitial() { ++calls()["ShowPlacementInterstitial"]; }
  void showInterstitialAd() { ++calls()["showInterstitialAd"]; }
};

// The flag exists for its initialiser, which registers the class before main runs. The strings are
// what a lookup by name sees, so each must match the request name the level sends, not merely the
// C++ method.
const bool kFakeAdsRegistered =
    platform::RegisterClass<FakeAds>("TestFakeAds", [](platform::ClassBuilder<FakeAds>& c) {
      c.Method("hideBannerAd", &FakeAds::hideBannerAd)
          .Method("ShowPlacementInterstitial", &FakeAds::ShowPlacementInterstitial)
          .Method("showInterstitialAd", &FakeAds::showInterstitialAd);
    });

class ManagerTest : public ::testing::Test {
 protected:
  // The counts belong to the class and not to the fixture, so without this a test would start with
  // the requests of the tests run before it in the same process.
  ManagerTest() { FakeAds::calls().clear(); }
  // An advertising manager that survives the level, as the real one does.
  void AddAds() {
    // Call this before Start: the start sequence already sends hideBannerAd, and Start loads the
    // level scene, which is why the object is marked to outlive a load.
    GameObject* ads = level.w->CreateGameObject("AdsInappManager");
    ads->AddComponent<FakeAds>();
    level.w->DontDestroyOnLoad(ads);
  }
  void Start(const std::string& mode, int lvl) {
    // Mode and level are stored before the load because the manager reads them while it is being
    // set up and started. An empty mode is written as an empty string; the key is not left out.
    PlayerPrefs::SetString("Mode", mode);
    PlayerPrefs::SetInt("Level", lvl);
    level.LoadAndStart();
  }
  MorvakGameManager& m() { return *level.o.manager; }
  int errors() const {
    int n = 0;
    for (const auto& l : platform::Debug::Lines())
      n += l.level == platform::LogLevel::Error;
    return n;
  }

  // GoogleTest builds a new ManagerTest for each test, so each gets its own level. Any change
  // through level.tweak has to be assigned before Load or Start, which is when the scene is built.
  LevelFixture level;
};

// ---- set-up ----

struct PlayerRow {
  // This also becomes the test's name suffix through the lambda in the instantiation, so it must
  // be unique in its suite and contain only letters, digits or underscores.
  const char* name;
  int stored;    // "CurrentPlayer"
  int expected;  // the animal switched on
  bool error;
};

// ManagerTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base. The other parameterised
// suites follow the same pattern.
class PlayerChoice : public ManagerTest, public ::testing::WithParamInterface<PlayerRow> {};

TEST_P(PlayerChoice, SwitchesOnTheAnimalItsIconCameraAndMinimapTarget) {
  const PlayerRow& r = GetParam();
  PlayerPrefs::SetInt("CurrentPlayer", r.stored);
  PlayerPrefs::SetFloat("PlayerPower", 4);
  PlayerPrefs::SetInt("Level", 3);
  // Load without the start sequence: everything checked below has to be in place once set-up is
  // done. For a stored 3 or -1 the choice falls back to animal 0, so players[0] and icons[0] are
  // on, the others off, and an error is logged.
  level.Load();
  for (int i = 0; i < LevelFixture::kPlayers; ++i) {
    EXPECT_EQ(level.o.players[static_cast<size_t>(i)]->activeSelf(), i == r.expected) << i;
    EXPECT_EQ(level.o.icons[static_cast<size_t>(i)]->activeSelf(), i == r.expected) << i;
  }
  EXPECT_EQ(m().CurrentPlayer.get(), level.o.players[static_cast<size_t>(r.expected)]);
  EXPECT_TRUE(level.o.cam->activeSelf());
  EXPECT_EQ(level.o.minimap->target.get(), level.o.players[static_cast<size_t>(r.expected)]);
  EXPECT_FLOAT_EQ(m().PlayerPunchPower, 4);
  EXPECT_TRUE(level.w.logged("This is Level:3"));
  // Comparing with the flag checks both directions: the bad indexes must be reported and the good
  // ones must not be.
  EXPECT_EQ(level.w.logged("is not an index of Players"), r.error) << level.w.log();
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerChoice,
                         ::testing::Values(PlayerRow{"First", 0, 0, false},
                                           PlayerRow{"Third", 2, 2, false},
                                           PlayerRow{"PastTheList", 3, 0, true},
                                           PlayerRow{"Negative", -1, 0, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// A camera that is a free-look rig is pointed at the chosen animal; a plain camera is left
// as the scene placed it.
struct CameraRow {
  const char* name;
  bool rig;      // PlayerCam carries a FreeLookCameraRig (with its pivot and camera)
  int stored;    // "CurrentPlayer"
  int expected;  // the animal the rig follows
};

class CameraTarget : public ManagerTest, public ::testing::WithParamInterface<CameraRow> {};

TEST_P(CameraTarget, TheRigFollowsTheChosenAnimal) {
  const CameraRow& r = GetParam();
  // Filled in by the tweak when Load builds the scene. It stays null for the plain camera, which
  // skips the target check below.
  morvak::FreeLookCameraRig* rig = nullptr;
  level.tweak = [&](level_test::LevelObjects& o) {
    if (!r.rig) return;
    rig = o.cam->AddComponent<morvak::FreeLookCameraRig>();
    platform::Transform* pivot =
        o.cam->world()->CreateGameObject("Pivot", o.cam->transform())->transform();
    o.cam->world()->CreateGameObject("Camera", pivot)->AddComponent<platform::Camera>();
  };
  PlayerPrefs::SetInt("CurrentPlayer", r.stored);
  level.Load();
  EXPECT_TRUE(level.o.cam->activeSelf());
  if (rig) {
    EXPECT_EQ(rig->m_Target.get(), level.o.players[static_cast<size_t>(r.expected)]->transform());
  }
  // Holds for the plain camera too: a PlayerCam without a rig is an accepted set-up and must not
  // be reported.
  EXPECT_FALSE(level.w.logged("FreeLookCameraRig")) << level.w.log();
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraTarget,
                         ::testing::Values(CameraRow{"RigOnTheSecondAnimal", true, 1, 1},
                                           CameraRow{"RigOnTheFirstWhenOutOfRange", true, 7, 0},
                                           CameraRow{"PlainCamera", false, 2, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

// PlayerPower is left unstored here, so this checks the fall-back value, whereas PlayerChoice
// stores 4 and expects it back.
TEST_F(ManagerTest, StrengthIsZeroBeforeTheFirstRunDefaults) {
  level.Load();
  EXPECT_FLOAT_EQ(m().PlayerPunchPower, 0);
}

// ---- start sequence ----

struct EnvironmentRow {
  const char* name;
  const char* mode;
  bool snow, jungle;
  const char* sky;
  bool fog;
};

class Environment : public ManagerTest, public ::testing::WithParamInterface<EnvironmentRow> {};

// The Snow, NoMode and LowerCase rows expect the same picture, which is also the scene's starting
// state. Jungle is the row that swaps the environments, the sky and the fog. The mode is matched
// by exact spelling.
TEST_P(Environment, FollowsTheMode) {
  const EnvironmentRow& r = GetParam();
  Start(r.mode, 0);
  EXPECT_EQ(level.o.snow->activeSelf(), r.snow);
  EXPECT_EQ(level.o.jungle->activeSelf(), r.jungle);
  auto& look = level.w->GetService<platform::RenderSettings>();
  EXPECT_EQ(look.skybox, r.sky);
  EXPECT_EQ(look.fog, r.fog);
  if (r.fog) {
    // The expected colour is given in bytes and scaled to the 0 to 1 range: 0x5A is 90, so red is
    // 90 / 255, about 0.353; green is 137 / 255, about 0.537; blue is 135 / 255, about 0.529.
    EXPECT_FLOAT_EQ(look.fogColour.r, 0x5A / 255.0f);
    EXPECT_FLOAT_EQ(look.fogColour.g, 0x89 / 255.0f);
    EXPECT_FLOAT_EQ(look.fogColour.b, 0x87 / 255.0f);
    EXPECT_FLOAT_EQ(look.fogColour.a, 1);
  }
  EXPECT_TRUE(level.w.logged(std::string("this is mode:") + r.mode));
}

// The fixture's scene starts with the snow environment on and the jungle off.
INSTANTIATE_TEST_SUITE_P(
    Modes, Environment,
    ::testing::Values(EnvironmentRow{"Snow", "Snow", true, false, "Default", false},
                      EnvironmentRow{"Jungle", "Jungle", false, true, "JungleSky", true},
                      EnvironmentRow{"NoMode", "", true, false, "Default", false},
                      EnvironmentRow{"LowerCase", "snow", true, false, "Default", false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ManagerTest, StartRecordsTheLevelClearsTheWinnerAndHidesTheBanner) {
  AddAds();
  PlayerPrefs::SetString("Winner", "Racer");
  Start("Snow", 7);
  // Reading the store again drops values that were set but not saved, so the checks below fail if
  // the start sequence forgets to save.
  level.ReloadPrefs();  // both are saved
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 7);
  EXPECT_EQ(PlayerPrefs::GetString("Winner"), "");
  // The winner is emptied, not deleted, so the key must still exist. The name stored before the
  // start makes the change visible.
  EXPECT_TRUE(PlayerPrefs::HasKey("Winner"));
  EXPECT_EQ(FakeAds::calls()["hideBannerAd"], 1);
  EXPECT_EQ(errors(), 0) << level.w.log();
}

TEST_F(ManagerTest, WithoutAnAdvertisingManagerTheStartStillCompletes) {
  Start("Jungle", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 2);
  // A missing advertising manager is an ordinary case: hiding the banner is skipped without an
  // error line, and the level number is still recorded.
  EXPECT_EQ(errors(), 0) << level.w.log();
}

TEST_F(ManagerTest, FreeRoamShowsItsAnimalsAndHidesTheTasks) {
  PlayerPrefs::SetInt("FreeMode", 1);
  Start("Snow", 3);
  EXPECT_TRUE(level.o.freeAnimals->activeSelf());
  EXPECT_FALSE(level.o.taskButton->activeSelf());
  EXPECT_FALSE(level.o.taskPanel->activeSelf());
  EXPECT_FALSE(level.o.objective->activeSelf());
  for (GameObject* g : level.o.groups)
    EXPECT_FALSE(g->activeSelf());
  EXPECT_FALSE(m().TasksComplete());  // free roam never completes
  // The level is recorded in free roam as well, because the end of a level compares CurrentLevel
  // with Level to tell a loss from a win.
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 3);
}

// Only 0 assigns tasks and only 1 roams. With 2 no task group, objective or free animal is
// switched on, and the task panel stays visible, whereas free roam hides it.
TEST_F(ManagerTest, AFreeModeValueOtherThanZeroOrOneNeitherAssignsNorRoams) {
  PlayerPrefs::SetInt("FreeMode", 2);
  Start("Snow", 3);
  EXPECT_FALSE(level.o.freeAnimals->activeSelf());
  EXPECT_FALSE(level.o.objective->activeSelf());
  EXPECT_TRUE(level.o.taskPanel->activeSelf());
  for (GameObject* g : level.o.groups)
    EXPECT_FALSE(g->activeSelf());
}

struct MusicRow {
  const char* name;
  const char* mode;
  int level;
  int freeMode;
  // 0 means on and 1 means off, the reverse of a usual flag. Sound is stored in the same way.
  int music;  // "Music"
  bool background, race;
};

class Music : public ManagerTest, public ::testing::WithParamInterface<MusicRow> {};

// At most one of the two tracks plays, and neither does when the switch is off. The level number
// alone does not decide: level 4 is a race in Snow but not in Jungle. Free roam keeps the race
// track on Snow 4, yet drops it on Snow 14 and Jungle 6.
TEST_P(Music, BackgroundOrRaceByModeLevelAndSwitch) {
  const MusicRow& r = GetParam();
  PlayerPrefs::SetInt("FreeMode", r.freeMode);
  PlayerPrefs::SetInt("Music", r.music);
  Start(r.mode, r.level);
  EXPECT_EQ(level.o.music->isPlaying(), r.background);
  EXPECT_EQ(level.o.race->isPlaying(), r.race);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, Music,
    ::testing::Values(MusicRow{"SnowRace", "Snow", 4, 0, 0, false, true},
                      MusicRow{"SnowRaceMusicOff", "Snow", 4, 0, 1, false, false},
                      MusicRow{"SnowRaceInFreeRoam", "Snow", 4, 1, 0, false, true},
                      MusicRow{"SnowFamilyRace", "Snow", 14, 0, 0, false, true},
                      MusicRow{"SnowLevel14InFreeRoam", "Snow", 14, 1, 0, true, false},
                      MusicRow{"SnowHunt", "Snow", 3, 0, 0, true, false},
                      MusicRow{"SnowHuntMusicOff", "Snow", 3, 0, 1, false, false},
                      MusicRow{"JungleRace", "Jungle", 11, 0, 0, false, true},
                      MusicRow{"JungleFamilyRace", "Jungle", 6, 0, 0, false, true},
                      MusicRow{"JungleLevel6InFreeRoam", "Jungle", 6, 1, 0, true, false},
                      MusicRow{"JungleLevel4", "Jungle", 4, 0, 0, true, false},
                      // No mode: the level leaves the music as the player started it.
                      MusicRow{"NoModeLevel4", "", 4, 0, 0, true, false},
                      MusicRow{"NoModeMusicOff", "", 4, 0, 1, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ManagerTest, SwitchesShowTheStoredStates) {
  struct Row {
    int sound, music;
  };
  for (Row r : {Row{0, 0}, Row{1, 0}, Row{0, 1}, Row{1, 1}}) {
    // Each pair gets a level of its own, since the buttons are set from the stored values at the
    // start. The trace below tells which pair failed, as the four runs share the same checks.
    LevelFixture fresh;
    PlayerPrefs::SetInt("Sound", r.sound);
    PlayerPrefs::SetInt("Music", r.music);
    fresh.LoadAndStart();
    SCOPED_TRACE("Sound " + std::to_string(r.sound) + ", Music " + std::to_string(r.music));
    EXPECT_EQ(fresh.o.soundOn->activeSelf(), r.sound == 0);
    EXPECT_EQ(fresh.o.soundOff->activeSelf(), r.sound != 0);
    EXPECT_EQ(fresh.o.musicOn->activeSelf(), r.music == 0);
    EXPECT_EQ(fresh.o.musicOff->activeSelf(), r.music != 0);
  }
}

// ---- per frame ----

TEST_F(ManagerTest, EatMeterFollowsTheEatButtonAndTheJoystickComesBack) {
  Start("Snow", 1);
  level.o.joystick->SetEnabled(false);  // as the eat action locks it
  level.o.eatButton->SetActive(true);
  // The container changes on the next step and not at the moment the button does, so a step is
  // needed after each change of the button.
  level.w.step();
  EXPECT_TRUE(level.o.eatContainer->activeSelf());
  EXPECT_FALSE(level.o.joystick->enabled());  // left as the eat action set it
  // With the eat button gone the step hides the container and enables the joystick again. While
  // the button was showing, the step had to leave the joystick locked.
  level.o.eatButton->SetActive(false);
  level.w.step();
  EXPECT_FALSE(level.o.eatContainer->activeSelf());
  EXPECT_TRUE(level.o.joystick->enabled());
}

TEST_F(ManagerTest, PerFrameStepOnlyRunsInTheLevelScene) {
  auto* scenes = dynamic_cast<level_test::CodeScenes*>(level.w->sceneProvider());
  // The same scene content is filed under a second name, so the scene name is the only difference.
  // The container staying off then shows that the step checks which scene is active.
  scenes->scenes["Elsewhere"] = scenes->scenes["MorvakGame"];
  level.w->LoadSceneNow("Elsewhere");
  level.w.step();
  level.o.eatButton->SetActive(true);
  level.w.step();
  EXPECT_FALSE(level.o.eatContainer->activeSelf());
}

// ---- buttons ----

TEST_F(ManagerTest, PauseSlowsGameTimeAndResumeHidesThePanelHalfASecondLater) {
  AddAds();
  Start("Snow", 1);
  m().ButtonMethods("Pause");
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 0.001f);
  EXPECT_TRUE(level.o.pause->activeSelf());
  EXPECT_EQ(FakeAds::calls()["ShowPlacementInterstitial"], 1);
  m().ButtonMethods("Pause");  // twice: the panel stays, a second request is made
  EXPECT_TRUE(level.o.pause->activeSelf());
  EXPECT_EQ(FakeAds::calls()["ShowPlacementInterstitial"], 2);
  EXPECT_EQ(level.clicks(), 2);

  m().ButtonMethods("Resume");
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1);
  // The panel hides 0.5 s after Resume: 0.4 s is too early, and 0.4 + 0.2 = 0.6 s is past it.
  // Resume has to restore the time scale as well, because at 0.001 that half second would take 500
  // s of real time.
  level.w.advance(0.4f);
  EXPECT_TRUE(level.o.pause->activeSelf());
  level.w.advance(0.2f);
  EXPECT_FALSE(level.o.pause->activeSelf());
}

TEST_F(ManagerTest, DelayedCallsCreepWhilePaused) {
  Start("Snow", 1);
  m().ButtonMethods("Ok");
  m().ButtonMethods("Pause");
  level.w.advance(5);  // five seconds of real time are five thousandths of game time
  EXPECT_TRUE(level.o.objective->activeSelf());
  m().ButtonMethods("Resume");
  // Five paused seconds counted as 5 x 0.001 = 0.005 s, so the objective was still showing. With
  // these 0.6 s the total since Ok is 0.605 s, enough for the delayed hide to run.
  level.w.advance(0.6f);
  EXPECT_FALSE(level.o.objective->activeSelf());
}

// The tweens start 3 s after a press. The first press at 0 s has them playing at 3.2 s and
// finished by 3.7 s; the second at 1 s has them playing again at 4.2 s. A press therefore
// schedules its own run and does not replace or cancel the earlier one.
TEST_F(ManagerTest, OkHidesTheObjectiveAndPlaysTheTaskTweensEachTime) {
  Start("Snow", 1);
  EXPECT_TRUE(level.o.objective->activeSelf());
  m().ButtonMethods("Ok");
  level.w.advance(0.6f);
  EXPECT_FALSE(level.o.objective->activeSelf());
  level.w.advance(0.4f);
  m().ButtonMethods("Ok");  // a second press at 1 s: its tweens are due at 4 s
  level.w.advance(2.2f);    // 3.2 s
  EXPECT_TRUE(level.o.panelTween->isPlaying());
  EXPECT_TRUE(level.o.buttonTween->isPlaying());
  level.w.advance(0.5f);  // 3.7 s: the first run is over
  EXPECT_FALSE(level.o.panelTween->isPlaying());
  level.w.advance(0.5f);  // 4.2 s: the second run
  EXPECT_TRUE(level.o.panelTween->isPlaying());
  EXPECT_TRUE(level.o.buttonTween->isPlaying());
}

struct FadeRow {
  const char* name;
  const char* button;
  const char* scene;
};

class FadeButtons : public ManagerTest, public ::testing::WithParamInterface<FadeRow> {};

TEST_P(FadeButtons, RestoreTimeAndFadeInBlackAtSpeedTwo) {
  Start("Snow", 1);
  // Pausing first leaves a time scale of 0.001 for the button to undo; without it the check for 1
  // would pass even if the button did nothing to time.
  m().ButtonMethods("Pause");
  m().ButtonMethods(GetParam().button);
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1);
  platform::SceneFader* fader = platform::SceneFader::Current();
  // An assertion and not an expectation, because the lines below read through the pointer.
  ASSERT_NE(fader, nullptr);
  EXPECT_EQ(fader->sceneName, GetParam().scene);
  EXPECT_EQ(fader->fadeColour, platform::Colour::black());
  EXPECT_FLOAT_EQ(fader->speedMultiplier, 2);
  EXPECT_TRUE(level.StepUntilScene(GetParam().scene));
  // One click for Pause and one for the button itself, counted after the new scene has been
  // reached.
  EXPECT_EQ(level.clicks(), 2);
}

INSTANTIATE_TEST_SUITE_P(Buttons, FadeButtons,
                         ::testing::Values(FadeRow{"Menu", "Menu", "GameMenuLoader"},
                                           FadeRow{"Replay", "Replay", "MorvakGameLoading"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Names are matched with their case, so "pause" does not pause. The click belongs to the press and
// not to a known name, which is why three unknown names give three clicks.
TEST_F(ManagerTest, AnyOtherButtonNameOnlyClicks) {
  Start("Snow", 1);
  for (const char* name : {"", "Jump", "pause"})
    m().ButtonMethods(name);
  EXPECT_EQ(level.clicks(), 3);
  EXPECT_FALSE(level.o.pause->activeSelf());
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1);
}

TEST_F(ManagerTest, ButtonsAreSilentWithSoundOff) {
  // 1 is the stored value for sound off. The presses below cover known names and an unknown one,
  // since both kinds click when sound is on.
  PlayerPrefs::SetInt("Sound", 1);
  Start("Snow", 1);
  m().ButtonMethods("Pause");
  m().ButtonMethods("Resume");
  m().ButtonMethods("Other");
  EXPECT_EQ(level.clicks(), 0);
}

// ---- switches ----

struct SwitchRow {
  const char* name;
  int sound, music;  // before
  // The handler to press. The four switches share one signature, so a row can carry a member
  // pointer that the test calls on the manager.
  void (MorvakGameManager::*handler)();
  int soundAfter, musicAfter;
  int clicks;
  bool musicPlaying;
};

class Switches : public ManagerTest, public ::testing::WithParamInterface<SwitchRow> {};

// The click follows the Sound value as it is after the switch. SoundOn goes from 1 to 0 and
// clicks; SoundOff goes from 0 to 1 and is silent. The music switches leave Sound alone, so they
// click only if it was already on.
TEST_P(Switches, StoreTheStateAndClickOnlyWithSoundOn) {
  const SwitchRow& r = GetParam();
  PlayerPrefs::SetInt("Sound", r.sound);
  PlayerPrefs::SetInt("Music", r.music);
  Start("Snow", 1);
  const bool onBefore = level.o.soundOn->activeSelf();
  (m().*r.handler)();
  level.ReloadPrefs();  // the switch saved its state
  EXPECT_EQ(PlayerPrefs::GetInt("Sound"), r.soundAfter);
  EXPECT_EQ(PlayerPrefs::GetInt("Music"), r.musicAfter);
  EXPECT_EQ(level.clicks(), r.clicks);
  EXPECT_EQ(level.o.music->isPlaying(), r.musicPlaying);
  EXPECT_EQ(level.o.soundOn->activeSelf(), onBefore);  // the buttons are the scene's business
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Switches,
    ::testing::Values(
        SwitchRow{"SoundOnAlwaysClicks", 1, 0, &MorvakGameManager::SoundOn, 0, 0, 1, true},
        SwitchRow{"SoundOffNeverClicks", 0, 0, &MorvakGameManager::SoundOff, 1, 0, 0, true},
        SwitchRow{"MusicOnWithSound", 0, 1, &MorvakGameManager::MusicOn, 0, 0, 1, true},
        SwitchRow{"MusicOnWithoutSound", 1, 1, &MorvakGameManager::MusicOn, 1, 0, 0, true},
        SwitchRow{"MusicOffWithSound", 0, 0, &MorvakGameManager::MusicOff, 0, 1, 1, false},
        SwitchRow{"MusicOffWithoutSound", 1, 0, &MorvakGameManager::MusicOff, 1, 1, 0, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ManagerTest, RandomSoundPlaysAJungleClipOnTheManagersSource) {
  Start("Jungle", 1);
  m().RandomSound();
  auto* source = level.o.managerObject->GetComponent<platform::AudioSource>();
  ASSERT_NE(source->clip, nullptr);
  const std::string path = source->clip->path;
  // The clip is picked at random, so any of the three paths is right; the recording is then asked
  // for the very one that was chosen.
  EXPECT_TRUE(path == "SFX/jungle1" || path == "SFX/jungle2" || path == "SFX/jungle3") << path;
  EXPECT_TRUE(level.recording().WasPlayed(path));
}

TEST_F(ManagerTest, RandomSoundIsSilentWithSoundOff) {
  PlayerPrefs::SetInt("Sound", 1);
  Start("Jungle", 1);
  m().RandomSound();
  for (const char* clip : {"SFX/jungle1", "SFX/jungle2", "SFX/jungle3"})
    EXPECT_FALSE(level.recording().WasPlayed(clip));
}

// ---- prey health ----

struct HealthRow {
  const char* name;
  // A fraction of full health, not a number of points: 0.6 is shown as 60 out of 100.
  float health;
  const char* text;
  float fill;
};

class EnemyHealth : public ManagerTest, public ::testing::WithParamInterface<HealthRow> {};

TEST_P(EnemyHealth, ShowsNameBarTextAndPicture) {
  const HealthRow& r = GetParam();
  Start("Snow", 1);
  platform::Sprite* deer = level.sprite(1);
  m().UpdateEnemyHealth(r.health, "Deer", deer);
  // The parts are looked up by these names and paths below the panel. Renaming or moving one of
  // these objects in the scene breaks the display even though the code still compiles.
  platform::Transform* panel = level.o.healthPanel->transform();
  EXPECT_TRUE(level.o.healthPanel->activeSelf());
  EXPECT_EQ(panel->Find("EnemyName")->GetComponent<platform::Text>()->text, "Deer");
  EXPECT_EQ(panel->Find("BarBG/HealthBar/HealthText")->GetComponent<platform::Text>()->text,
            r.text);
  EXPECT_FLOAT_EQ(panel->Find("BarBG/HealthBar")->GetComponent<platform::Image>()->fillAmount(),
                  r.fill);
  EXPECT_EQ(panel->Find("EnemyImage")->GetComponent<platform::Image>()->sprite, deer);
  EXPECT_TRUE(level.w.logged("UpdateEnemyHealthHere"));
}

// The text is health times 100, keeping a fraction: 0.123456 gives 12.3456. Values below zero and
// NaN both show as 0 with an empty bar. The two blows are subtracted in float and do not land
// exactly on 0.2f, yet the text must still read 20 without trailing digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyHealth,
    ::testing::Values(
        HealthRow{"Full", 1.0f, "100/ 100", 1.0f}, HealthRow{"SixTenths", 0.6f, "60/ 100", 0.6f},
        HealthRow{"AfterTwoBlows", 1.0f - 0.4f - 0.4f, "20/ 100", 0.2f},
        HealthRow{"Fraction", 0.123456f, "12.3456/ 100", 0.123456f},
        HealthRow{"Zero", 0.0f, "0/ 100", 0.0f}, HealthRow{"BelowZero", -0.2f, "0/ 100", 0.0f},
        HealthRow{"NotANumber", std::numeric_limits<float>::quiet_NaN(), "0/ 100", 0.0f}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- named-target list ----

class TaskPanel : public ManagerTest {
 protected:
  // Three rows under TaskContainer (after its heading), each with its label as child 1.
  void AddRows() {
    // The rows are added while the scene is being built, so AddRows has to be called before Start.
    level.tweak = [](level_test::LevelObjects& o) {
      for (int j = 0; j < 3; ++j) {
        GameObject* row = o.taskRows->world()->CreateGameObject("Row" + std::to_string(j),
                                                                o.taskRows->transform());
        // Created before the label on purpose: child order follows creation order, and the text is
        // looked for at index 1.
        o.taskRows->world()->CreateGameObject("Icon", row->transform());
        o.taskRows->world()
            ->CreateGameObject("Label", row->transform())
            ->AddComponent<platform::Text>()
            ->text = "-";
      }
    };
  }
  // Reads the label of target j. The heading is child 0 of the container, so target j sits at
  // child j + 1; Row(0) reads child 1.
  std::string Row(int j) {
    return level.o.taskRows->transform()
        ->GetChild(j + 1)
        ->GetChild(1)
        ->gameObject()
        ->GetComponent<platform::Text>()
        ->text;
  }
};

TEST_F(TaskPanel, UpdatesEveryRowOfTheDeadKind) {
  AddRows();
  Start("Snow", 1);
  // The three lists run in parallel, with index j describing the target of row j. Deer appears
  // twice, so one call must rewrite rows 0 and 2, while the Ibex row keeps its placeholder.
  m().TargetNames = {"Deer", "Ibex", "Deer"};
  m().TargetCount = {2, 1, 1};
  m().TargetKilled = {2, 0, 0};
  m().UpdateTaskPanel("Deer");
  EXPECT_EQ(Row(0), "2/2");
  EXPECT_EQ(Row(1), "-");
  EXPECT_EQ(Row(2), "0/1");
  EXPECT_FALSE(level.o.dialog->isShowing());
  // Row 0 is met at 2/2, but Ibex and the second Deer are still at 0 of 1. One finished target is
  // not enough to record the task.
  EXPECT_FALSE(PlayerPrefs::HasKey("Task0"));
}

TEST_F(TaskPanel, AllTargetsMetRecordsTheTaskAndTellsThePlayer) {
  AddRows();
  Start("Snow", 1);
  m().TargetNames = {"Deer", "Ibex"};
  m().TargetCount = {1, 1};
  m().TargetKilled = {1, 2};
  m().UpdateTaskPanel("Ibex");
  // The killed number is shown as it is, even above the target, and 2 of 1 still counts as met.
  // The call names only Ibex, yet completion depends on Deer being met too.
  EXPECT_EQ(Row(1), "2/1");
  EXPECT_TRUE(level.w.logged("Task Completed"));
  EXPECT_EQ(PlayerPrefs::GetInt("Task0"), 1);
  EXPECT_TRUE(level.o.dialog->isShowing());
  EXPECT_EQ(level.o.dialog->heading(), "Perfect Hunter");
  EXPECT_EQ(level.o.dialog->message(), "Wow!! You have done it. Get ready for the next challenge");
}

// With no targets, "all met" would hold trivially. The call must not take that for a finished
// task, so nothing is recorded.
TEST_F(TaskPanel, EmptyListsDoNothing) {
  Start("Snow", 1);
  m().UpdateTaskPanel("Deer");
  EXPECT_FALSE(PlayerPrefs::HasKey("Task0"));
  EXPECT_EQ(errors(), 0);
}

TEST_F(TaskPanel, ShortCountListsAreReportedNotRead) {
  AddRows();
  Start("Snow", 1);
  m().TargetNames = {"Deer", "Ibex"};
  // Ibex is at index 1, but this list ends at index 0. The mismatch has to be noticed before the
  // lists are indexed.
  m().TargetCount = {1};
  m().TargetKilled = {0};
  m().UpdateTaskPanel("Ibex");
  EXPECT_TRUE(level.w.logged("TargetCount and TargetKilled must be as long as TargetNames"))
      << level.w.log();
}

// ---- the slot rule ----

TEST_F(ManagerTest, KillsAdvanceMatchingSlotsUpToTheirTargets) {
  Start("Snow", 16);  // meals x 2, Deer x 2, Rhino x 2
  EXPECT_FALSE(m().CountKill("Deer"));
  EXPECT_EQ(m().TaskStatus2, 1);
  // The labels count from 0 and the status fields from 1, so statusLabels[1] belongs to
  // TaskStatus2.
  EXPECT_EQ(level.o.statusLabels[1]->text, "1");
  m().CountKill("Deer");
  m().CountKill("Deer");  // the slot is met: no more
  EXPECT_EQ(m().TaskStatus2, 2);
  EXPECT_EQ(m().TaskStatus, 0);  // meals are not kills
  m().CountKill("Rhino");
  m().CountKill("Rhino");
  // Both kill slots are full by now, so the meals decide. The first makes 1 of 2 and returns
  // false; the second makes 2 of 2 and returns true, which means that every slot is met.
  EXPECT_FALSE(m().CountMeal());
  EXPECT_TRUE(m().CountMeal());
  EXPECT_EQ(level.o.statusLabels[0]->text, "2");
  m().CountMeal();
  EXPECT_EQ(m().TaskStatus, 2);
}

TEST_F(ManagerTest, OneKillCountsForEverySlotOfItsKind) {
  Start("Snow", 11);
  // Slot 3 is given the same animal as slot 1, so a single kill has two matches. The search must
  // not stop at the first.
  m().PreyName3 = "Ibex";
  m().CountKill("Ibex");
  EXPECT_EQ(m().TaskStatus, 1);
  EXPECT_EQ(m().TaskStatus3, 1);
}

TEST_F(ManagerTest, AMealCountsForTheFirstSlotWhateverItNames) {
  Start("Jungle", 0);  // Deer x 1
  // The slot names Deer, but a meal fills it all the same. Its target is 1, so this one call
  // completes the level.
  EXPECT_TRUE(m().CountMeal());
  EXPECT_EQ(m().TaskStatus, 1);
}

TEST_F(ManagerTest, JungleEatingLevelIgnoresKills) {
  Start("Jungle", 9);  // meals x 2
  // Six kinds are tried against a level whose only task is eating. The status must stay at 0 of 2,
  // because kills and meals are counted apart.
  for (const char* kind : {"Deer", "Ibex", "Rhino", "Rabbit", "Elephant", "Morvak"})
    m().CountKill(kind);
  EXPECT_EQ(m().TaskStatus, 0);
  EXPECT_FALSE(m().TasksComplete());
}

// ---- level end ----

struct EndRow {
  const char* name;
  const char* mode;
  int started;  // "CurrentLevel"
  int now;      // "Level" at the end
  const char* scene;
  const char* unlock;  // "" for none
};

class LevelEnd : public ManagerTest, public ::testing::WithParamInterface<EndRow> {};

// A win is Level differing from CurrentLevel, and the key unlocked is Level + 1: started at 4 and
// now at 5 gives UnlockLevel6. Modes other than Snow, even an empty or unknown one, use the Jungle
// prefix. A Level of 21 or -1 still fades to the win scene but unlocks nothing.
TEST_P(LevelEnd, FadesToTheResultAndUnlocksTheNextLevel) {
  const EndRow& r = GetParam();
  AddAds();
  Start(r.mode, r.started);
  // Must come after Start, which sets Level itself and records it as CurrentLevel. Written
  // earlier, the value would be overwritten and each row would look like a loss.
  PlayerPrefs::SetInt("Level", r.now);  // what the won steps (if any) left
  m().ReLoadScene();
  EXPECT_EQ(FakeAds::calls()["showInterstitialAd"], 1);
  level.ReloadPrefs();  // the unlock is saved
  std::vector<std::string> unlocks;
  // The whole store is searched, not just the expected key, so an extra unlock or one with the
  // wrong prefix is caught as well. "UnlockLevel" is part of both key forms. In SnowTwoWonSteps, 3
  // to 5, only level 6 may appear.
  for (const auto& e : PlayerPrefs::Current().Entries())
    if (e.key.find("UnlockLevel") != std::string::npos) unlocks.push_back(e.key);
  if (*r.unlock) {
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_EQ(unlocks[0], r.unlock);
    EXPECT_EQ(PlayerPrefs::GetInt(r.unlock), 1);
  } else {
    EXPECT_TRUE(unlocks.empty());
  }
  EXPECT_TRUE(level.StepUntilScene(r.scene)) << level.w->activeScene();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelEnd,
    ::testing::Values(EndRow{"SnowLost", "Snow", 4, 4, "MorvakLoose", ""},
                      EndRow{"SnowWonIndex4", "Snow", 4, 5, "MorvakWin", "UnlockLevel6"},
                      EndRow{"SnowWonFirst", "Snow", 0, 1, "MorvakWin", "UnlockLevel2"},
                      EndRow{"SnowWonLast", "Snow", 19, 20, "MorvakWin", "UnlockLevel21"},
                      EndRow{"SnowTwoWonSteps", "Snow", 3, 5, "MorvakWin", "UnlockLevel6"},
                      EndRow{"SnowPastTheLast", "Snow", 20, 21, "MorvakWin", ""},
                      EndRow{"SnowBelowZero", "Snow", 0, -1, "MorvakWin", ""},
                      EndRow{"JungleLost", "Jungle", 9, 9, "MorvakLoose", ""},
                      EndRow{"JungleWon", "Jungle", 0, 1, "MorvakWin", "JungleUnlockLevel2"},
                      EndRow{"NoModeWon", "", 2, 3, "MorvakWin", "JungleUnlockLevel4"},
                      EndRow{"OtherModeWonLast", "Savanna", 19, 20, "MorvakWin",
                             "JungleUnlockLevel21"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ManagerTest, FreeRoamDeathIsALoss) {
  PlayerPrefs::SetInt("FreeMode", 1);
  Start("Jungle", 5);
  // Nothing advances Level in free roam, so it still equals CurrentLevel, 5 and 5, and the result
  // is the loss scene.
  m().ReLoadScene();
  EXPECT_TRUE(level.StepUntilScene("MorvakLoose"));
}

// ---- scenes with faults ----

struct FaultRow {
  const char* name;
  std::function<void(level_test::LevelObjects&)> tweak;
  const char* mode;
  int level;
  const char* error;    // what the log names
  // False marks a fault that ends the start sequence before the level is recorded. The rows for
  // the animal list, camera, minimap and switch button are true, since those errors do not keep
  // the level from being recorded.
  bool startCompletes;  // "CurrentLevel" written
};

class Faults : public ManagerTest, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(Faults, StopTheStepWithAnErrorNamingTheField) {
  const FaultRow& r = GetParam();
  level.tweak = r.tweak;
  // A value that no row uses as its level, so finding r.level there afterwards proves that the
  // start sequence wrote it.
  PlayerPrefs::SetInt("CurrentLevel", -7);
  Start(r.mode, r.level);
  EXPECT_TRUE(level.w.logged(r.error)) << level.w.log();
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel") == r.level, r.startCompletes);
  level.w.step(3);  // the scene goes on running
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Faults,
    ::testing::Values(
        FaultRow{"NoPlayers", [](auto& o) { o.manager->Players.clear(); }, "Snow", 1,
                 "Players[0] is out of range (the list has 0 entries)", true},
        FaultRow{"NoCamera", [](auto& o) { o.manager->PlayerCam = nullptr; }, "Snow", 1,
                 "PlayerCam is not set", true},
        FaultRow{"MinimapWithoutComponent", [](auto& o) { o.manager->MiniMap = o.cam; }, "Snow", 1,
                 "MiniMap (PlayerCam) has no Minimap", true},
        FaultRow{"NoSnowEnvironment", [](auto& o) { o.manager->SnowEnvironment = nullptr; }, "Snow",
                 1, "SnowEnvironment is not set", false},
        FaultRow{"SnowEnvironmentNotNeededWithoutMode",
                 [](auto& o) { o.manager->SnowEnvironment = nullptr; }, "", 1, "", true},
        FaultRow{"ShortContentList", [](auto& o) { o.manager->LevelsContent.resize(10); }, "Snow",
                 15, "LevelsContent[15] is out of range (the list has 10 entries)", false},
        FaultRow{"ShortSpriteList", [](auto& o) { o.manager->TargetSprite.resize(6); }, "Snow", 10,
                 "TargetSprite[6] is out of range", false},
        FaultRow{"MissingLabel", [](auto& o) { o.manager->TargetTaskText2 = nullptr; }, "Jungle", 4,
                 "TargetTaskText2 is not set", false},
        FaultRow{"NoRaceMusic", [](auto& o) { o.manager->RacingSound = nullptr; }, "Snow", 4,
                 "RacingSound is not set", false},
        FaultRow{"NoSwitchButton", [](auto& o) { o.manager->MusicOffButton = nullptr; }, "Snow", 1,
                 "MusicOffButton is not set", true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ManagerTest, WithoutTheMusicPlayerTheStartStopsAtTheMusic) {
  // Has to be set before Start, because it decides what the scene is built with.
  level.withAudioPlayers = false;
  Start("Snow", 1);
  EXPECT_TRUE(level.w.logged("MusicScript.instance is not set")) << level.w.log();
  // Together with the next check this fixes the order of the start sequence: tasks, then music,
  // then recording the level. An error in the music step leaves the earlier work in place.
  EXPECT_TRUE(level.o.groups[1]->activeSelf());       // tasks came before the music
  EXPECT_FALSE(PlayerPrefs::HasKey("CurrentLevel"));  // the rest did not run
  m().ButtonMethods("Other");  // a click without a sound player is an error, not a crash
  EXPECT_TRUE(level.w.logged("SoundScript.instance is not set"));
}

TEST_F(ManagerTest, PauseWithoutItsPanelStopsBeforeTheAdAndTheClick) {
  AddAds();
  level.tweak = [](auto& o) { o.manager->PausePanel = nullptr; };
  Start("Snow", 1);
  // Pause shows its panel before it requests the ad and clicks. The missing panel ends the handler
  // there, so both counts below stay at 0.
  m().ButtonMethods("Pause");
  EXPECT_TRUE(level.w.logged("PausePanel is not set"));
  EXPECT_EQ(FakeAds::calls()["ShowPlacementInterstitial"], 0);
  EXPECT_EQ(level.clicks(), 0);
}

TEST_F(ManagerTest, HealthPanelWithoutItsPartsIsReported) {
  Start("Snow", 1);
  // Breaks the path to the bar while leaving the bar itself in the scene. The panel must stay
  // hidden after the error, so that a half-filled one is not shown.
  level.o.healthPanel->transform()->Find("BarBG")->gameObject()->name = "Bar";
  m().UpdateEnemyHealth(0.5f, "Ibex", nullptr);
  EXPECT_TRUE(level.w.logged("has no child BarBG/HealthBar")) << level.w.log();
  EXPECT_FALSE(level.o.healthPanel->activeSelf());
}

TEST_F(ManagerTest, MissingEatReferencesAreReportedOnce) {
  level.tweak = [](auto& o) { o.manager->AnimalEatContainer = nullptr; };
  Start("Snow", 1);
  // The faulty step runs on each of these frames. Logging it every time would flood the log, so
  // the count below must be exactly 1.
  level.w.step(10);
  int lines = 0;
  for (const auto& l : platform::Debug::Lines())
    lines += l.text.find("AnimalEatContainer is not set") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

}  // namespace
