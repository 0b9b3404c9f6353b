// The house ads as UI objects: the card appears with a shown ad and its close button (by
// path, as a scenario clicks it, or by the mouse) ends the showing; the banner strips follow
// the banner calls; the objects outlast scene loads, are never left half made and go with
// their world.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdsService.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIService.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Object names from the root down, joined by slashes. The same path serves for looking up the
// button and for clicking it.
constexpr const char* kClose = "HouseAds/Card/Close";

// Notes placement notifications as a listener must (main-thread delivery here).
class Notes : public PlacementAdListener {
 public:
  void OnPlacementReady(const std::string&) override {}
  void OnPlacementError(const std::string&) override {}
  void OnPlacementDidStart(const std::string&) override {}
  void OnPlacementDidFinish(const std::string& id, ShowResult r) override {
    finished.push_back(id + " " + ToString(r));
  }
  // Filled without a lock, which holds only while worker delivery stays off in these tests.
  std::vector<std::string> finished;
};

// Every scene is one object named after it.
class OneObjectScenes : public SceneProvider {
 public:
  // Accepts any name, so a test can load a scene without preparing a file for it.
  bool HasScene(const std::string&) const override { return true; }
  // Loading "MorvakWin", for example, creates one object called "MorvakWinScenery".
  bool LoadInto(World& world, const std::string& name) override {
    world.CreateGameObject(name + "Scenery");
    return true;
  }
};

class HouseAdViewTest : public ::testing::Test {
 protected:
  HouseAdViewTest() : ads(AdsService::Of(world.world())), ui(world->GetService<UIService>()) {
    ads.placement().AddListener(&notes);
    ads.placement().Initialize(AdSettings{}.placementGameId, true);
    world.advance(1.1f);  // every placement ready
  }
  // The service keeps the address of notes, which is destroyed before the world, so it has to be
  // taken back first.
  ~HouseAdViewTest() override { ads.placement().RemoveListener(&notes); }

  GameObject* At(const std::string& path) { return world->FindByPath(path); }
  // False for a missing object as well as for an inactive one, so a false result doesn't tell
  // whether the object was ever built.
  bool Active(const std::string& path) {
    GameObject* go = At(path);
    return go && go->activeInHierarchy();
  }
  // Passes the lookup's result on unchecked, so use it for paths that are known to exist.
  Rect ScreenRectOf(const std::string& path) {
    return RectLayout::ScreenRectOf(At(path), ui.screenSize());
  }
  // Counts the root objects named HouseAds, each comparison adding 0 or 1. A lookup by path
  // returns a single object and so would not reveal a second set.
  int Roots() {
    int n = 0;
    for (GameObject* go : world->RootObjects())
      n += go->name == "HouseAds";
    return n;
  }

  // ads and ui are references taken from this world in the constructor, so it must be declared
  // before them.
  TestWorld world;
  AdsService& ads;
  UIService& ui;
  Notes notes;
};

enum class Showing { PlacementInterstitial, PlacementRewarded, UnitInterstitial, UnitRewarded };

struct CardCase {
  const char* name;
  Showing showing;
  const char* headline;
  std::vector<std::string> reported;  // what the network tells once the card is closed
};

