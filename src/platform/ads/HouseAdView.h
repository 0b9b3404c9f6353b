// The house ads as UI objects in the world: a canvas of its own with the banner strips and
// the full-screen card that HouseAdScreen describes (the object paths are listed there).
// The ads service owns one view and syncs it at every change of the screen and once a frame.
//
// The objects are built all together the first time something is to be shown, and kept
// across scene loads. If any of them is destroyed (by game code, say), what is left goes at
// once and the whole set is built again the next time something is to be shown, so the set
// is never half there. They go with the world; a view that goes first destroys them at the
// end of the frame, and its close button does nothing in between.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/HouseAdScreen.h"
#include "platform/core/Object.h"
#include "platform/ui/Canvas.h"

namespace platform {

class World;
class GameObject;
class RectLayout;
class Text;
class Button;

class HouseAdView {
 public:
  // The banners' canvas: above the game's UI, below modal dialogs (Canvas::kModalOrder).
  static constexpr int kSortingOrder = Canvas::kBannerAdOrder;
  // The card's own layer: above modal dialogs, below the scene fader.
  static constexpr int kCardSortingOrder = Canvas::kFullScreenAdOrder;
  static constexpr const char* kRootName = "HouseAds";
  // What the house ads say (the font has Latin-1 letters only).
  static constexpr const char* kHeadline = "Morvak - hunt on!";
  static constexpr const char* kRewardedHeadline = "Morvak - hunt on for a reward!";
  static constexpr const char* kBannerCaption = "Morvak - hunt on!";

  HouseAdView(World& world, HouseAdScreen& screen);
  ~HouseAdView();
  HouseAdView(const HouseAdView&) = delete;
  HouseAdView& operator=(const HouseAdView&) = delete;

  // Makes the objects show the screen's state, building them first when something is to be
  // shown and they are not all there.
  void Sync();
  // The root object, or null while none is built.
  GameObject* root() const;

 private:
  struct Strip {
    Ref<GameObject> object;
    Ref<RectLayout> layout;
  };
  bool Complete() const;
  void Discard();
  void Build();
  Strip BuildStrip(const std::string& name);
  void ShowStrip(Strip& strip, const HouseAdScreen::Banner& banner);

  World& world_;
  HouseAdScreen& screen_;
  // Checked by the close button's handler, which may outlive the view until the frame ends.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  Ref<GameObject> root_;
  Ref<GameObject> card_;
  Ref<Text> headline_;
  Ref<Button> close_;
  Strip unitBanner_, placementBanner_;
};

}  // namespace platform
