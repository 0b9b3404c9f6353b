// The placement network behind its interface in this build: it fills every placement from
// the game's own house ads. After Initialize each placement of the settings loads for
// `loadDelaySeconds` and reports ready; a showing puts the house card on screen until its
// close button is pressed, then reports the result the controls give and loads again.
// Tests steer it through its controls and SetReady.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ads/AdSettings.h"
#include "platform/ads/PlacementAdNetwork.h"

namespace platform {

class AdScheduler;
class HouseAdScreen;

class PlacementNetworkStandIn : public PlacementAdNetwork {
 public:
  struct Controls {
    float loadDelaySeconds = 1.0f;                 // real time from a load to ready
    bool failLoads = false;                        // loads report an error and nothing gets ready
    ShowResult showResult = ShowResult::Finished;  // how a closed showing ended
  };

  PlacementNetworkStandIn(AdScheduler& scheduler, HouseAdScreen& screen, AdSettings settings);
  ~PlacementNetworkStandIn() override;

  Controls controls;
  const AdSettings& settings() const { return settings_; }
  const std::string& gameId() const { return gameId_; }
  // Makes a placement ready (with its ready notification) or not ready at once. Before
  // Initialize nothing is ready, and Initialize starts every placement loading afresh.
  void SetReady(const std::string& placementId, bool ready);
  int showCount() const { return shows_; }

  void AddListener(PlacementAdListener* listener) override;
  void RemoveListener(PlacementAdListener* listener) override;
  void Initialize(const std::string& gameId, bool testMode) override;
  bool isInitialized() const override { return initialized_; }
  bool testMode() const override { return testMode_; }
  bool IsReady() const override;
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId) override;
  void SetBannerPosition(BannerPosition position) override;
  void ShowBanner(const std::string& placementId) override;
  void HideBanner() override;

 private:
  struct Listeners {
    std::recursive_mutex mutex;  // held while notifying, so RemoveListener waits
    std::vector<PlacementAdListener*> list;
  };
  struct Placement {
    bool ready = false;
    bool loading = false;
  };
  void Load(const std::string& placementId);
  template <class F>
  void Notify(F call);
  void UpdateBanner();

  AdScheduler& scheduler_;
  HouseAdScreen& screen_;
  AdSettings settings_;
  std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // timers check it
  bool initialized_ = false;
  bool testMode_ = false;
  std::string gameId_;
  std::map<std::string, Placement> placements_;
  int shows_ = 0;
  BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
  std::string bannerPlacement_;
  bool bannerWanted_ = false;
};

}  // namespace platform