// One test body runs over both networks and both kinds of ad. The cases differ in how the ad is
// started, in the headline and in what is reported.
class HouseAdCards : public HouseAdViewTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(HouseAdCards, AShownAdPutsUpTheCardAndItsCloseButtonEndsTheShowing) {
  const CardCase& c = GetParam();
  std::vector<std::string> unitEvents;
  // Held outside the switch because an ad that is let go reports nothing more: a pointer local to
  // its case would lose the closed event.
  std::shared_ptr<InterstitialAd> interstitial;
  std::shared_ptr<RewardedAd> rewarded;
  switch (c.showing) {
    case Showing::PlacementInterstitial:
      // The fixture has already loaded the placements, so these can be shown at once. The unit ads
      // below are created here and need a load and a wait of their own.
      ads.placement().Show("video");
      break;
    case Showing::PlacementRewarded:
      ads.placement().Show("rewardedVideo");
      break;
    case Showing::UnitInterstitial:
      interstitial = ads.unit().CreateInterstitialAd("house-test-interstitial");
      interstitial->OnAdClosed += [&] { unitEvents.push_back("closed"); };
      interstitial->LoadAd(AdRequest::Default());
      world.advance(1.1f);
      interstitial->Show();
      break;
    case Showing::UnitRewarded:
      rewarded = ads.unit().CreateRewardedAd("house-test-rewarded");
      rewarded->OnUserEarnedReward += [&](const Reward&) { unitEvents.push_back("reward"); };
      rewarded->OnAdClosed += [&] { unitEvents.push_back("closed"); };
      rewarded->LoadAd(AdRequest::Default());
      world.advance(1.1f);
      rewarded->Show();
      break;
  }
  ASSERT_TRUE(ads.screen().isShowingFullScreen());
  // On screen at once, above the game's UI and below the scene fader's cover.
  ASSERT_TRUE(Active("HouseAds/Card"));
  EXPECT_EQ(At("HouseAds")->GetComponent<Canvas>()->sortingOrder, 30000);
  EXPECT_EQ(At("HouseAds/Card/Headline")->GetComponent<Text>()->text, c.headline);
  EXPECT_TRUE(Active("HouseAds/Card/Panel"));
  EXPECT_EQ(ScreenRectOf("HouseAds/Card"), (Rect{0, 0, 1280, 720}));  // the backdrop
  // The close button sits inside the panel's top-right corner.
  const Rect panel = ScreenRectOf("HouseAds/Card/Panel");
  const Rect close = ScreenRectOf(kClose);
  // y points up, so max() is the top-right corner. The button's corner must lie 12 units in from
  // the panel's on both axes.
  EXPECT_NEAR(close.max().x, panel.max().x - 12, 0.01f);
  EXPECT_NEAR(close.max().y, panel.max().y - 12, 0.01f);

  EXPECT_EQ(ui.TryClick(kClose), UIService::ClickResult::Clicked);
  // Checked before any step: the click takes the card down within the call, while the networks
  // report it one step later.
  EXPECT_FALSE(ads.screen().isShowingFullScreen());
  EXPECT_FALSE(Active("HouseAds/Card"));
  world.step();
  // Each case uses one network, so one of the two lists is empty and joining them can't hide a
  // wrong order.
  std::vector<std::string> reported = notes.finished;
  reported.insert(reported.end(), unitEvents.begin(), unitEvents.end());
  EXPECT_EQ(reported, c.reported);
  // A closed card takes no more clicks.
  EXPECT_EQ(ui.TryClick(kClose), UIService::ClickResult::Inactive);
}

