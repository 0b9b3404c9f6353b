// The advertising manager against the house-ad stand-ins of both networks: set-up, the
// interstitial alternation, the reload flags, showing results, the banner and its fallback,
// rewarded videos, events from a worker thread, the single instance across scene loads,
// the outside pages and the object as scenes and the level reach it.
#include "outreach/AdsInappManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdsService.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/SceneLoader.h"
#include "support/CodeScenes.h"
#include "support/TestWorld.h"

using morvak::AdShownType;
using morvak::AdsInappManager;
using namespace platform;

namespace {

const AdSettings kHouse;  // the stand-ins' placements and published test ids
const std::string kWarning = "The ad did not finish due to an error.";

int Count(LogLevel level, const std::string& text) {
  int n = 0;
  for (const LogLine& l : Debug::Lines())
    if (l.level == level && l.text == text) ++n;
  return n;
}
int Logged(const std::string& text) {
  return Count(LogLevel::Info, text);
}
int Warnings() {
  return Count(LogLevel::Warning, kWarning);
}
int Errors() {
  int n = 0;
  for (const LogLine& l : Debug::Lines())
    if (l.level == LogLevel::Error) ++n;
  return n;
}

using testing_support::CodeScenes;

class AdsManagerTest : public ::testing::Test {
 protected:
  AdsManagerTest() : ads(AdsService::Of(w.world())) {
    // Ads answer in the frame they are asked for, so that every step below is exact.
    placement().controls.loadDelaySeconds = 0;
    unit().controls().loadDelaySeconds = 0;
    Application::SetLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
    Application::ClearOpenedURLs();
  }
  ~AdsManagerTest() override { Application::SetLauncher({}); }

  // The manager on its object, awake; its set-up runs in the next step.
  AdsInappManager* Make(const std::string& name = "AdsInappManager") {
    return w->CreateGameObject(name)->AddComponent<AdsInappManager>();
  }
  // Set up, with every ad of both networks loaded.
  AdsInappManager* MakeStarted() {
    AdsInappManager* m = Make();
    w.step();
    return m;
  }

  PlacementNetworkStandIn& placement() { return *ads.placementStandIn(); }
  UnitNetworkStandIn& unit() { return *ads.unitStandIn(); }
  HouseAdScreen& screen() { return ads.screen(); }

