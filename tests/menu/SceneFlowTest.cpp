// The small behaviours of the scene flow: the splash's tap, the loading scenes' timed load
// and banner, the result scenes' jingles and buttons, the scroll reset, the demo fade, the
// loading bar and the panel switch. Each scene is a short scene text served by name.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "../level/LevelFixture.h"
#include "menu/DemoScript.h"
#include "menu/GameOverManager.h"
#include "menu/LoadingBar.h"
#include "menu/MorvakLoaderScript.h"
#include "menu/PanelSwitch.h"
#include "menu/TapToPlay.h"
#include "outreach/AdsInappManager.h"
#include "platform/ads/AdsService.h"
#include "platform/ads/PlacementNetworkStandIn.h"
#include "platform/ads/UnitNetworkStandIn.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioService.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/SceneFader.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace {

using platform::PlayerPrefs;
using platform::SceneLoader;

// The run's audio players and an advertising manager, as the game's scenes carry them.
const char* const kLongLived = R"(
    { "name": "SoundScript", "components": [ { "type": "AudioSource", "playOnAwake": false },
                                             { "type": "SoundScript" } ] },
    { "name": "AdsInappManager", "components": [ { "type": "AdsInappManager" ADS_ENABLED } ] },)";

// Fixture that gives each test its own world, in-memory preferences and scenes written as text. A
// test describes a scene with Serve, enters it with Load and waits for a change of scene with
// StepUntilScene. Serve stores a builder under the scene's name, so it must come before the Load
// or the scene change that reaches that name, and a later Serve of the same name replaces the
// earlier one.
class FlowTest : public ::testing::Test {
 protected:
  FlowTest() {
    PlayerPrefs::OpenInMemory();
    auto& ads = platform::AdsService::Of(w.world());
    ads.placementStandIn()->controls.loadDelaySeconds = 0;
    ads.unitStandIn()->controls().loadDelaySeconds = 0;
    auto provider = std::make_unique<level_test::CodeScenes>();
    // The raw pointer is taken before ownership moves into the world below; through it Serve can
    // still add or replace scenes afterwards.
    scenes = provider.get();
    // Each scene a test may land on exists from the start, so a change of scene succeeds even
    // where the test describes just the scene it leaves.
    for (const char* name : {"Splash", "GameMenuLoader", "Menu", "MorvakGameLoading", "MorvakGame",
                             "MorvakWin", "MorvakLoose", "Elsewhere"})
      Serve(name, "");
    w->SetSceneProvider(std::move(provider));
    // The launcher accepts the request and does nothing, so no real browser or store opens. It is
    // static state shared by the whole process, which is why the destructor takes it away again.
    platform::Application::SetLauncher([](const std::vector<std::string>&) { return true; });
    platform::Application::ClearOpenedURLs();
  }
  ~FlowTest() override { platform::Application::SetLauncher(nullptr); }

  // Serves `name` as the long-lived objects plus `objects` (scene text of objects, each
  // followed by a comma).
  void Serve(const std::string& name, const std::string& objects, bool adsEnabled = true) {
    std::string common = kLongLived;
    // 11 is the length of the marker ADS_ENABLED. It becomes either nothing, leaving the component
    // enabled, or a further JSON member that starts with its own comma.
    common.replace(common.find("ADS_ENABLED"), 11, adsEnabled ? "" : R"(, "enabled": false)");
    // The closing End object has no comma after it. JSON allows no trailing comma, and both the
    // common objects and the caller's text end with one.
    const std::string text = "{ \"objects\": [" + common + objects + " { \"name\": \"End\" } ] }";
    // The text and name are captured by copy because the builder runs at load time, after Serve
    // has returned and its locals are gone.
    scenes->scenes[name] = [text, name](platform::World& world) {
      ASSERT_TRUE(SceneLoader::LoadText(world, text, name + ".json"));
    };
  }
  void Load(const std::string& name) {
    ASSERT_TRUE(w->LoadSceneNow(name)) << w.log();
    // One frame runs after the load so that components get past their set-up before the test looks
    // at them.
    w.step();
  }
  bool StepUntilScene(const std::string& name, float seconds = 5) {
    // Seconds are counted as frames at 60 a second: 0.5 gives at most 30 steps. The scene is
    // compared before each step, so a scene already active costs no frame.
    for (int i = 0; i < static_cast<int>(seconds * 60) && w->activeScene() != name; ++i)
      w.step();
    return w->activeScene() == name;
  }
  platform::RecordingAudioBackend& recording() {
    return w->GetService<platform::AudioService>().recording();
  }
  bool BannerShowing() {
    return platform::AdsService::Of(w.world()).screen().banner("unit").visible;
  }

