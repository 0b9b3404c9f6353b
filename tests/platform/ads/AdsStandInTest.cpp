// The house-ad stand-ins of both networks: readiness after the load delay, load failures,
// showing results, banners, and events delivered from a worker thread.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/ads/AdsService.h"
#include "platform/core/Tasks.h"
#include "platform/core/Time.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Records notifications as a listener must: under a lock, nothing else.
class RecordingListener : public PlacementAdListener {
 public:
  // Each entry is a fixed word, a space, then the id or message. The tests compare these strings
  // exactly, so a change of wording here has to be made in their expectations too.
  void OnPlacementReady(const std::string& id) override { Add("ready " + id); }
  void OnPlacementError(const std::string& message) override { Add("error " + message); }
  void OnPlacementDidStart(const std::string& id) override { Add("start " + id); }
  void OnPlacementDidFinish(const std::string& id, ShowResult r) override {
    Add("finish " + id + " " + ToString(r));
  }
  // Returns a copy made under the lock, so a caller can walk through it while a worker thread goes
  // on adding entries.
  std::vector<std::string> events() {
    std::lock_guard<std::mutex> lock(mutex);
    return list;
  }
  bool Has(const std::string& e) {
    auto v = events();
    return std::find(v.begin(), v.end(), e) != v.end();
  }
  // rfind with start position 0 can match only at the beginning, so "ready" finds "ready video"
  // but not "error placement is not ready".
  bool HasPrefix(const std::string& p) {
    for (const auto& e : events())
      if (e.rfind(p, 0) == 0) return true;
    return false;
  }
  // Until the first entry arrives this is the default id, which equals no running thread. Check
  // that an entry exists before drawing anything from a comparison.
  std::thread::id lastThread() {
    std::lock_guard<std::mutex> lock(mutex);
    return thread;
  }

 private:
  // The entry and the thread that delivered it are stored under one lock, so lastThread() belongs
  // to the newest entry.
  void Add(std::string e) {
    std::lock_guard<std::mutex> lock(mutex);
    list.push_back(std::move(e));
    thread = std::this_thread::get_id();
  }
  std::mutex mutex;
  std::vector<std::string> list;
  std::thread::id thread;
};

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() : ads(AdsService::Of(world.world())) {
    ads.placementStandIn()->controls.loadDelaySeconds = 1.0f;
    ads.unitStandIn()->controls().loadDelaySeconds = 1.0f;
  }
  // Runs before the members are destroyed, so the listener is still alive when it is taken off. It
  // also runs for tests that never added the listener or have already removed it.
  ~AdsTest() override { ads.placement().RemoveListener(&listener); }
  PlacementNetworkStandIn& placement() { return *ads.placementStandIn(); }
  UnitNetworkStandIn& unit() { return *ads.unitStandIn(); }
  // The listener is added before Initialize, which starts the loads, so it is in place for the
  // first notification. The flag passed as true is the test mode.
  void StartPlacement() {
    ads.placement().AddListener(&listener);
    ads.placement().Initialize(AdSettings{}.placementGameId, true);
  }

  // The order matters: ads is bound in the constructor from world, so world has to be declared,
  // and thus built, first.
  TestWorld world;
  AdsService& ads;
  RecordingListener listener;
};

// At a time scale of 0.001 the 1.1 seconds advanced here would count as only 0.0011 of scaled
// time, far short of the one-second delay. Readiness therefore shows that the delay runs on
// unscaled time.
TEST_F(AdsTest, PlacementsGetReadyAfterTheLoadDelayEvenWhilePaused) {
  StartPlacement();
  EXPECT_TRUE(ads.placement().isInitialized());
  EXPECT_TRUE(ads.placement().testMode());
  EXPECT_FALSE(ads.placement().IsReady());
  Time::SetTimeScale(0.001f);  // the game's pause
  world.advance(0.9f);
  EXPECT_FALSE(ads.placement().IsReady("video"));
  world.advance(0.2f);
  // The scale is set through a static call, not on the fixture, so it is put back here. The EXPECT
  // checks above do not end the test, so a failed one still lets this line run.
  Time::SetTimeScale(1);
  EXPECT_TRUE(ads.placement().IsReady());  // the default placement is "video"
  EXPECT_TRUE(ads.placement().IsReady("video"));
  EXPECT_TRUE(ads.placement().IsReady("rewardedVideo"));
  EXPECT_FALSE(ads.placement().IsReady("no-such-placement"));
  EXPECT_TRUE(listener.Has("ready video"));
  EXPECT_TRUE(listener.Has("ready rewardedVideo"));
}