INSTANTIATE_TEST_SUITE_P(Cases, HouseAdCards,
                         ::testing::Values(CardCase{"PlacementInterstitial",
                                                    Showing::PlacementInterstitial,
                                                    "Morvak - hunt on!",
                                                    {"video Finished"}},
                                           CardCase{"PlacementRewarded",
                                                    Showing::PlacementRewarded,
                                                    "Morvak - hunt on for a reward!",
                                                    {"rewardedVideo Finished"}},
                                           CardCase{"UnitInterstitial",
                                                    Showing::UnitInterstitial,
                                                    "Morvak - hunt on!",
                                                    {"closed"}},
                                           // Watched to the end: the reward comes first.
                                           CardCase{"UnitRewarded",
                                                    Showing::UnitRewarded,
                                                    "Morvak - hunt on for a reward!",
                                                    {"reward", "closed"}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HouseAdViewTest, NothingIsBuiltUntilSomethingIsShown) {
  // Hiding a banner that was never shown must not build the objects just to hide them.
  ads.placement().HideBanner();
  world.step();
  EXPECT_EQ(At("HouseAds"), nullptr);
  ads.placement().Show("video");
  // Checked without a step in between: Show builds the set within the call.
  EXPECT_EQ(Roots(), 1);
}

TEST_F(HouseAdViewTest, TheCardKeepsTapsOffTheGameAndAMouseClickOnCloseEndsIt) {
  // A game button under the whole screen.
  GameObject* gameCanvas = world->CreateGameObject("Canvas");
  gameCanvas->AddComponent<Canvas>();
  GameObject* pause = world->CreateGameObject("Pause", gameCanvas->transform());
  pause->AddComponent<Image>();
  int presses = 0;
  pause->AddComponent<Button>()->AddListener([&] { ++presses; });
  auto& input = world->GetService<InputService>();
  // Press and release fall in separate frames, so that the input sees the button go down in one
  // and come up in the next.
  auto mouseClick = [&](Vector2 p) {
    input.SetPointer(p);
    input.SetMouseButton(0, true);
    world.step();
    input.SetMouseButton(0, false);
    world.step();
  };

  ads.placement().Show("video");
  mouseClick({100, 100});  // on the backdrop
  mouseClick({640, 360});  // on the panel
  // Both clicks landed on the card, one on the backdrop and one on the panel. Neither may reach
  // the game button below or end the showing.
  EXPECT_EQ(presses, 0);
  EXPECT_TRUE(ads.screen().isShowingFullScreen());
  mouseClick(ScreenRectOf(kClose).center());
  EXPECT_FALSE(ads.screen().isShowingFullScreen());
  world.step();  // the network tells in its next step
  EXPECT_EQ(notes.finished, std::vector<std::string>{"video Finished"});
  mouseClick({100, 100});
  // The same point as the first click now presses the game button. This proves that the button was
  // reachable all along and that the card kept the earlier clicks off it.
  EXPECT_EQ(presses, 1);
}

struct PositionCase {
  const char* name;
  BannerPosition position;
  Rect rect;  // on the 1280 x 720 screen, y up
};

TEST_F(HouseAdViewTest, ThePlacementBannerStripShowsWhereItsPositionSays) {
  ads.placement().ShowBanner("banner");
  ASSERT_TRUE(ads.screen().banner("placement").visible);
  ASSERT_TRUE(Active("HouseAds/PlacementBanner"));
  EXPECT_FALSE(Active("HouseAds/UnitBanner"));
  EXPECT_FALSE(Active("HouseAds/Card"));
  EXPECT_EQ(At("HouseAds/PlacementBanner/Caption")->GetComponent<Text>()->text,
            "Morvak - hunt on!");
  // Each rectangle is x, y, width, height for a 320 x 50 strip. The right edge gives x = 1280 -
  // 320 = 960 and the middle (1280 - 320) / 2 = 480. The top gives y = 720 - 50 = 670 and the
  // middle (720 - 50) / 2 = 335.
  const PositionCase cases[] = {
      {"top left", BannerPosition::TopLeft, {0, 670, 320, 50}},
      {"top centre", BannerPosition::TopCenter, {480, 670, 320, 50}},
      {"top right", BannerPosition::TopRight, {960, 670, 320, 50}},
      {"bottom left", BannerPosition::BottomLeft, {0, 0, 320, 50}},
      {"bottom centre", BannerPosition::BottomCenter, {480, 0, 320, 50}},
      {"bottom right", BannerPosition::BottomRight, {960, 0, 320, 50}},
      {"centre", BannerPosition::Center, {480, 335, 320, 50}},
  };
  for (const PositionCase& c : cases) {
    // Adds the case's name to a failure message, as the check in the loop is the same line for all
    // positions.
    SCOPED_TRACE(c.name);
    // The strip is moved while it is showing and measured without a step, so the new position must
    // take effect within the call.
    ads.placement().SetBannerPosition(c.position);
    EXPECT_EQ(ScreenRectOf("HouseAds/PlacementBanner"), c.rect);
  }
  ads.placement().HideBanner();
  EXPECT_FALSE(Active("HouseAds/PlacementBanner"));
  ads.placement().ShowBanner("banner");
  EXPECT_TRUE(Active("HouseAds/PlacementBanner"));
}

TEST_F(HouseAdViewTest, TheUnitBannerStripFollowsItsViewAndItsSize) {
  auto banner =
      ads.unit().CreateBannerView("house-test-banner", AdSize{468, 60}, AdPosition::TopLeft);
  banner->LoadAd(AdRequest::Default());
  EXPECT_FALSE(Active("HouseAds/UnitBanner"));  // not loaded yet
  world.advance(1.1f);
  ASSERT_TRUE(Active("HouseAds/UnitBanner"));
  // The strip takes the size of its view and not the 320 x 50 of the placement banner. At the top,
  // y is 720 - 60 = 660.
  EXPECT_EQ(ScreenRectOf("HouseAds/UnitBanner"), (Rect{0, 660, 468, 60}));
  banner->Hide();
  EXPECT_FALSE(Active("HouseAds/UnitBanner"));
  banner->Show();
  EXPECT_TRUE(Active("HouseAds/UnitBanner"));
  banner->Destroy();
  EXPECT_FALSE(Active("HouseAds/UnitBanner"));
}

TEST_F(HouseAdViewTest, AFailedUnitBannerPutsUpNoStrip) {
  ads.unitStandIn()->controls().failBannerLoads = true;
  auto banner = ads.unit().CreateBannerView("b", AdSize::Banner(), AdPosition::TopLeft);
  banner->LoadAd(AdRequest::Default());
  world.advance(1.1f);
  // An explicit Show after the failed load must not put up an empty strip.
  banner->Show();
  EXPECT_FALSE(Active("HouseAds/UnitBanner"));
}

TEST_F(HouseAdViewTest, TheCardStaysUpAcrossASceneLoad) {
  // Installed before the load, so that the scene name below is answered by this provider and needs
  // no scene file.
  world->SetSceneProvider(std::make_unique<OneObjectScenes>());
  ads.placement().ShowBanner("banner");
  ads.placement().Show("video");
  world->LoadSceneAsync("MorvakWin");
  // The load is asynchronous and needs these steps to finish. The ASSERT that follows makes sure
  // the scene really changed, as the checks after it would pass without a load too.
  world.step(2);
  ASSERT_EQ(world->activeScene(), "MorvakWin");
  // A second root would mean that the set was built again beside the one that survived the load.
  EXPECT_EQ(Roots(), 1);
  EXPECT_TRUE(Active("HouseAds/Card"));
  EXPECT_TRUE(Active("HouseAds/PlacementBanner"));
  EXPECT_EQ(ui.TryClick(kClose), UIService::ClickResult::Clicked);
  world.step();
  EXPECT_EQ(notes.finished, std::vector<std::string>{"video Finished"});
}

struct LossCase {
  const char* name;
  // Path of the object to destroy. The rest of the set is left standing, except when this is the
  // root.
  const char* destroyed;
};

class HouseAdLosses : public HouseAdViewTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(HouseAdLosses, APartlyDestroyedSetIsBuiltAgainWhole) {
  ads.placement().ShowBanner("banner");
  ads.placement().Show("video");
  // Takes a piece away behind the view's back while both the card and the banner are up. A single
  // step must be enough to notice the loss and rebuild.
  world->DestroyImmediate(At(GetParam().destroyed));
  world.step();
  // The remains of the damaged set must be gone, not left beside the new one.
  EXPECT_EQ(Roots(), 1);
  EXPECT_TRUE(Active("HouseAds/Card"));
  EXPECT_TRUE(Active("HouseAds/Card/Panel"));
  EXPECT_TRUE(Active("HouseAds/PlacementBanner"));
  // The rebuilt set takes its state from what is showing now, so the strip that nobody asked for
  // stays off.
  EXPECT_FALSE(Active("HouseAds/UnitBanner"));
  // Clicks the rebuilt button, because a card that merely looks whole could have lost its link to
  // the showing.
  EXPECT_EQ(ui.TryClick(kClose), UIService::ClickResult::Clicked);
  EXPECT_FALSE(ads.screen().isShowingFullScreen());
}

// The losses cover a single child, a whole branch, a part beside the card and the root itself.
INSTANTIATE_TEST_SUITE_P(Cases, HouseAdLosses,
                         ::testing::Values(LossCase{"CloseButton", "HouseAds/Card/Close"},
                                           LossCase{"Card", "HouseAds/Card"},
                                           LossCase{"Banner", "HouseAds/PlacementBanner"},
                                           LossCase{"Root", "HouseAds"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(HouseAdLifetime, TheObjectsGoWithTheWorldWithACardUp) {
  // Held by pointer so that the test itself decides when the world goes, with the card still up.
  auto world = std::make_unique<TestWorld>();
  AdsService& ads = AdsService::Of(world->world());
  ads.placement().Initialize("g", false);
  // Makes the placement ready without waiting for the load delay. Initialize has to come first.
  ads.placementStandIn()->SetReady("video", true);
  ads.placement().Show("video");
  ASSERT_NE(world->world().FindByPath(kClose), nullptr);
  world.reset();  // objects first, then the service: nothing may touch the other
  // Nothing is left to inspect, so getting here without a crash is the result.
  SUCCEED();
}

TEST(HouseAdLifetime, AServiceThatGoesFirstTakesItsObjectsAlong) {
  TestWorld world;
  // Built directly and not through AdsService::Of, so the test owns the service and can destroy it
  // before the world.
  auto ads = std::make_unique<AdsService>(world.world());
  ads->placement().Initialize("g", false);
  ads->placementStandIn()->SetReady("video", true);
  ads->placement().Show("video");
  ads.reset();
  // Until the frame ends the close button is there but presses nothing.
  EXPECT_EQ(world->GetService<UIService>().TryClick(kClose), UIService::ClickResult::Clicked);
  // The objects are removed when the frame ends, so the lookup finds nothing after this step.
  world.step();
  EXPECT_EQ(world->FindByPath("HouseAds"), nullptr);
}

}  // namespace
