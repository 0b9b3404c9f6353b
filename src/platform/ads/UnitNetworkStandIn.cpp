// The house-ad unit network and its ad objects.
#include "platform/ads/UnitNetworkStandIn.h"

#include "platform/ads/AdScheduler.h"
#include "platform/ads/HouseAdScreen.h"

namespace platform {

// What the ad objects share with their network. They hold it weakly: an ad kept after its
// network is gone does nothing.
struct UnitNetworkStandIn::Core {
  // Held by reference, so the scheduler and the screen must outlive this object. The network keeps
  // the lasting shared reference; ads lock theirs only for the length of a call.
  AdScheduler& scheduler;
  HouseAdScreen& screen;
  Controls controls;
  bool initialized = false;
  int banners = 0, interstitials = 0, rewarded = 0;
  Core(AdScheduler& s, HouseAdScreen& h) : scheduler(s), screen(h) {}
};

namespace {

using Core = UnitNetworkStandIn::Core;

BannerPosition ScreenPosition(AdPosition p) {
  switch (p) {
    case AdPosition::Top:
      return BannerPosition::TopCenter;
    case AdPosition::Bottom:
      return BannerPosition::BottomCenter;
    case AdPosition::TopLeft:
      return BannerPosition::TopLeft;
    case AdPosition::TopRight:
      return BannerPosition::TopRight;
    case AdPosition::BottomLeft:
      return BannerPosition::BottomLeft;
    case AdPosition::BottomRight:
      return BannerPosition::BottomRight;
    case AdPosition::Center:
      return BannerPosition::Center;
  }
  // Reached only by a value outside the enumerators, since every named position returns above.
  return BannerPosition::TopLeft;
}

AdError NoFill() {
  return {3, "no house ad to fill the request"};
}

// Every change of state ends in Publish, which works out visibility afresh from the three flags,
// so Show, Hide and the load may come in any order. It has to be owned by a shared_ptr:
// weak_from_this would otherwise be empty and a load would end without effect.
class HouseBannerView : public BannerView, public std::enable_shared_from_this<HouseBannerView> {
 public:
  HouseBannerView(std::weak_ptr<Core> core, std::string id, AdSize size, AdPosition position)
      : core_(std::move(core)), id_(std::move(id)), size_(size), position_(position) {}

  void LoadAd(const AdRequest&) override {
    auto core = core_.lock();
    if (!core || destroyed_) return;
    std::weak_ptr<HouseBannerView> self = weak_from_this();
    // The delay is fixed at this call, but whether the load fails is read when the timer fires, so
    // a control changed during the wait still counts. The weak capture lets a banner released
    // meanwhile go without its timer holding it.
    core->scheduler.After(core->controls.loadDelaySeconds, [self] {
      auto me = self.lock();
      auto c = me ? me->core_.lock() : nullptr;
      // c is null whenever me is, so the test of destroyed_ never goes through a null pointer.
      if (!c || me->destroyed_) return;
      if (c->controls.failBannerLoads) {
        me->loaded_ = false;
        // Posted, not raised here, so that handlers run where the scheduler delivers events, which
        // may be its worker thread.
        c->scheduler.Post([self] {
          if (auto m = self.lock()) m->OnAdFailedToLoad.Invoke(NoFill());
        });
      } else {
        me->loaded_ = true;
        c->scheduler.Post([self] {
          if (auto m = self.lock()) m->OnAdLoaded.Invoke();
        });
      }
      // Needed after a failure too: a reload that fails takes down the strip an earlier load put
      // up.
      me->Publish();
    });
  }
  void Show() override {
    hidden_ = false;
    Publish();
  }
  void Hide() override {
    hidden_ = true;
    Publish();
  }
  void Destroy() override {
    OnAdLoaded.Clear();
    OnAdFailedToLoad.Clear();
    destroyed_ = true;
    Publish();
  }
  const std::string& adUnitId() const override { return id_; }

 private:
  // A banner that failed to load has nothing to show, whether asked to or not.
  void Publish() {
    auto core = core_.lock();
    if (!core) return;
    HouseAdScreen::Banner b;
    b.position = ScreenPosition(position_);
    b.adId = id_;
    b.size = size_;
    // Show before the load is done gives false here, as loaded_ is still unset; the timer's own
    // Publish then brings the banner up. After Hide, a finished load stays out of sight until
    // Show.
    b.visible = loaded_ && !hidden_ && !destroyed_;
    core->screen.SetBanner("unit", b);
  }

