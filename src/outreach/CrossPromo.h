// The cross-promotion icon: a small pulsing icon that advertises another app. Which app is
// decided by the promotion host: when the game starts the object downloads the id file
// (the promoted app's store package name), then the icon picture; a tap on the icon opens
// the promoted app's store page. The main menu shows the icon and hides it when play
// begins; the rating prompt hides it while its panel is open.
//
// The id arrives from the network, so it is outside input: only a well-formed store
// package name becomes a store address; anything else is logged as "Data Processing Error!"
// and the tap stays without an action. Both downloads have a time limit and a size cap, and
// the picture is decoded only up to the image downloader's size limit. Every failure goes to
// the log only; the menu works without the network.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class Image;
}

namespace morvak {

class CrossPromo : public platform::Behaviour {
 public:
  // The paths on the promotion host.
  static constexpr const char* kIdPath = "/img_cp/id-android.txt";
  static constexpr const char* kIconPath = "/img_cp/256-android.png";
  // Our own placeholder until the promotion host exists; MORVAK_PROMO_HOST replaces it.
  static constexpr const char* kDefaultHost = "https://promo.morvak.invalid";
  // Limits of the two downloads: seconds of real time and bytes.
  static constexpr float kTimeoutSeconds = 10;
  static constexpr std::size_t kMaxIdBytes = 1024;
  static constexpr std::size_t kMaxIconBytes = 1024 * 1024;
  // The longest package name the store accepts.
  static constexpr std::size_t kMaxPackageName = 255;
  // Seconds of one pulse of the icon while it animates, and how much it grows.
  static constexpr float kPulseSeconds = 1.2f;
  static constexpr float kPulseGrowth = 0.08f;

  // The live cross-promotion object, or null.
  static platform::Ref<CrossPromo> i;

  // The icon: its object also carries a button and an animator with the bool "Animate".
  platform::Ref<platform::Image> cpIcon;
  // The promotion host ("https://host[:port]"); a setting. The two addresses below are made
  // from it unless the scene gives them itself.
  std::string promotionHost;
  std::string imageLink;  // the icon picture
  std::string textLink;   // the id file
  // What a tap opens: the promoted app's store page; empty until the id file has been read.
  std::string link;
  // Seconds of real time each of the two downloads may take.
  float timeoutSeconds = kTimeoutSeconds;

  CrossPromo();

  // Shows the icon of the live object and starts its animation.
  static void ShowCrossPromotionIcon();
  // Hides the icon of the live object.
  static void HideCrossPromotionIcon();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Downloads the id at `url` and sets up the tap and the picture.
  platform::Routine GetLink(std::string url);
  // Loads the icon picture into the icon.
  void GetImage();
  // The tap: opens `link`.
  void OnClickListener();

  // The package name the id file holds: the whole body, or the body without the one line
  // ending a text file ends with; nullopt unless it is a well-formed store package name
  // (two or more dot-separated parts, each a letter followed by letters, digits or '_').
  static std::optional<std::string> PackageName(std::string_view body);
  // The store page of a package.
  static std::string StorePage(const std::string& packageName);

 private:
  static const bool kRegistered;
  void ShowOn() { ShowCrossPromotionIcon(); }
  void HideOn() { HideCrossPromotionIcon(); }
  void StartGetLink(std::string url) { StartCoroutine(GetLink(std::move(url))); }
  // `i` as a field: the live object's path, or null; content cannot set it.
  std::string InstanceField() const;
  void SetInstanceField(std::string) {}

  std::string linksHost_;   // the host the two addresses were made from
  bool listening_ = false;  // the tap is wired to OnClickListener (once, whatever fetches again)
  float pulseStart_ = 0;    // unscaled seconds when the icon was last shown
};

}  // namespace morvak
