// The unit network behind its interface in this build: every ad object fills from the
// game's own house ads. A load answers after `loadDelaySeconds` (loaded, or failed to load
// when the controls say so); a banner view then shows its strip unless hidden; an
// interstitial or rewarded ad shows the house card until its close button is pressed, and a
// rewarded one that was watched to the end (showResult Finished) earns its reward first.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdSettings.h"
#include "platform/ads/PlacementAdNetwork.h"
#include "platform/ads/UnitAdNetwork.h"

namespace platform {

class AdScheduler;
class HouseAdScreen;

class UnitNetworkStandIn : public UnitAdNetwork {
 public:
  struct Controls {
    float loadDelaySeconds = 1.0f;  // real time from LoadAd to its answer
    bool failBannerLoads = false;
    bool failInterstitialLoads = false;
    bool failRewardedLoads = false;
    // How a closed showing ended: Finished earns a rewarded ad's reward, Skipped and Failed
    // do not.
    ShowResult showResult = ShowResult::Finished;
    Reward reward{"coins", 1};
  };

  UnitNetworkStandIn(AdScheduler& scheduler, HouseAdScreen& screen, AdSettings settings);
  ~UnitNetworkStandIn() override;

  Controls& controls();
  bool isInitialized() const;
  // Ads made so far, by kind (tests).
  int bannersCreated() const;
  int interstitialsCreated() const;
  int rewardedCreated() const;

  void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                               AdPosition position) override;
  std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) override;
  std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
  UnitAdIds SampleAdUnitIds() const override;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
  AdSettings settings_;
};

}  // namespace platform
