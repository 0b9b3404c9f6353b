// What the house ads put on screen: one full-screen card with a close button, and banner
// strips (one per network, at the position each was given). Both stand-in networks share
// it. Held as plain state on the main thread, which tests read; the ads service shows it as
// UI objects of its own (HouseAdView), updated at every change:
//
//   HouseAds                         a canvas above the game's UI (sorting order 30000, below
//                                    modal dialogs and the scene fader's cover); kept across
//                                    scene loads
//   HouseAds/UnitBanner              the unit network's banner strip, active while shown
//   HouseAds/UnitBanner/Caption      its text
//   HouseAds/PlacementBanner         the placement network's banner strip, likewise
//   HouseAds/PlacementBanner/Caption
//   HouseAds/Card                    the full-screen card, active while a card is up; its
//                                    image is the dark backdrop that keeps taps off the game;
//                                    a layer of its own (30200) over modal dialogs too
//   HouseAds/Card/Panel              the card itself
//   HouseAds/Card/Headline           the text naming the house ad
//   HouseAds/Card/Close              the close button (top right of the panel): a click calls
//                                    CloseFullScreen, so a scenario closes an ad with
//                                    `click HouseAds/Card/Close`
#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/ads/PlacementAdNetwork.h"
#include "platform/ads/UnitAdNetwork.h"

namespace platform {

class HouseAdScreen {
 public:
  struct Banner {
    bool visible = false;
    BannerPosition position = BannerPosition::TopLeft;
    std::string adId;                // placement or ad-unit id
    AdSize size = AdSize::Banner();  // density-independent pixels, shown as reference pixels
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

  // Called after every change of what is on screen (the ads service's UI follows it).
  void SetOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }

 private:
  void Changed() {
    if (onChanged_) onChanged_();
  }

  std::string fullScreenAd_;
  bool fullScreenRewarded_ = false;
  std::function<void()> onClose_;
  std::map<std::string, Banner> banners_;
  std::function<void()> onChanged_;
};

}  // namespace platform
