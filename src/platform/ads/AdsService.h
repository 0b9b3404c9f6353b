// The world's two ad networks. By default both are the house-ad stand-ins, sharing one
// screen of house ads; the advertising manager reaches them through their interfaces:
//
//   auto& ads = platform::AdsService::Of(*world());
//   ads.placement().Initialize(placementGameID, isTest);
//   interstitial = ads.unit().CreateInterstitialAd(unitInterstitialID);
//
// Each frame (step 6) the service runs the stand-ins' load timers in real time and delivers
// their events: on the main thread by default, or from a thread of its own with
// SetWorkerDelivery(true), as a real network may. What the house ads show is on screen as
// UI objects under "HouseAds" (paths in HouseAdScreen.h).
#pragma once

#include <memory>

#include "platform/ads/AdScheduler.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/HouseAdScreen.h"
#include "platform/ads/HouseAdView.h"
#include "platform/ads/PlacementAdNetwork.h"
#include "platform/ads/PlacementNetworkStandIn.h"
#include "platform/ads/UnitAdNetwork.h"
#include "platform/ads/UnitNetworkStandIn.h"
#include "platform/core/World.h"

namespace platform {

class AdsService : public Service {
 public:
  explicit AdsService(World& world, AdSettings settings = {});
  ~AdsService() override;

  static AdsService& Of(World& world) { return world.GetService<AdsService>(); }

  PlacementAdNetwork& placement() { return *placement_; }
  UnitAdNetwork& unit() { return *unit_; }
  // The stand-ins and their controls; null once a network has been replaced.
  PlacementNetworkStandIn* placementStandIn() { return placementStandIn_; }
  UnitNetworkStandIn* unitStandIn() { return unitStandIn_; }
  HouseAdScreen& screen() { return screen_; }
  HouseAdView& view() { return *view_; }

  void SetPlacementNetwork(std::unique_ptr<PlacementAdNetwork> network);
  void SetUnitNetwork(std::unique_ptr<UnitAdNetwork> network);

  void SetWorkerDelivery(bool on) { scheduler_.SetWorkerDelivery(on); }
  // Waits until the worker has delivered every event handed to it so far.
  void Flush() { scheduler_.Flush(); }

  void AfterUpdate(float dt) override;
  void AfterSceneLoad() override;

 private:
  World& world_;
  AdScheduler scheduler_;
  HouseAdScreen screen_;
  std::unique_ptr<HouseAdView> view_;
  std::unique_ptr<PlacementAdNetwork> placement_;
  std::unique_ptr<UnitAdNetwork> unit_;
  PlacementNetworkStandIn* placementStandIn_ = nullptr;
  UnitNetworkStandIn* unitStandIn_ = nullptr;
};

}  // namespace platform