  testing_support::TestWorld w;
  level_test::CodeScenes* scenes = nullptr;
};

TEST_F(FlowTest, TheSplashTapLoadsTheMenusLoaderAndTurnsTheAdsOn) {
  Serve("Splash", R"({ "name": "Tap", "components": [ { "type": "TapToPlay" } ] },)", false);
  Load("Splash");
  auto* tap = w->FindObjectOfType<morvak::TapToPlay>();
  ASSERT_NE(tap, nullptr);
  EXPECT_EQ(tap->AdsObj.get(), w->Find("AdsInappManager"));
  // The instance is set although the component is disabled: waking registers it, while its set-up
  // waits until it is enabled.
  morvak::AdsInappManager* ads = morvak::AdsInappManager::instance.get();
  ASSERT_NE(ads, nullptr);
  w.step(10);
  EXPECT_FALSE(ads->enabled());
  EXPECT_FALSE(BannerShowing());
  tap->TapButton();
  tap->TapButton();  // a second tap asks for nothing more
  EXPECT_TRUE(ads->enabled());
  EXPECT_TRUE(StepUntilScene("GameMenuLoader", 0.5f));
  // The loader scene carries a manager of its own, so the same pointer here shows that the
  // newcomer gave way to the first.
  EXPECT_EQ(morvak::AdsInappManager::instance.get(), ads) << "the splash's manager stays";
}

TEST_F(FlowTest, TheTapWithoutAnAdvertisingManagerStillLeadsOn) {
  // The scene is registered directly because Serve would add the common objects, and with them a
  // manager.
  scenes->scenes["Splash"] = [](platform::World& world) {
    ASSERT_TRUE(SceneLoader::LoadText(
        world, R"({ "objects": [ { "name": "Tap", "components": [ { "type": "TapToPlay" } ] } ] })",
        "Splash.json"));
  };
  Load("Splash");
  w->FindObjectOfType<morvak::TapToPlay>()->TapButton();
  EXPECT_TRUE(w.logged("no AdsInappManager")) << w.log();
  EXPECT_TRUE(StepUntilScene("GameMenuLoader", 0.5f));
}

TEST_F(FlowTest, LoadingScenesWaitThreeSecondsAndSetTheBanner) {
  struct Case {
    const char* scene;
    const char* next;
    bool banner;
  };
  // The order of the cases matters: the first leaves the banner up, so the second shows that the
  // loader hides a visible banner, not merely that none was asked for.
  for (const Case& c :
       {Case{"GameMenuLoader", "Menu", true}, Case{"MorvakGameLoading", "MorvakGame", false}}) {
    SCOPED_TRACE(c.scene);
    Serve(c.scene,
          std::string(R"({ "name": "Loader", "components": [ { "type": "MorvakLoaderScript",
                     "SceneName": ")") +
              c.next + R"(" } ] },)");
    Load(c.scene);
    w.step();
    EXPECT_EQ(BannerShowing(), c.banner);
    // With the two frames already run this comes to about 2.93 s, just short of the wait; the 18
    // frames allowed below carry it past 3 s.
    w.advance(2.9f);
    EXPECT_EQ(w->activeScene(), c.scene) << "the wait is 3 s however fast the load";
    EXPECT_TRUE(StepUntilScene(c.next, 0.3f));
  }
}

TEST_F(FlowTest, ALoaderWithoutASceneNameSaysSo) {
  Serve("GameMenuLoader",
        R"({ "name": "Loader", "components": [ { "type": "MorvakLoaderScript" } ] },)");
  Load("GameMenuLoader");
  w.advance(3.2f);
  EXPECT_EQ(w->activeScene(), "GameMenuLoader");
  EXPECT_TRUE(w.logged("SceneName is not set")) << w.log();
}

