// The house-ad placement network.
#include "platform/ads/PlacementNetworkStandIn.h"

#include <algorithm>

#include "platform/ads/AdScheduler.h"
#include "platform/ads/HouseAdScreen.h"

namespace platform {

// Runs an ad network on house ads. Initialize starts a timed load for each placement named in the
// settings, and Show puts a ready one on the shared screen; closing the card reports the result
// and starts the next load. Listeners are told through Notify, which hands the call to the
// scheduler. Until Initialize has succeeded IsReady is false for every placement, so Show only
// reports failure. The banner is worked out afresh by UpdateBanner from the wanted flag, the
// chosen placement and its readiness.
const char* ToString(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      return "Failed";
    case ShowResult::Skipped:
      return "Skipped";
    case ShowResult::Finished:
      return "Finished";
  }
  return "Failed";
}

PlacementNetworkStandIn::PlacementNetworkStandIn(AdScheduler& scheduler, HouseAdScreen& screen,
                                                 AdSettings settings)
    : scheduler_(scheduler), screen_(screen), settings_(std::move(settings)) {}

PlacementNetworkStandIn::~PlacementNetworkStandIn() {
  *alive_ = false;
}

template <class F>
void PlacementNetworkStandIn::Notify(F call) {
  // The job shares ownership of the listener list and does not capture the network, so a
  // notification still waiting when the network goes has a valid list and mutex.
  scheduler_.Post([l = listeners_, call] {
    std::lock_guard<std::recursive_mutex> lock(l->mutex);
    // The loop runs over a copy because a listener may add or remove listeners from inside its
    // call, which the recursive mutex allows on the same thread. One added meanwhile first hears
    // the next notification.
    const std::vector<PlacementAdListener*> now = l->list;
    for (PlacementAdListener* x : now)  // skip one removed by an earlier listener's call
      if (std::find(l->list.begin(), l->list.end(), x) != l->list.end()) call(*x);
  });
}

void PlacementNetworkStandIn::AddListener(PlacementAdListener* listener) {
  if (!listener) return;
  std::lock_guard<std::recursive_mutex> lock(listeners_->mutex);
  // A listener added twice is kept once, so it hears each notification once and one removal is
  // enough.
  if (std::find(listeners_->list.begin(), listeners_->list.end(), listener) ==
      listeners_->list.end())
    listeners_->list.push_back(listener);
}

void PlacementNetworkStandIn::RemoveListener(PlacementAdListener* listener) {
  std::lock_guard<std::recursive_mutex> lock(listeners_->mutex);
  auto& v = listeners_->list;
  v.erase(std::remove(v.begin(), v.end(), listener), v.end());
}

void PlacementNetworkStandIn::Initialize(const std::string& gameId, bool testMode) {
  if (initialized_) return;
  // An empty id leaves initialized_ false, so a later call with a proper id still starts the
  // network.
  if (gameId.empty()) {
    Notify([](PlacementAdListener& l) { l.OnPlacementError("Initialize: the game id is empty"); });
    return;
  }
  initialized_ = true;
  testMode_ = testMode;
  gameId_ = gameId;
  for (const std::string* id : {&settings_.interstitialPlacementId, &settings_.rewardedPlacementId,
                                &settings_.bannerPlacementId})
    if (!id->empty()) Load(*id);
}

void PlacementNetworkStandIn::Load(const std::string& placementId) {
  Placement& p = placements_[placementId];
  p.ready = false;
  p.loading = true;
  // Only the network owns alive_, so this expires when the network is destroyed and the timer then
  // leaves `this` alone.
  std::weak_ptr<bool> alive = alive_;
  scheduler_.After(controls.loadDelaySeconds, [this, alive, placementId] {
    if (alive.expired()) return;
    Placement& q = placements_[placementId];
    // It also ends a second timer for the same placement once the first has finished the load.
    if (!q.loading) return;  // SetReady decided meanwhile
    q.loading = false;
    // Read when the timer ends, so the control can still be changed during the delay. A failed
    // placement is not retried by itself: ShowBanner can load it again, or SetReady can make it
    // ready.
    if (controls.failLoads) {
      const std::string message = "placement \"" + placementId + "\" failed to load: no house ad";
      Notify([message](PlacementAdListener& l) { l.OnPlacementError(message); });
      return;
    }
    q.ready = true;
    Notify([placementId](PlacementAdListener& l) { l.OnPlacementReady(placementId); });
    UpdateBanner();
  });
}