  testing_support::TestWorld w;
  AdsService& ads;
  std::vector<std::vector<std::string>> launched;
};

// ---- set-up ----

struct SetUpCase {
  const char* name;
  bool isTest;
  std::string banner, interstitial, rewarded;  // the unit ids in use after set-up
};

class SetUpTest : public AdsManagerTest, public ::testing::WithParamInterface<SetUpCase> {};

TEST_P(SetUpTest, InitialisesBothNetworksWithTheIdsOfItsMode) {
  const SetUpCase& c = GetParam();
  AdsInappManager* m = Make();
  m->isTest = c.isTest;
  m->unitBannerID = "our-banner";
  m->unitInterstitialID = "our-interstitial";
  m->unitRewardedID = "our-rewarded";
  m->placementGameID = "our-game";
  w.step();

  EXPECT_EQ(m->unitBannerID, c.banner);
  EXPECT_EQ(m->unitInterstitialID, c.interstitial);
  EXPECT_EQ(m->unitRewardedID, c.rewarded);
  EXPECT_TRUE(unit().isInitialized());
  EXPECT_TRUE(placement().isInitialized());
  EXPECT_EQ(placement().gameId(), "our-game");
  EXPECT_EQ(placement().testMode(), c.isTest);
  ASSERT_TRUE(m->bannerView && m->interstitial);
  EXPECT_EQ(m->bannerView->adUnitId(), c.banner);
  EXPECT_EQ(m->interstitial->adUnitId(), c.interstitial);
  EXPECT_TRUE(m->interstitial->IsLoaded());
  EXPECT_EQ(m->rewardedAd, nullptr);
  EXPECT_EQ(m->lastAdShown, AdShownType::PlacementNetwork);
  // The unit banner is up in the top-left corner; the placement banner is not asked for.
  EXPECT_TRUE(screen().banner("unit").visible);
  EXPECT_EQ(screen().banner("unit").position, BannerPosition::TopLeft);
  EXPECT_FALSE(screen().banner("placement").visible);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SetUpTest,
    ::testing::Values(SetUpCase{"TestModeUsesTheNetworksSampleIds", true,
                                kHouse.unitSampleIds.banner, kHouse.unitSampleIds.interstitial,
                                kHouse.unitSampleIds.rewarded},
                      SetUpCase{"LiveModeUsesTheConfiguredIds", false, "our-banner",
                                "our-interstitial", "our-rewarded"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- the interstitial alternation ----

struct AlternationCase {
  const char* name;
  AdShownType last;
  bool unitLoaded;         // the unit network's interstitial has loaded
  bool defaultReady;       // the placement network's default placement
  bool interstitialReady;  // the placement `placementInterstitialID`
  const char* shown;       // "unit", "placement" or "none"
  AdShownType lastAfter;
};

class AlternationTest : public AdsManagerTest,
                        public ::testing::WithParamInterface<AlternationCase> {};

TEST_P(AlternationTest, PrefersTheOtherNetworkThenFallsBack) {
  const AlternationCase& c = GetParam();
  unit().controls().failInterstitialLoads = !c.unitLoaded;
  AdsInappManager* m = Make();
  // An interstitial placement of its own, so that its readiness and the default
  // placement's can differ.
  m->placementInterstitialID = "house-interstitial";
  w.step();
  placement().SetReady(kHouse.defaultPlacementId, c.defaultReady);
  placement().SetReady("house-interstitial", c.interstitialReady);
  m->lastAdShown = c.last;

  m->showInterstitialAd();

  const std::string expected = std::string(c.shown) == "unit"        ? m->unitInterstitialID
                               : std::string(c.shown) == "placement" ? "house-interstitial"
                                                                     : "";
  EXPECT_EQ(screen().fullScreenAd(), expected);
  EXPECT_EQ(m->lastAdShown, c.lastAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AlternationTest,
    ::testing::Values(
        // After a placement interstitial (and on the first call of a run).
        AlternationCase{"FirstCallBothReadyShowsUnit", AdShownType::PlacementNetwork, true, true,
                        true, "unit", AdShownType::UnitNetwork},
        AlternationCase{"AfterPlacementFallsBackToPlacement", AdShownType::PlacementNetwork, false,
                        false, true, "placement", AdShownType::PlacementNetwork},
        AlternationCase{"AfterPlacementAsksTheInterstitialPlacementNotTheDefault",
                        AdShownType::PlacementNetwork, false, true, false, "none",
                        AdShownType::PlacementNetwork},
        AlternationCase{"AfterPlacementNeitherReadyShowsNothing", AdShownType::PlacementNetwork,
                        false, false, false, "none", AdShownType::PlacementNetwork},
        // After a unit interstitial.
        AlternationCase{"AfterUnitPrefersPlacement", AdShownType::UnitNetwork, true, true, true,
                        "placement", AdShownType::PlacementNetwork},
        AlternationCase{"AfterUnitAsksTheDefaultPlacementNotTheInterstitial",
                        AdShownType::UnitNetwork, true, false, true, "unit",
                        AdShownType::UnitNetwork},
        AlternationCase{"AfterUnitFallsBackToAFreshUnitAd", AdShownType::UnitNetwork, true, false,
                        false, "unit", AdShownType::UnitNetwork},
        AlternationCase{"AfterUnitNeitherReadyShowsNothing", AdShownType::UnitNetwork, false, false,
                        false, "none", AdShownType::UnitNetwork}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AdsManagerTest, AlternatesAndReloadsTheUnitAdAfterTheNextPlacementShowing) {
  AdsInappManager* m = MakeStarted();
  // First request of the run, both ready: the unit network shows.
  m->showInterstitialAd();
  EXPECT_EQ(screen().fullScreenAd(), kHouse.unitSampleIds.interstitial);
  EXPECT_EQ(m->lastAdShown, AdShownType::UnitNetwork);
  // Closed while the placement interstitial is ready: no reload now.
  screen().CloseFullScreen();
  w.step(2);  // the closed event arrives, then the frame acts on it
  EXPECT_EQ(unit().interstitialsCreated(), 1);
  EXPECT_FALSE(m->interstitial->IsLoaded());
  // The next request goes to the placement network; its finished showing brings the reload.
  m->showInterstitialAd();
  EXPECT_EQ(screen().fullScreenAd(), kHouse.interstitialPlacementId);
  EXPECT_EQ(m->lastAdShown, AdShownType::PlacementNetwork);
  screen().CloseFullScreen();
  w.step(2);
  EXPECT_EQ(unit().interstitialsCreated(), 2);
  EXPECT_EQ(Logged("unitInterDisplayed Block in Update Running"), 1);
  w.step();  // the fresh ad loads
  EXPECT_TRUE(m->interstitial->IsLoaded());
  m->showInterstitialAd();
  EXPECT_EQ(screen().fullScreenAd(), kHouse.unitSampleIds.interstitial);
}

TEST_F(AdsManagerTest, ThePauseRequestShowsOnlyAReadyPlacementAndKeepsTheAlternation) {
  AdsInappManager* m = MakeStarted();
  m->lastAdShown = AdShownType::UnitNetwork;
  placement().SetReady(kHouse.interstitialPlacementId, false);
  m->ShowPlacementInterstitial();
  EXPECT_FALSE(screen().isShowingFullScreen());

  placement().SetReady(kHouse.interstitialPlacementId, true);
  m->ShowPlacementInterstitial();
  EXPECT_EQ(screen().fullScreenAd(), kHouse.interstitialPlacementId);
  EXPECT_EQ(m->lastAdShown, AdShownType::UnitNetwork);
}

// ---- what the networks report ----

enum class Report {
  InterstitialFinished,
  InterstitialSkipped,
  InterstitialFailed,
  RewardedFinished,
  RewardedSkipped,
  RewardedFailed,
  UnitClosedWhilePlacementReady,
  UnitClosedWhilePlacementNotReady,
};

struct ReportCase {
  const char* name;
  Report report;
  bool callback;  // callbackFunction, for one frame
  bool warning;   // the warning in the log
  bool reload;    // a fresh unit interstitial in the next frame
};

class ReportTest : public AdsManagerTest, public ::testing::WithParamInterface<ReportCase> {
 protected:
  void Deliver(AdsInappManager& m, Report r) {
    switch (r) {
      case Report::InterstitialFinished:
        return m.OnPlacementDidFinish(m.placementInterstitialID, ShowResult::Finished);
      case Report::InterstitialSkipped:
        return m.OnPlacementDidFinish(m.placementInterstitialID, ShowResult::Skipped);
      case Report::InterstitialFailed:
        return m.OnPlacementDidFinish(m.placementInterstitialID, ShowResult::Failed);
      case Report::RewardedFinished:
        return m.OnPlacementDidFinish(m.placementRewardedID, ShowResult::Finished);
      case Report::RewardedSkipped:
        return m.OnPlacementDidFinish(m.placementRewardedID, ShowResult::Skipped);
      case Report::RewardedFailed:
        return m.OnPlacementDidFinish(m.placementRewardedID, ShowResult::Failed);
      case Report::UnitClosedWhilePlacementReady:
        placement().SetReady(m.placementInterstitialID, true);
        return m.HandleOnAdClosed();
      case Report::UnitClosedWhilePlacementNotReady:
        placement().SetReady(m.placementInterstitialID, false);
        return m.HandleOnAdClosed();
    }
  }
};

TEST_P(ReportTest, SetsFlagsThatTheNextFrameActsOn) {
  const ReportCase& c = GetParam();
  AdsInappManager* m = MakeStarted();
  Deliver(*m, c.report);
  EXPECT_EQ(m->callbackFunction.IsSet(), c.callback);
  EXPECT_EQ(unit().interstitialsCreated(), 1);  // nothing acts before the frame
  EXPECT_EQ(Warnings(), 0);

  w.step();
  EXPECT_FALSE(m->callbackFunction.IsSet());
  EXPECT_FALSE(m->unitInterDisplayed.IsSet());
  EXPECT_EQ(Logged("CallBackFunction Block in Update Running"), c.callback ? 1 : 0);
  EXPECT_EQ(Warnings(), c.warning ? 1 : 0);
  EXPECT_EQ(unit().interstitialsCreated(), c.reload ? 2 : 1);
  EXPECT_EQ(Logged("unitInterDisplayed Block in Update Running"), c.reload ? 1 : 0);

  w.step(3);  // each report acts once
  EXPECT_EQ(Logged("CallBackFunction Block in Update Running"), c.callback ? 1 : 0);
  EXPECT_EQ(Warnings(), c.warning ? 1 : 0);
  EXPECT_EQ(unit().interstitialsCreated(), c.reload ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReportTest,
    ::testing::Values(
        ReportCase{"InterstitialFinishedReloads", Report::InterstitialFinished, false, false, true},
        ReportCase{"InterstitialSkippedReloads", Report::InterstitialSkipped, false, false, true},
        ReportCase{"InterstitialFailedWarnsAndReloads", Report::InterstitialFailed, false, true,
                   true},
        ReportCase{"RewardedFinishedCallsBack", Report::RewardedFinished, true, false, false},
        ReportCase{"RewardedSkippedDoesNot", Report::RewardedSkipped, false, false, false},
        ReportCase{"RewardedFailedWarns", Report::RewardedFailed, false, true, false},
        ReportCase{"UnitClosedWhilePlacementReadyWaits", Report::UnitClosedWhilePlacementReady,
                   false, false, false},
        ReportCase{"UnitClosedWhilePlacementNotReadyReloads",
                   Report::UnitClosedWhilePlacementNotReady, false, false, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AdsManagerTest, AFailedShowingWritesTheWarningOnly) {
  AdsInappManager* m = MakeStarted();
  placement().controls.showResult = ShowResult::Failed;
  m->ShowPlacementInterstitial();
  screen().CloseFullScreen();
  w.step(2);
  EXPECT_EQ(Warnings(), 1);
  EXPECT_EQ(m->lastAdShown, AdShownType::PlacementNetwork);
  EXPECT_FALSE(m->callbackFunction.IsSet());
}

// ---- banner ----

TEST_F(AdsManagerTest, HidesAndShowsTheUnitBanner) {
  AdsInappManager* m = MakeStarted();
  m->hideBannerAd();
  EXPECT_FALSE(screen().bannerVisible());
  m->showBannerAd();
  EXPECT_TRUE(screen().banner("unit").visible);
  EXPECT_FALSE(screen().banner("placement").visible);
}

TEST_F(AdsManagerTest, AFailedUnitBannerIsReplacedNextFrameAndStaysHiddenOnceHidden) {
  unit().controls().failBannerLoads = true;
  AdsInappManager* m = MakeStarted();  // the failure is reported at the end of this frame
  EXPECT_TRUE(m->unitBannerFailed.IsSet());
  EXPECT_FALSE(screen().bannerVisible());

  w.step();
  EXPECT_FALSE(m->unitBannerFailed.IsSet());
  EXPECT_EQ(Logged("unitBannerFailed Block in Update Running"), 1);
  const HouseAdScreen::Banner fallback = screen().banner("placement");
  EXPECT_TRUE(fallback.visible);
  EXPECT_EQ(fallback.adId, m->placementBannerID);
  EXPECT_EQ(fallback.position, BannerPosition::TopLeft);

  m->hideBannerAd();
  m->showBannerAd();  // asks the failed unit banner view, not the placement network
  w.step();
  EXPECT_FALSE(screen().bannerVisible());
}

// ---- rewarded videos ----

TEST_F(AdsManagerTest, RewardedVideoIsAvailableFromEitherNetwork) {
  AdsInappManager* m = MakeStarted();
  EXPECT_TRUE(m->isRewardedVideoAvailable());  // the placement's
  placement().SetReady(m->placementRewardedID, false);
  EXPECT_FALSE(m->isRewardedVideoAvailable());  // no unit rewarded ad until it is made
  m->createRewardedAd();
  EXPECT_FALSE(m->isRewardedVideoAvailable());
  w.step();
  EXPECT_TRUE(m->isRewardedVideoAvailable());
  EXPECT_EQ(unit().rewardedCreated(), 1);
}

TEST_F(AdsManagerTest, AUnitRewardedAdWatchedToTheEndCallsBackOnce) {
  AdsInappManager* m = MakeStarted();
  m->createRewardedAd();
  w.step();
  placement().SetReady(kHouse.defaultPlacementId, false);  // so the unit network's is shown
  m->showRewardedVideo();
  EXPECT_EQ(screen().fullScreenAd(), m->unitRewardedID);

  screen().CloseFullScreen();  // watched to the end (the stand-in's default result)
  w.step();                    // the reward arrives at the end of this frame
  EXPECT_TRUE(m->callbackFunction.IsSet());
  w.step(2);
  EXPECT_FALSE(m->callbackFunction.IsSet());
  EXPECT_EQ(Logged("CallBackFunction Block in Update Running"), 1);
}

TEST_F(AdsManagerTest, ASkippedUnitRewardedAdDoesNotCallBack) {
  AdsInappManager* m = MakeStarted();
  m->createRewardedAd();
  w.step();
  placement().SetReady(kHouse.defaultPlacementId, false);
  unit().controls().showResult = ShowResult::Skipped;
  m->showRewardedVideo();
  screen().CloseFullScreen();
  w.step(3);
  EXPECT_EQ(Logged("CallBackFunction Block in Update Running"), 0);
}

TEST_F(AdsManagerTest, ShowsThePlacementRewardedVideoWhenTheDefaultPlacementIsReady) {
  AdsInappManager* m = MakeStarted();
  m->showRewardedVideo();
  EXPECT_EQ(screen().fullScreenAd(), m->placementRewardedID);
  EXPECT_TRUE(screen().fullScreenRewarded());
}

// ---- events from another thread ----

TEST_F(AdsManagerTest, WorkerThreadEventsOnlySetFlagsUntilTheNextFrame) {
  ads.SetWorkerDelivery(true);
  unit().controls().failBannerLoads = true;
  AdsInappManager* m = MakeStarted();
  ads.Flush();  // the banner's failure has reached the manager from the worker
  EXPECT_TRUE(m->unitBannerFailed.IsSet());
  EXPECT_FALSE(screen().banner("placement").visible);

  w.step();  // the fallback banner, on the main thread
  EXPECT_TRUE(screen().banner("placement").visible);

  // A failed placement interstitial: the warning and the reload wait for the frame.
  placement().controls.showResult = ShowResult::Failed;
  m->ShowPlacementInterstitial();
  screen().CloseFullScreen();
  w.step();
  ads.Flush();
  EXPECT_TRUE(m->unitInterDisplayed.IsSet());
  EXPECT_EQ(Warnings(), 0);
  EXPECT_EQ(unit().interstitialsCreated(), 1);

  w.step();
  EXPECT_EQ(Warnings(), 1);
  EXPECT_EQ(unit().interstitialsCreated(), 2);
  EXPECT_FALSE(m->unitInterDisplayed.IsSet());
}

TEST_F(AdsManagerTest, ARemovedManagerHearsNothingMore) {
  ads.SetWorkerDelivery(true);
  AdsInappManager* m = MakeStarted();
  ads.Flush();
  m->ShowPlacementInterstitial();
  // The manager goes (and its memory with the frame) while its interstitial is on screen;
  // the finished notification that follows must not reach it (the sanitizer build catches
  // a call into the freed manager).
  w->DestroyImmediate(m->gameObject());
  w.step();
  screen().CloseFullScreen();
  w.step();
  ads.Flush();
  EXPECT_EQ(AdsInappManager::instance, nullptr);
  EXPECT_EQ(Warnings(), 0);
}

// ---- one manager per run ----

TEST_F(AdsManagerTest, TheFirstManagerSurvivesSceneLoadsAndACopyRemovesItself) {
  auto scenes = std::make_unique<CodeScenes>();
  auto withManager = [](World& world) {
    world.CreateGameObject("AdsInappManager")->AddComponent<AdsInappManager>();
  };
  scenes->scenes["First"] = withManager;
  scenes->scenes["Second"] = withManager;
  w->SetSceneProvider(std::move(scenes));

  ASSERT_TRUE(w->LoadSceneNow("First"));
  AdsInappManager* first = AdsInappManager::instance.get();
  ASSERT_NE(first, nullptr);
  w.step();
  w->LoadSceneAsync("Second");
  for (int i = 0; i < 10 && w->activeScene() != "Second"; ++i)
    w.step();
  ASSERT_EQ(w->activeScene(), "Second");
  w.step(2);

  EXPECT_EQ(AdsInappManager::instance.get(), first);
  EXPECT_EQ(w->FindObjectsOfType<AdsInappManager>().size(), 1u);
  EXPECT_EQ(GameObject::Find("AdsInappManager"), first->gameObject());
  // The copy set nothing up: one banner view and one interstitial in the whole run.
  EXPECT_EQ(unit().bannersCreated(), 1);
  EXPECT_EQ(unit().interstitialsCreated(), 1);

  w->DestroyImmediate(first->gameObject());
  EXPECT_EQ(AdsInappManager::instance, nullptr);
}

// ---- as the level and the scenario runner reach it ----

TEST_F(AdsManagerTest, TheLevelsMessagesReachItByItsObjectsName) {
  AdsInappManager* m = MakeStarted();
  GameObject* adsObject = GameObject::Find("AdsInappManager");
  ASSERT_EQ(adsObject, m->gameObject());

  adsObject->SendMessage("hideBannerAd");
  EXPECT_FALSE(screen().bannerVisible());
  adsObject->SendMessage("ShowPlacementInterstitial");
  EXPECT_EQ(screen().fullScreenAd(), kHouse.interstitialPlacementId);
  screen().CloseFullScreen();
  w.step(2);
  adsObject->SendMessage("showInterstitialAd");
  EXPECT_EQ(screen().fullScreenAd(), m->unitInterstitialID);
  EXPECT_EQ(Errors(), 0) << w.log();
}

TEST_F(AdsManagerTest, EveryFieldReadsByName) {
  AdsInappManager* m = MakeStarted();
  m->showInterstitialAd();
  const ClassInfo* info = Registry::Get().Find("AdsInappManager");
  ASSERT_NE(info, nullptr);
  const std::map<std::string, std::string> expected = {
      {"unitBannerID", kHouse.unitSampleIds.banner},
      {"unitInterstitialID", kHouse.unitSampleIds.interstitial},
      {"unitRewardedID", kHouse.unitSampleIds.rewarded},
      {"placementGameID", kHouse.placementGameId},
      {"placementBannerID", kHouse.bannerPlacementId},
      {"placementInterstitialID", kHouse.interstitialPlacementId},
      {"placementRewardedID", kHouse.rewardedPlacementId},
      {"isTest", "true"},
      {"bannerView", kHouse.unitSampleIds.banner},
      {"interstitial", kHouse.unitSampleIds.interstitial},
      {"rewardedAd", "null"},
      {"instance", "AdsInappManager"},
      {"callbackFunction", "false"},
      {"lastAdShown", "1"},  // UnitNetwork
      {"unitInterDisplayed", "false"},
      {"unitBannerFailed", "false"},
  };
  for (const auto& [field, value] : expected) {
    const FieldInfo* f = info->FindField(field);
    ASSERT_NE(f, nullptr) << field;
    EXPECT_EQ(f->format(*m), value) << field;
  }
}

// The manager's object as the scenes hold it: the level scene (and a first scene) as it
// is, the splash scene with "enabled": false, switched on at the first tap.
std::string SceneWithManager(const std::string& enabled) {
  return R"({ "objects": [
  { "name": "AdsInappManager",
    "components": [
      { "type": "AdsInappManager",)" +
         enabled + R"(
        "isTest": true,
        "unitBannerID": "morvak-unit-banner",
        "unitInterstitialID": "morvak-unit-interstitial",
        "unitRewardedID": "morvak-unit-rewarded",
        "placementGameID": "morvak-house-ads",
        "placementBannerID": "banner",
        "placementInterstitialID": "video",
        "placementRewardedID": "rewardedVideo",
        "moreAppsURL": "market://dev?id=morvak-placeholder",
        "privacyPolicyURL": "https://example.com/morvak/privacy" } ] } ] })";
}

TEST_F(AdsManagerTest, TheScenesObjectLoadsAndSetsUp) {
  ASSERT_TRUE(SceneLoader::LoadText(w.world(), SceneWithManager(""), "level.json")) << w.log();
  AdsInappManager* m = AdsInappManager::instance.get();
  ASSERT_NE(m, nullptr);
  w.step();
  EXPECT_EQ(m->placementInterstitialID, "video");
  EXPECT_EQ(m->moreAppsURL, AdsInappManager::kMoreAppsPlaceholder);
  EXPECT_TRUE(placement().testMode());
  EXPECT_TRUE(screen().banner("unit").visible);
}

TEST_F(AdsManagerTest, InTheSplashSceneSetUpWaitsForTheFirstTap) {
  ASSERT_TRUE(
      SceneLoader::LoadText(w.world(), SceneWithManager(R"( "enabled": false,)"), "splash.json"))
      << w.log();
  AdsInappManager* m = AdsInappManager::instance.get();  // the instance from its wake on
  ASSERT_NE(m, nullptr);
  w.step(3);
  EXPECT_FALSE(placement().isInitialized());
  EXPECT_EQ(unit().interstitialsCreated(), 0);

  m->SetEnabled(true);  // what the tap does
  w.step();
  EXPECT_TRUE(placement().isInitialized());
  EXPECT_EQ(unit().interstitialsCreated(), 1);
  EXPECT_EQ(unit().bannersCreated(), 1);
}

TEST_F(AdsManagerTest, ContentCannotSetTheAdObjects) {
  const std::string text = R"({ "objects": [ { "name": "AdsInappManager", "components": [
      { "type": "AdsInappManager", "bannerView": "house-banner" } ] } ] })";
  EXPECT_FALSE(SceneLoader::LoadText(w.world(), text, "bad.json"));
  EXPECT_TRUE(w.logged("bad.json")) << w.log();
  EXPECT_TRUE(w.logged("bannerView")) << w.log();
  EXPECT_EQ(AdsInappManager::instance, nullptr);
}

// ---- outside pages ----

struct PageCase {
  const char* name;
  void (AdsInappManager::*open)();
  std::string url;  // as the desktop opener gets it: the store's pages as web pages
};

class PageTest : public AdsManagerTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageTest, OpensItsAddressAsOneArgument) {
  Application::SetIdentifier("com.morvak.test");
  AdsInappManager* m = MakeStarted();
  m->moreAppsURL = "market://dev?id=maker";
  m->privacyPolicyURL = "https://example.com/privacy";
  (m->*GetParam().open)();
  Application::SetIdentifier("");
  ASSERT_EQ(launched.size(), 1u);
  ASSERT_EQ(launched[0].size(), 2u);  // the opener and the address, no shell
  EXPECT_EQ(launched[0][1], GetParam().url);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageTest,
    ::testing::Values(PageCase{"MoreApps", &AdsInappManager::showMoreApps,
                               "https://play.google.com/store/apps/dev?id=maker"},
                      PageCase{"RateUs", &AdsInappManager::showRateUs,
                               "https://play.google.com/store/apps/details?id=com.morvak.test"},
                      PageCase{"PrivacyPolicy", &AdsInappManager::ShowPrivacyPolicy,
                               "https://example.com/privacy"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