TEST_F(AdsTest, NothingIsReadyBeforeInitialiseOrWhenLoadsFail) {
  placement().SetReady("video", true);
  EXPECT_FALSE(ads.placement().IsReady("video"));  // not initialised
  // Set before StartPlacement because the loads begin there. Advancing by 2 then leaves twice the
  // delay for a wrong "ready" to turn up.
  placement().controls.failLoads = true;
  StartPlacement();
  world.advance(2);
  EXPECT_FALSE(ads.placement().IsReady("video"));
  EXPECT_TRUE(listener.Has("error placement \"video\" failed to load: no house ad"));
  EXPECT_FALSE(listener.HasPrefix("ready"));
}

struct ResultCase {
  const char* name;
  ShowResult result;
};

class PlacementShowResults : public AdsTest, public ::testing::WithParamInterface<ResultCase> {};

// Follows one placement through a full round: showing uses up the loaded ad, "start" and "finish"
// each arrive after a step, and closing begins a new load that takes the delay again.
TEST_P(PlacementShowResults, ClosingTheCardReportsTheResultAndLoadsAgain) {
  StartPlacement();
  world.advance(1.1f);
  placement().controls.showResult = GetParam().result;
  ads.placement().Show("video");
  EXPECT_TRUE(ads.screen().isShowingFullScreen());
  EXPECT_EQ(ads.screen().fullScreenAd(), "video");
  EXPECT_FALSE(ads.placement().IsReady("video"));
  world.step();
  EXPECT_TRUE(listener.Has("start video"));
  ads.screen().CloseFullScreen();
  EXPECT_FALSE(ads.screen().isShowingFullScreen());
  world.step();
  // The expected text goes through the same ToString as the listener's entry, so the two agree for
  // each result.
  EXPECT_TRUE(listener.Has(std::string("finish video ") + ToString(GetParam().result)));
  world.advance(1.1f);
  EXPECT_TRUE(ads.placement().IsReady("video"));
}

// The name becomes the suffix of the test's name, so googletest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PlacementShowResults,
                         ::testing::Values(ResultCase{"Finished", ShowResult::Finished},
                                           ResultCase{"Skipped", ShowResult::Skipped},
                                           ResultCase{"Failed", ShowResult::Failed}),
                         [](const auto& p) { return std::string(p.param.name); });

// Time is not advanced after the start, so the load is still pending. The refused call is reported
// twice over: as a finish with Failed and as an error giving the reason.
TEST_F(AdsTest, ShowingAPlacementThatIsNotReadyFails) {
  StartPlacement();
  ads.placement().Show("rewardedVideo");
  world.step();
  EXPECT_FALSE(ads.screen().isShowingFullScreen());
  EXPECT_TRUE(listener.Has("finish rewardedVideo Failed"));
  EXPECT_TRUE(listener.Has("error placement \"rewardedVideo\" cannot be shown: it is not ready"));
}

// Comparing the whole list checks the order as well, and that "rewardedVideo", still loading, has
// added nothing.
TEST_F(AdsTest, NotificationsComeOnTheNextFrameNotInsideTheCall) {
  StartPlacement();
  placement().SetReady("video", true);
  ads.placement().Show("video");
  EXPECT_TRUE(listener.events().empty());
  world.step();
  EXPECT_EQ(listener.events(), (std::vector<std::string>{"ready video", "start video"}));
}

TEST_F(AdsTest, PlacementBannerShowsAtItsPositionAndHidesWithoutGoing) {
  StartPlacement();
  ads.placement().SetBannerPosition(BannerPosition::TopLeft);
  // Asked for before the banner has loaded: nothing is visible yet, but the request is kept and
  // takes effect once the delay has passed.
  ads.placement().ShowBanner("banner");
  EXPECT_FALSE(ads.screen().bannerVisible());
  world.advance(1.1f);
  ASSERT_TRUE(ads.screen().banner("placement").visible);
  EXPECT_EQ(ads.screen().banner("placement").position, BannerPosition::TopLeft);
  ads.placement().HideBanner();
  EXPECT_FALSE(ads.screen().bannerVisible());
  ads.placement().ShowBanner("banner");  // still loaded: back at once
  EXPECT_TRUE(ads.screen().banner("placement").visible);
}

