// The ids the house-ad stand-ins answer to: our own placeholders, not any real network's.
// The game's real ids are settings of its advertising manager; these only say which
// placements the stand-in placement network has and which ad-unit ids it publishes as its
// test ids.
#pragma once

#include <string>

#include "platform/ads/UnitAdNetwork.h"

namespace platform {

struct AdSettings {
  // Placement network.
  std::string placementGameId = "morvak-house-ads";
  std::string bannerPlacementId = "banner";
  std::string interstitialPlacementId = "video";
  std::string rewardedPlacementId = "rewardedVideo";
  std::string defaultPlacementId = "video";  // what IsReady() without an id asks about
  // Unit network: the ids it publishes for test mode.
  UnitAdIds unitSampleIds{"house-test-banner", "house-test-interstitial", "house-test-rewarded"};
};

}  // namespace platform