// The jingles do not play on awake, so a recorded clip must have been started by the manager,
// which refers to both sources by object name.
const char* const kResult = R"(
    { "name": "WinJingle", "components": [ { "type": "AudioSource", "clip": "Music/Win", "playOnAwake": false } ] },
    { "name": "LoseJingle", "components": [ { "type": "AudioSource", "clip": "Music/Lose", "playOnAwake": false } ] },
    { "name": "GameOver", "components": [ { "type": "GameOverManager", "WinSound": "WinJingle",
                                            "LoseSound": "LoseJingle" } ] },)";

TEST_F(FlowTest, ResultScenesPlayTheirJingleOnlyWithSoundOn) {
  struct Case {
    const char* scene;
    // The stored value runs against intuition: 0 means sound on and 1 means sound off.
    int sound;
    const char* played;  // or null
  };
  for (const Case& c : {Case{"MorvakWin", 0, "Music/Win"}, Case{"MorvakLoose", 0, "Music/Lose"},
                        Case{"MorvakWin", 1, nullptr}, Case{"MorvakLoose", 1, nullptr}}) {
    SCOPED_TRACE(std::string(c.scene) + " sound " + std::to_string(c.sound));
    recording().Clear();
    // The preferences are written before Load because the manager reads them as the scene starts.
    PlayerPrefs::SetInt("Sound", c.sound);
    PlayerPrefs::SetInt("Level", 6);
    Serve(c.scene, kResult);
    Load(c.scene);
    // Both clips are checked in each case, so the wrong jingle fails as well as a missing one. The
    // null test comes first because a std::string must not be built from a null pointer.
    EXPECT_EQ(recording().WasPlayed("Music/Win"), c.played && std::string(c.played) == "Music/Win");
    EXPECT_EQ(recording().WasPlayed("Music/Lose"),
              c.played && std::string(c.played) == "Music/Lose");
    EXPECT_TRUE(w.logged("0counter"));
    EXPECT_TRUE(w.logged("6Level"));
  }
}

TEST_F(FlowTest, ResultButtonsLeadToTheLevelsLoaderOrHome) {
  struct Case {
    std::function<void(morvak::GameOverManager&)> press;
    const char* to;
  };
  const Case cases[] = {
      {[](auto& m) { m.RePlayLevelCompelete(); }, "MorvakGameLoading"},
      {[](auto& m) { m.RePlayLevelFail(); }, "MorvakGameLoading"},
      {[](auto& m) { m.Next(); }, "MorvakGameLoading"},
      {[](auto& m) { m.Home(); }, "GameMenuLoader"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    Serve("MorvakWin", kResult);
    Load("MorvakWin");
    // Clearing after the load drops the jingle and the previous case's click, so the sound found
    // below belongs to this press.
    recording().Clear();
    // The manager is looked up afresh in each case, since the previous one went with its scene.
    auto* m = w->FindObjectOfType<morvak::GameOverManager>();
    c.press(*m);
    EXPECT_TRUE(recording().WasPlayed("SFX/Jump"));
    platform::SceneFader* fader = platform::SceneFader::Current();
    ASSERT_NE(fader, nullptr);
    EXPECT_EQ(fader->sceneName, c.to);
    EXPECT_FLOAT_EQ(fader->speedMultiplier, 2);
    EXPECT_TRUE(StepUntilScene(c.to, 2));
    // The fade in ends before the next case: one fade at a time.
    for (int i = 0; i < 120 && platform::SceneFader::Current(); ++i)
      w.step();
  }
}

TEST_F(FlowTest, HomeAsksForAnInterstitialAndRateOpensTheStorePageWithoutAClick) {
  Serve("MorvakLoose", kResult);
  Load("MorvakLoose");
  w.step(5);  // the networks have their ads ready
  auto& screen = platform::AdsService::Of(w.world()).screen();
  auto* m = w->FindObjectOfType<morvak::GameOverManager>();
  recording().Clear();
  // Rating comes before Home, because Home starts leaving the scene that holds this manager.
  m->RateUs();
  EXPECT_FALSE(recording().WasPlayed("SFX/Jump"));
  EXPECT_EQ(platform::Application::OpenedURLs(),
            std::vector<std::string>{"market://details?id=" + platform::Application::identifier()});
  m->Home();
  w.step();
  EXPECT_TRUE(screen.isShowingFullScreen());
}

TEST_F(FlowTest, ScrollResetPutsTheBarBackWheneverItShows) {
  Serve("Menu", R"({ "name": "List", "active": false,
                     "components": [ { "type": "Scrollbar" }, { "type": "scrollreset" } ] },)");
  Load("Menu");
  platform::GameObject* list = w->FindByPath("List");
  auto* bar = list->GetComponent<platform::Scrollbar>();
  list->SetActive(true);
  EXPECT_FLOAT_EQ(bar->value(), 1);
  // Moving the bar away from 1 makes the last check meaningful: without the reset it would still
  // read 0.3.
  bar->SetValue(0.3f);
  list->SetActive(false);
  list->SetActive(true);
  EXPECT_FLOAT_EQ(bar->value(), 1);
}

