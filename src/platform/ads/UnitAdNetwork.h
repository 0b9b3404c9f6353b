// The unit ad network as the advertising manager uses it: one object per ad, made from an
// ad-unit id (a banner view, an interstitial, a rewarded ad), each loaded with an ad request
// and reporting through its events.
//
// THREADS: events may be raised on a network thread while the frame runs. A handler only
// records what it was told (std::atomic<bool> flags, or values under a lock) for the next
// Update; it must not touch objects, the world or the log. Destroy() (or clearing the events)
// waits for a handler in progress and stops later ones: an owner calls it before it goes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdEvent.h"

namespace platform {

// What an ad is asked for with. The default request asks for any ad.
struct AdRequest {
  std::vector<std::string> keywords;
  static AdRequest Default() { return {}; }
};

// Banner sizes in density-independent pixels.
struct AdSize {
  int width = 320;
  int height = 50;
  // The network's standard banner.
  static AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdError {
  int code = 0;
  std::string message;
};

struct Reward {
  std::string type;
  double amount = 0;
};

struct InitializationStatus {
  bool ready = true;
};

// The ad-unit ids of one banner, interstitial and rewarded ad.
struct UnitAdIds {
  std::string banner;
  std::string interstitial;
  std::string rewarded;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  AdEvent<> OnAdLoaded;
  AdEvent<const AdError&> OnAdFailedToLoad;

  // Loads an ad; a loaded banner shows unless it was hidden.
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Takes the banner away for good; no event follows.
  virtual void Destroy() = 0;
  virtual const std::string& adUnitId() const = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  AdEvent<> OnAdLoaded;
  AdEvent<const AdError&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;

  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  // Shows a loaded ad full-screen; an ad shows once, then a new one is made and loaded.
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  virtual const std::string& adUnitId() const = 0;
};

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  AdEvent<> OnAdLoaded;
  AdEvent<const AdError&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  // Watched to the end: raised before OnAdClosed.
  AdEvent<const Reward&> OnUserEarnedReward;

  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  virtual const std::string& adUnitId() const = 0;
};

class UnitAdNetwork {
 public:
  virtual ~UnitAdNetwork() = default;
  // Starts the network; `onComplete` may run on a network thread (see THREADS above).
  virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& adUnitId) = 0;
  virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
  // The ids the network publishes for testing, used instead of the real ones in test mode.
  virtual UnitAdIds SampleAdUnitIds() const = 0;
};

}  // namespace platform
