// The game's one advertising object. It lives for the whole run and drives the two ad
// networks side by side: a banner in the top-left corner (the placement network's banner
// stands in when the unit network's fails to load), full-screen interstitials that
// alternate between the networks at the breaks other screens choose, rewarded videos, and
// the three outside pages (the maker's store page, this game's store page, the privacy
// policy).
//
// Screens reach it through `instance` or, from the level, by messages to the object named
// "AdsInappManager" ("hideBannerAd", "ShowPlacementInterstitial", "showInterstitialAd").
//
// Threads: the networks may report from a thread of their own. What they report only sets
// the flags below (and a small inbox under a lock); everything it leads to (a fresh
// interstitial, the fallback banner, the warning in the log) happens in the next Update on
// the main thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ads/AdSettings.h"
#include "platform/ads/PlacementAdNetwork.h"
#include "platform/ads/UnitAdNetwork.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class AdsService;
}

namespace morvak {

// Which network showed the last interstitial.
enum class AdShownType { PlacementNetwork = 0, UnitNetwork = 1 };

// A flag a network thread may set while the frame runs; the frame takes it (reads and
// clears it in one step) before acting on it.
class AdFlag {
 public:
  void Set(bool on = true) { on_.store(on); }
  bool IsSet() const { return on_.load(); }
  bool Take() { return on_.exchange(false); }

 private:
  std::atomic<bool> on_{false};
};

class AdsInappManager : public platform::Behaviour, public platform::PlacementAdListener {
 public:
  // Every id is a setting of the manager's object in the scene. The defaults are our own
  // placeholders: the house-ad placements for the placement network and these ad-unit ids
  // for the unit network (with `isTest` the network's published test ids replace them).
  static constexpr const char* kUnitBannerPlaceholder = "morvak-unit-banner";
  static constexpr const char* kUnitInterstitialPlaceholder = "morvak-unit-interstitial";
  static constexpr const char* kUnitRewardedPlaceholder = "morvak-unit-rewarded";
  // Placeholder outside pages, until the store listing and the policy page exist.
  static constexpr const char* kMoreAppsPlaceholder = "market://dev?id=morvak-placeholder";
  static constexpr const char* kPrivacyPolicyPlaceholder = "https://example.com/morvak/privacy";
  // The one warning the manager writes.
  static constexpr const char* kAdFailedWarning = "The ad did not finish due to an error.";

  // The live manager, or null. A Ref, so that it reads null once the object is gone.
  static platform::Ref<AdsInappManager> instance;
  // How `instance` reads as a field (the manager's object path, or null); content cannot
  // set it.
  struct InstanceView {
    const AdsInappManager* manager = nullptr;
  };

  // Settings (set on the object in the scene).
  std::string unitBannerID = kUnitBannerPlaceholder;
  std::string unitInterstitialID = kUnitInterstitialPlaceholder;
  std::string unitRewardedID = kUnitRewardedPlaceholder;
  std::string placementGameID = platform::AdSettings{}.placementGameId;
  std::string placementBannerID = platform::AdSettings{}.bannerPlacementId;
  std::string placementInterstitialID = platform::AdSettings{}.interstitialPlacementId;
  std::string placementRewardedID = platform::AdSettings{}.rewardedPlacementId;
  // Test mode: on by default, so that a build that has only the placeholders never asks a
  // network for paid ads.
  bool isTest = true;
  std::string moreAppsURL = kMoreAppsPlaceholder;            // opened by showMoreApps
  std::string privacyPolicyURL = kPrivacyPolicyPlaceholder;  // opened by ShowPrivacyPolicy

  // The unit network's ad objects: made at set-up (banner view, interstitial), replaced by
  // every startAds (interstitial), made only by createRewardedAd (rewarded ad).
  std::shared_ptr<platform::BannerView> bannerView;
  std::shared_ptr<platform::InterstitialAd> interstitial;
  std::shared_ptr<platform::RewardedAd> rewardedAd;

  AdFlag callbackFunction;  // a rewarded ad was watched to the end
  AdShownType lastAdShown = AdShownType::PlacementNetwork;
  AdFlag unitInterDisplayed;  // load a fresh unit interstitial in the next frame
  AdFlag unitBannerFailed;    // show the placement banner in the next frame

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Shows one interstitial, preferring the network that did not show the last one.
  void showInterstitialAd();
  // Shows the placement network's interstitial if it is ready; `lastAdShown` stays.
  void ShowPlacementInterstitial();
  void hideBannerAd();
  void showBannerAd();
  void showMoreApps();
  void showRateUs();
  void ShowPrivacyPolicy();
  bool isRewardedVideoAvailable();
  void showRewardedVideo();
  void createRewardedAd();
  // Makes and loads a fresh unit interstitial (an interstitial object shows once).
  void startAds();
  void createBanner();

  // The unit network's events. Safe from any thread: they only set flags.
  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad();
  void HandleOnAdClosed();
  void HandleUserEarnedReward();

  // The placement network's notifications. Safe from any thread.
  void OnPlacementReady(const std::string& placementId) override;
  void OnPlacementError(const std::string& message) override;
  void OnPlacementDidStart(const std::string& placementId) override;
  void OnPlacementDidFinish(const std::string& placementId, platform::ShowResult result) override;

 private:
  static const bool kRegistered;
  InstanceView InstanceField() const { return {instance.get()}; }
  void SetInstanceField(InstanceView) {}  // never reached: the field cannot be set

  platform::AdsService& Ads();
  // Copies the placement ids the notifications compare with, so that a network thread
  // never reads the settings while the main thread may write them.
  void ShareIdsWithListener();
  // Turns what the networks left in the inbox into flags and log lines.
  void ReadInbox();

  bool listening_ = false;  // registered as the placement network's listener

  // Written by notifications on any thread, read by the frame; under inboxMutex_.
  std::mutex inboxMutex_;
  std::string sharedInterstitialID_;
  std::string sharedRewardedID_;
  int failedShowings_ = 0;
  // A unit interstitial was closed: whether to reload depends on the placement network's
  // readiness, which only the main thread may ask.
  AdFlag unitInterClosed_;
};

}  // namespace morvak
