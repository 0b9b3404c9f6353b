// What the house ads put on screen: one full-screen card with a close button, and banner
// strips (one per network, at the position each was given). Both stand-in networks share
// it. Held as plain state on the main thread; the UI draws it and tests read it.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/ads/PlacementAdNetwork.h"

namespace platform {

class HouseAdScreen {
 public:
  struct Banner {
    bool visible = false;
    BannerPosition position = BannerPosition::TopLeft;
    std::string adId;  // placement or ad-unit id
  };

  bool isShowingFullScreen() const { return static_cast<bool>(onClose_); }
  // The placement or ad-unit id of the card on screen, "" when none.
  const std::string& fullScreenAd() const { return fullScreenAd_; }
  bool fullScreenRewarded() const { return fullScreenRewarded_; }
  // The card's close button, pressed by the player or a test. The network that showed the
  // card decides how the showing ended (see its controls).
  void CloseFullScreen();

  bool bannerVisible() const;
  // The banner of one network ("placement" or "unit").
  Banner banner(const std::string& network) const;

  // Used by the stand-in networks. False when a card is already up.
  bool ShowFullScreen(const std::string& adId, bool rewarded, std::function<void()> onClose);
  void SetBanner(const std::string& network, const Banner& banner);

 private:
  std::string fullScreenAd_;
  bool fullScreenRewarded_ = false;
  std::function<void()> onClose_;
  std::map<std::string, Banner> banners_;
};

}  // namespace platform