TEST_F(AdsTest, UnitInterstitialLoadsShowsOnceAndCloses) {
  // Declared before the ad because the handlers hold a reference to it; locals are destroyed in
  // reverse order, so the list outlives the ad.
  std::vector<std::string> events;
  auto ad = ads.unit().CreateInterstitialAd("house-test-interstitial");
  ad->OnAdLoaded += [&] { events.push_back("loaded"); };
  ad->OnAdOpening += [&] { events.push_back("opening"); };
  ad->OnAdClosed += [&] { events.push_back("closed"); };
  ad->LoadAd(AdRequest::Default());
  world.advance(0.9f);
  EXPECT_FALSE(ad->IsLoaded());
  world.advance(0.2f);
  EXPECT_TRUE(ad->IsLoaded());
  ad->Show();
  EXPECT_TRUE(ads.screen().isShowingFullScreen());
  EXPECT_FALSE(ad->IsLoaded());  // shown once
  ads.screen().CloseFullScreen();
  world.step();
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
  ad->Show();  // nothing left to show
  EXPECT_FALSE(ads.screen().isShowingFullScreen());
}

// The interstitial holds the screen, so the placement's Show ends as Failed. Unlike a real
// showing, the refusal does not use up the loaded ad, and "video" stays ready.
TEST_F(AdsTest, OneCardAtATime) {
  StartPlacement();
  auto ad = ads.unit().CreateInterstitialAd("i");
  ad->LoadAd(AdRequest::Default());
  world.advance(1.1f);
  ad->Show();
  ads.placement().Show("video");
  world.step();
  EXPECT_EQ(ads.screen().fullScreenAd(), "i");
  EXPECT_TRUE(listener.Has("finish video Failed"));
  EXPECT_TRUE(ads.placement().IsReady("video"));
}

TEST_F(AdsTest, AFailedUnitBannerShowsNothingEvenWhenAskedTo) {
  unit().controls().failBannerLoads = true;
  std::string failed;
  auto banner = ads.unit().CreateBannerView("b", AdSize::Banner(), AdPosition::TopLeft);
  banner->OnAdFailedToLoad += [&](const AdError& e) { failed = e.message; };
  banner->LoadAd(AdRequest::Default());
  world.advance(1.1f);
  EXPECT_EQ(failed, "no house ad to fill the request");
  // Hide followed by Show is an explicit request to be visible, which must not bring up a banner
  // that has no ad.
  banner->Hide();
  banner->Show();
  EXPECT_FALSE(ads.screen().bannerVisible());
}

// No Show is needed at first: a finished load makes the banner visible by itself. Show is called
// again before Destroy so that Destroy has a visible banner to remove.
TEST_F(AdsTest, ALoadedUnitBannerShowsAtTopLeftUnlessHidden) {
  auto banner = ads.unit().CreateBannerView("b", AdSize::Banner(), AdPosition::TopLeft);
  banner->LoadAd(AdRequest::Default());
  world.advance(1.1f);
  EXPECT_TRUE(ads.screen().banner("unit").visible);
  EXPECT_EQ(ads.screen().banner("unit").position, BannerPosition::TopLeft);
  banner->Hide();
  EXPECT_FALSE(ads.screen().bannerVisible());
  banner->Show();
  EXPECT_TRUE(ads.screen().bannerVisible());
  banner->Destroy();
  EXPECT_FALSE(ads.screen().bannerVisible());
}

TEST_F(AdsTest, UnitFullScreenLoadFailuresAreReported) {
  unit().controls().failInterstitialLoads = true;
  unit().controls().failRewardedLoads = true;
  // Shared by both handlers, so 2 means one report for each ad; a repeated report would make it 3.
  int failures = 0;
  auto inter = ads.unit().CreateInterstitialAd("i");
  auto rewarded = ads.unit().CreateRewardedAd("r");
  inter->OnAdFailedToLoad += [&](const AdError&) { ++failures; };
  rewarded->OnAdFailedToLoad += [&](const AdError&) { ++failures; };
  inter->LoadAd(AdRequest::Default());
  rewarded->LoadAd(AdRequest::Default());
  world.advance(1.1f);
  EXPECT_EQ(failures, 2);
  EXPECT_FALSE(inter->IsLoaded());
  EXPECT_FALSE(rewarded->IsLoaded());
}

struct RewardCase {
  const char* name;
  ShowResult result;
  // The exact events in order: for Finished the reward comes before "closed", for the other
  // results there is only "closed".
  std::vector<std::string> events;
};