TEST_F(FlowTest, DemoScriptFadesToItsSceneInItsColourAtSpeedOne) {
  Serve("Menu",
        R"({ "name": "Demo", "components": [ { "type": "DemoScript", "scene": "Elsewhere" } ] },
                   { "name": "Red", "components": [ { "type": "DemoScript", "scene": "Elsewhere",
                                                       "loadToColor": [1, 0, 0, 1] } ] },)");
  Load("Menu");
  w->FindByPath("Demo")->GetComponent<morvak::DemoScript>()->GoFade();
  platform::SceneFader* fader = platform::SceneFader::Current();
  ASSERT_NE(fader, nullptr);
  EXPECT_EQ(fader->sceneName, "Elsewhere");
  // The Demo object gives no loadToColor, so white is the component's default.
  EXPECT_EQ(fader->fadeColour, platform::Color::white());
  EXPECT_FLOAT_EQ(fader->speedMultiplier, 1);
  EXPECT_TRUE(StepUntilScene("Elsewhere", 3));
}

TEST_F(FlowTest, TheLoadingBarFillsOverTheWait) {
  Serve("GameMenuLoader", R"({ "name": "Bar", "components": [ { "type": "Image", "imageType": 1 },
                              { "type": "LoadingBar", "fill": "Bar", "percent": "Label" } ] },
                            { "name": "Label", "components": [ { "type": "Text" } ] },)");
  Load("GameMenuLoader");
  auto* image = w->FindByPath("Bar")->GetComponent<platform::Image>();
  auto* label = w->FindByPath("Label")->GetComponent<platform::Text>();
  // After a single frame the fill is about (1/60) / 3, or 0.006.
  EXPECT_LT(image->fillAmount(), 0.02f);
  w.advance(1.5f);
  // About 1.52 s of 3 s have passed, a fill near 0.506, which the tolerance of 0.02 covers.
  EXPECT_NEAR(image->fillAmount(), 0.5f, 0.02f);
  // The total is now about 3.5 s, which would be some 117% uncapped, so the checks below also
  // prove the limit. No loader script is in this scene, so it stays active past the wait.
  w.advance(2);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1);
  EXPECT_EQ(label->text, "100%");
}

TEST_F(FlowTest, PanelSwitchHidesThenShows) {
  // Nav holds the switch and is on its own hide list, so hiding its own object must not keep B
  // from being shown.
  Serve("Menu", R"({ "name": "A" }, { "name": "B", "active": false },
                   { "name": "Nav", "components": [ { "type": "PanelSwitch", "show": ["B"], "hide": ["A", "Nav"] } ] },)");
  Load("Menu");
  w->FindObjectOfType<morvak::PanelSwitch>()->Switch();
  EXPECT_FALSE(w->FindByPath("A")->activeSelf());
  EXPECT_TRUE(w->FindByPath("B")->activeSelf());
  EXPECT_FALSE(w->FindByPath("Nav")->activeSelf());
}

}  // namespace