  std::weak_ptr<Core> core_;
  std::string id_;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false;
  bool hidden_ = false;
  bool destroyed_ = false;
};

// Interstitial and rewarded ads: load once, show once.
template <class Base, bool kRewarded>
class HouseFullScreenAd : public Base,
                          public std::enable_shared_from_this<HouseFullScreenAd<Base, kRewarded>> {
 public:
  HouseFullScreenAd(std::weak_ptr<Core> core, std::string id)
      : core_(std::move(core)), id_(std::move(id)) {}

  void LoadAd(const AdRequest&) override {
    auto core = core_.lock();
    // A second call while one load is pending is dropped, so one load gives one event. The timer
    // clears loading_ on either outcome, so a failed ad can be asked to load again.
    if (!core || destroyed_ || loading_) return;
    loading_ = true;
    auto self = this->weak_from_this();
    core->scheduler.After(core->controls.loadDelaySeconds, [self] {
      auto me = self.lock();
      auto c = me ? me->core_.lock() : nullptr;
      if (!c || me->destroyed_) return;
      me->loading_ = false;
      const bool fail =
          kRewarded ? c->controls.failRewardedLoads : c->controls.failInterstitialLoads;
      me->loaded_ = !fail;
      // The outcome is captured by value, so the event tells how this load ended even if the
      // controls change before delivery.
      c->scheduler.Post([self, fail] {
        if (auto m = self.lock()) {
          if (fail)
            m->OnAdFailedToLoad.Invoke(NoFill());
          else
            m->OnAdLoaded.Invoke();
        }
      });
    });
  }
  bool IsLoaded() const override { return loaded_ && !destroyed_; }
  void Show() override {
    auto core = core_.lock();
    if (!core || !IsLoaded()) return;
    auto self = this->weak_from_this();
    // Runs when the card is closed, and reads the result and the reward only then. An ad released
    // while its card is up reports nothing.
    const bool shown = core->screen.ShowFullScreen(id_, kRewarded, [self] {
      auto me = self.lock();
      auto c = me ? me->core_.lock() : nullptr;
      if (!c) return;
      const bool earned = kRewarded && c->controls.showResult == ShowResult::Finished;
      const Reward reward = c->controls.reward;
      // Both events go in one task, which keeps the reward ahead of the close. With showResult
      // Skipped, a rewarded ad raises OnAdClosed alone.
      c->scheduler.Post([self, earned, reward] {
        auto m = self.lock();
        if (!m) return;
        // Must be a compile-time branch: InterstitialAd has no OnUserEarnedReward, so a plain if
        // would not compile for it.
        if constexpr (kRewarded) {
          if (earned) m->OnUserEarnedReward.Invoke(reward);
        } else {
          (void)earned;  // never earned by an ad that gives no reward
        }
        m->OnAdClosed.Invoke();
      });
    });
    // Another card is up: the ad stays loaded, raises nothing and can be shown later.
    if (!shown) return;
    loaded_ = false;  // an ad object shows once
    core->scheduler.Post([self] {
      if (auto m = self.lock()) m->OnAdOpening.Invoke();
    });
  }
  void Destroy() override {
    this->OnAdLoaded.Clear();
    this->OnAdFailedToLoad.Clear();
    this->OnAdOpening.Clear();
    this->OnAdClosed.Clear();
    if constexpr (kRewarded) this->OnUserEarnedReward.Clear();
    // From here a pending load timer returns early and IsLoaded is false, so Show does nothing.
    destroyed_ = true;
  }
  const std::string& adUnitId() const override { return id_; }

 private:
  std::weak_ptr<Core> core_;
  std::string id_;
  bool loaded_ = false;
  bool loading_ = false;
  bool destroyed_ = false;
};

}  // namespace

UnitNetworkStandIn::UnitNetworkStandIn(AdScheduler& scheduler, HouseAdScreen& screen,
                                       AdSettings settings)
    : core_(std::make_shared<Core>(scheduler, screen)), settings_(std::move(settings)) {}

UnitNetworkStandIn::~UnitNetworkStandIn() = default;

// Gives the live controls that the ads share, so a change also reaches ads made earlier.
UnitNetworkStandIn::Controls& UnitNetworkStandIn::controls() {
  return core_->controls;
}
bool UnitNetworkStandIn::isInitialized() const {
  return core_->initialized;
}
int UnitNetworkStandIn::bannersCreated() const {
  return core_->banners;
}
int UnitNetworkStandIn::interstitialsCreated() const {
  return core_->interstitials;
}
int UnitNetworkStandIn::rewardedCreated() const {
  return core_->rewarded;
}

// The flag only feeds isInitialized; ads can be made and loaded without it. An empty onComplete is
// accepted, and a given one runs later through the scheduler, not inside this call.
void UnitNetworkStandIn::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  core_->initialized = true;
  if (onComplete)
    core_->scheduler.Post([done = std::move(onComplete)] { done(InitializationStatus{true}); });
}

std::shared_ptr<BannerView> UnitNetworkStandIn::CreateBannerView(const std::string& adUnitId,
                                                                 AdSize size, AdPosition position) {
  // Counts creations; destroying a banner does not lower it.
  ++core_->banners;
  return std::make_shared<HouseBannerView>(core_, adUnitId, size, position);
}

std::shared_ptr<InterstitialAd> UnitNetworkStandIn::CreateInterstitialAd(
    const std::string& adUnitId) {
  ++core_->interstitials;
  return std::make_shared<HouseFullScreenAd<InterstitialAd, false>>(core_, adUnitId);
}

std::shared_ptr<RewardedAd> UnitNetworkStandIn::CreateRewardedAd(const std::string& adUnitId) {
  ++core_->rewarded;
  return std::make_shared<HouseFullScreenAd<RewardedAd, true>>(core_, adUnitId);
}

UnitAdIds UnitNetworkStandIn::SampleAdUnitIds() const {
  return settings_.unitSampleIds;
}

}  // namespace platform
