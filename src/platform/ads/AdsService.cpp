// The world's ad networks and the stand-ins' frame step.
#include "platform/ads/AdsService.h"

namespace platform {

AdsService::AdsService(World& world, AdSettings settings)
    : world_(world), view_(std::make_unique<HouseAdView>(world, screen_)) {
  screen_.SetOnChanged([this] { view_->Sync(); });
  auto placement = std::make_unique<PlacementNetworkStandIn>(scheduler_, screen_, settings);
  auto unit = std::make_unique<UnitNetworkStandIn>(scheduler_, screen_, settings);
  placementStandIn_ = placement.get();
  unitStandIn_ = unit.get();
  placement_ = std::move(placement);
  unit_ = std::move(unit);
}

AdsService::~AdsService() {
  // The networks going may still change the screen; the view is past following it.
  screen_.SetOnChanged(nullptr);
  view_.reset();
  // No event may reach a listener while the networks go.
  scheduler_.Stop();
  unit_.reset();
  placement_.reset();
}

void AdsService::SetPlacementNetwork(std::unique_ptr<PlacementAdNetwork> network) {
  if (!network) return;
  placementStandIn_ = nullptr;
  placement_ = std::move(network);
}

void AdsService::SetUnitNetwork(std::unique_ptr<UnitAdNetwork> network) {
  if (!network) return;
  unitStandIn_ = nullptr;
  unit_ = std::move(network);
}

void AdsService::AfterUpdate(float /*dt*/) {
  // Ads load in real time: a paused game (time scale 0.001) still gets its ads.
  scheduler_.Pump(world_.time().unscaledDeltaTime);
  // Brings back house-ad objects that something destroyed while they were on screen.
  view_->Sync();
}

void AdsService::AfterSceneLoad() {
  view_->Sync();
}

}  // namespace platform
