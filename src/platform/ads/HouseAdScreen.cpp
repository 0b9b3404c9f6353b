// The house ads' screen state.
#include "platform/ads/HouseAdScreen.h"

namespace platform {

// Keeps one full-screen card and one banner per network as plain state, telling onChanged_ after
// each change. A set onClose_ is itself the mark that a card is up: ShowFullScreen fills it,
// CloseFullScreen empties it.
void HouseAdScreen::CloseFullScreen() {
  if (!onClose_) return;
  // Taken out first, so that done() may show the next card.
  std::function<void()> done = std::move(onClose_);
  onClose_ = nullptr;
  fullScreenAd_.clear();
  fullScreenRewarded_ = false;
  Changed();  // the card goes before the network hears of it
  done();
}

bool HouseAdScreen::bannerVisible() const {
  for (const auto& [network, b] : banners_)
    if (b.visible) return true;
  return false;
}

HouseAdScreen::Banner HouseAdScreen::banner(const std::string& network) const {
  auto it = banners_.find(network);
  return it == banners_.end() ? Banner{} : it->second;
}

bool HouseAdScreen::ShowFullScreen(const std::string& adId, bool rewarded,
                                   std::function<void()> onClose) {
  // An empty callback is refused as well: the card could not count as up without one.
  if (onClose_ || !onClose) return false;
  fullScreenAd_ = adId;
  fullScreenRewarded_ = rewarded;
  onClose_ = std::move(onClose);
  Changed();
  return true;
}

void HouseAdScreen::SetBanner(const std::string& network, const Banner& banner) {
  banners_[network] = banner;
  Changed();
}

}  // namespace platform