void PlacementNetworkStandIn::SetReady(const std::string& placementId, bool ready) {
  Placement& p = placements_[placementId];
  p.loading = false;
  // Only a step from not ready to ready is announced; setting a ready placement ready again is
  // silent.
  const bool became = ready && !p.ready && initialized_;
  p.ready = ready;
  if (became) Notify([placementId](PlacementAdListener& l) { l.OnPlacementReady(placementId); });
  UpdateBanner();
}

bool PlacementNetworkStandIn::IsReady() const {
  return IsReady(settings_.defaultPlacementId);
}

bool PlacementNetworkStandIn::IsReady(const std::string& placementId) const {
  if (!initialized_) return false;
  auto it = placements_.find(placementId);
  return it != placements_.end() && it->second.ready;
}

void PlacementNetworkStandIn::Show(const std::string& placementId) {
  const bool rewarded = placementId == settings_.rewardedPlacementId;
  // The screen is asked only if the placement is ready, and its refusal takes the same failure
  // path.
  if (!IsReady(placementId) ||
      !screen_.ShowFullScreen(placementId, rewarded,
                              [this, alive = std::weak_ptr<bool>(alive_), placementId] {
                                if (alive.expired()) return;
                                // The result is read when the card closes, so it can be chosen
                                // while the ad is up.
                                const ShowResult result = controls.showResult;
                                Notify([placementId, result](PlacementAdListener& l) {
                                  l.OnPlacementDidFinish(placementId, result);
                                });
                                Load(placementId);  // the next ad for this placement
                              })) {
    const std::string message =
        "placement \"" + placementId + "\" cannot be shown: " +
        (IsReady(placementId) ? "another ad is on screen" : "it is not ready");
    Notify([placementId, message](PlacementAdListener& l) {
      l.OnPlacementError(message);
      l.OnPlacementDidFinish(placementId, ShowResult::Failed);
    });
    return;
  }
  ++shows_;
  // The ad is used up: the placement stays unready while the card is up and until the load begun
  // at closing ends.
  placements_[placementId].ready = false;
  Notify([placementId](PlacementAdListener& l) { l.OnPlacementDidStart(placementId); });
}

void PlacementNetworkStandIn::SetBannerPosition(BannerPosition position) {
  bannerPosition_ = position;
  UpdateBanner();
}

void PlacementNetworkStandIn::ShowBanner(const std::string& placementId) {
  // The wish is kept even before Initialize. If Initialize then loads this placement, the end of
  // that load brings the banner up.
  bannerPlacement_ = placementId;
  bannerWanted_ = true;
  if (!initialized_) {
    Notify([](PlacementAdListener& l) {
      l.OnPlacementError("ShowBanner: the network is not initialised");
    });
    return;
  }
  Placement& p = placements_[placementId];
  // A placement already loading needs no second timer; its own ends in UpdateBanner.
  if (!p.ready && !p.loading) Load(placementId);
  UpdateBanner();
}

void PlacementNetworkStandIn::HideBanner() {
  bannerWanted_ = false;
  UpdateBanner();
}

void PlacementNetworkStandIn::UpdateBanner() {
  HouseAdScreen::Banner b;
  b.position = bannerPosition_;
  b.adId = bannerPlacement_;
  b.visible = bannerWanted_ && IsReady(bannerPlacement_);
  screen_.SetBanner("placement", b);
}

}  // namespace platform