class RewardedResults : public AdsTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardedResults, OnlyAShowingWatchedToTheEndEarnsTheReward) {
  std::vector<std::string> events;
  auto ad = ads.unit().CreateRewardedAd("house-test-rewarded");
  ad->OnUserEarnedReward += [&](const Reward& r) { events.push_back("reward " + r.type); };
  ad->OnAdClosed += [&] { events.push_back("closed"); };
  ad->LoadAd(AdRequest::Default());
  world.advance(1.1f);
  // Chosen after the load but before Show, so the three cases differ only in how the showing ends.
  unit().controls().showResult = GetParam().result;
  ad->Show();
  EXPECT_TRUE(ads.screen().fullScreenRewarded());
  ads.screen().CloseFullScreen();
  world.step();
  EXPECT_EQ(events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedResults,
    ::testing::Values(RewardCase{"Finished", ShowResult::Finished, {"reward coins", "closed"}},
                      RewardCase{"Skipped", ShowResult::Skipped, {"closed"}},
                      RewardCase{"Failed", ShowResult::Failed, {"closed"}}),
    [](const auto& p) { return std::string(p.param.name); });

// Both halves give up an ad while its load is pending, first by Destroy, then by letting go of the
// pointer. The full delay is then advanced so that a leftover load would show itself by setting
// the flag.
TEST_F(AdsTest, DestroyedAdsReportNothingMore) {
  bool loaded = false;
  auto ad = ads.unit().CreateInterstitialAd("i");
  ad->OnAdLoaded += [&] { loaded = true; };
  ad->LoadAd(AdRequest::Default());
  ad->Destroy();
  world.advance(1.1f);
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(ad->IsLoaded());

  auto dropped = ads.unit().CreateInterstitialAd("j");  // the manager replaced it
  dropped->OnAdLoaded += [&] { loaded = true; };
  dropped->LoadAd(AdRequest::Default());
  dropped.reset();
  world.advance(1.1f);
  EXPECT_FALSE(loaded);
}

TEST_F(AdsTest, TestIdsComeFromTheSettings) {
  const UnitAdIds ids = ads.unit().SampleAdUnitIds();
  EXPECT_EQ(ids.banner, "house-test-banner");
  EXPECT_EQ(ids.interstitial, "house-test-interstitial");
  EXPECT_EQ(ids.rewarded, "house-test-rewarded");

  TestWorld other;
  AdSettings custom;
  custom.unitSampleIds.banner = "custom-banner";
  // The fixture's default is "video"; with this setting IsReady() without an id has to ask about
  // "rewardedVideo" instead.
  custom.defaultPlacementId = "rewardedVideo";
  AdsService service(other.world(), custom);
  EXPECT_EQ(service.unit().SampleAdUnitIds().banner, "custom-banner");
  service.placement().Initialize("g", false);
  service.placementStandIn()->SetReady("rewardedVideo", true);
  EXPECT_TRUE(service.placement().IsReady());
  EXPECT_FALSE(service.placement().testMode());
}

// A real network may call from its own thread: the listener side only records.
TEST_F(AdsTest, WorkerDeliveryCallsListenersAndHandlersFromAnotherThread) {
  if (!platform::tasks::Threaded())
    GTEST_SKIP() << "a build without threads delivers on the main thread";
  ads.SetWorkerDelivery(true);
  StartPlacement();
  // Atomic because the handlers write these on the worker thread while the test reads them on its
  // own.
  std::atomic<bool> loaded{false};
  std::atomic<bool> initialised{false};
  // Guards handlerThread, which is a plain value written by the worker.
  std::mutex m;
  std::thread::id handlerThread;
  ads.unit().Initialize([&](const InitializationStatus& s) { initialised = s.ready; });
  auto ad = ads.unit().CreateInterstitialAd("i");
  ad->OnAdLoaded += [&] {
    std::lock_guard<std::mutex> lock(m);
    handlerThread = std::this_thread::get_id();
    loaded = true;
  };
  ad->LoadAd(AdRequest::Default());
  world.advance(1.1f);
  // The checks below need the deliveries to have finished; without this they could run ahead of
  // the worker.
  ads.Flush();
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(initialised);
  EXPECT_TRUE(listener.Has("ready video"));
  EXPECT_NE(listener.lastThread(), std::this_thread::get_id());
  // Taken only after Flush. Held any earlier, it would block the handler, which needs the same
  // lock, while the test waits for it.
  std::lock_guard<std::mutex> lock(m);
  EXPECT_NE(handlerThread, std::this_thread::get_id());
}

// The listener leaves after the loads have started but before they finish, so notifications
// arising later must pass it by. This holds whichever thread delivers, so no skip is needed.
TEST_F(AdsTest, ARemovedListenerHearsNothingMore) {
  ads.SetWorkerDelivery(true);
  StartPlacement();
  ads.placement().RemoveListener(&listener);
  world.advance(1.1f);
  ads.Flush();
  EXPECT_TRUE(listener.events().empty());
}

}  // namespace
