// The advertising manager: set-up of both networks, the interstitial alternation, the
// reload of the unit interstitial, the banner with its fallback, rewarded videos and the
// outside pages.
#include "outreach/AdsInappManager.h"

#include "core/SoleInstance.h"
#include "platform/ads/AdsService.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"

namespace platform {

// How the scenario runner and the scene loader see the manager's flags: plain bools.
template <>
struct FieldIO<morvak::AdFlag> {
  static const char* TypeName() { return "bool"; }
  static bool Read(FieldReader& r, morvak::AdFlag& v) {
    bool b = false;
    if (!r.ReadBool(b)) return false;
    v.Set(b);
    return true;
  }
  static std::string Format(const morvak::AdFlag& v) { return v.IsSet() ? "true" : "false"; }
  static bool FromValue(const Value& in, morvak::AdFlag& v) {
    if (auto* b = std::get_if<bool>(&in)) return v.Set(*b), true;
    return false;
  }
};

// The unit network's ad objects: shown by their ad-unit id ("null" when none). The manager
// makes them; content cannot set them.
template <class Ad>
struct ManagedAdIO {
  static const char* TypeName() { return "nothing (the manager makes this ad object itself)"; }
  static bool Read(FieldReader&, std::shared_ptr<Ad>&) { return false; }
  static std::string Format(const std::shared_ptr<Ad>& ad) {
    return ad ? ad->adUnitId() : std::string("null");
  }
  static bool FromValue(const Value&, std::shared_ptr<Ad>&) { return false; }
};
template <>
struct FieldIO<std::shared_ptr<BannerView>> : ManagedAdIO<BannerView> {};
template <>
struct FieldIO<std::shared_ptr<InterstitialAd>> : ManagedAdIO<InterstitialAd> {};
template <>
struct FieldIO<std::shared_ptr<RewardedAd>> : ManagedAdIO<RewardedAd> {};

template <>
struct FieldIO<morvak::AdsInappManager::InstanceView> {
  using View = morvak::AdsInappManager::InstanceView;
  static const char* TypeName() { return "nothing (the manager sets instance when it wakes)"; }
  static bool Read(FieldReader&, View&) { return false; }
  static std::string Format(const View& v) {
    return v.manager ? FormatObjectPath(v.manager->gameObject()) : std::string("null");
  }
  static bool FromValue(const Value&, View&) { return false; }
};

}  // namespace platform

namespace morvak {

using platform::Debug;
using platform::ShowResult;

platform::Ref<AdsInappManager> AdsInappManager::instance;

platform::AdsService& AdsInappManager::Ads() {
  return platform::AdsService::Of(*world());
}

void AdsInappManager::Awake() {
  // The first manager to wake stays for the whole run. A copy in a later scene goes at
  // once, before anything of that scene starts: it must neither set the networks up a
  // second time nor answer the level's messages to "AdsInappManager".
  KeepFirstInstance(*this, instance);
}

void AdsInappManager::Start() {
  auto& ads = Ads();
  if (isTest) {
    const platform::UnitAdIds sample = ads.unit().SampleAdUnitIds();
    unitBannerID = sample.banner;
    unitInterstitialID = sample.interstitial;
    unitRewardedID = sample.rewarded;
  }
  ads.unit().Initialize([](const platform::InitializationStatus&) {});
  startAds();
  createBanner();
  ShareIdsWithListener();
  ads.placement().AddListener(this);
  listening_ = true;
  ads.placement().Initialize(placementGameID, isTest);
  ads.placement().SetBannerPosition(platform::BannerPosition::TopLeft);
}

void AdsInappManager::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
  // No network may call into the manager once it is gone: leaving the listener list and
  // destroying the ad objects both wait for a notification or event in progress.
  if (auto* ads = world()->FindService<platform::AdsService>(); ads && listening_)
    ads->placement().RemoveListener(this);
  listening_ = false;
  if (bannerView) bannerView->Destroy();
  if (interstitial) interstitial->Destroy();
  if (rewardedAd) rewardedAd->Destroy();
}

// ---- the per-frame step ----

void AdsInappManager::ShareIdsWithListener() {
  std::lock_guard<std::mutex> lock(inboxMutex_);
  if (sharedInterstitialID_ != placementInterstitialID)
    sharedInterstitialID_ = placementInterstitialID;
  if (sharedRewardedID_ != placementRewardedID) sharedRewardedID_ = placementRewardedID;
}

void AdsInappManager::ReadInbox() {
  int failed = 0;
  {
    std::lock_guard<std::mutex> lock(inboxMutex_);
    failed = failedShowings_;
    failedShowings_ = 0;
  }
  for (int i = 0; i < failed; ++i)
    Debug::LogWarning(kAdFailedWarning);
  // After a unit interstitial closes, reload it now only when the placement network has
  // no interstitial to offer; otherwise the next finished placement showing reloads it.
  if (unitInterClosed_.Take() && !Ads().placement().IsReady(placementInterstitialID))
    unitInterDisplayed.Set();
}

void AdsInappManager::Update() {
  ShareIdsWithListener();
  ReadInbox();
  if (callbackFunction.Take()) Debug::Log("CallBackFunction Block in Update Running");
  if (unitInterDisplayed.Take()) {
    startAds();
    Debug::Log("unitInterDisplayed Block in Update Running");
  }
  if (unitBannerFailed.Take()) {
    Ads().placement().ShowBanner(placementBannerID);
    Debug::Log("unitBannerFailed Block in Update Running");
  }
}

// ---- interstitials ----

void AdsInappManager::startAds() {
  // The old interstitial has shown (or is replaced); its events must not reach us later.
  if (interstitial) interstitial->Destroy();
  interstitial = Ads().unit().CreateInterstitialAd(unitInterstitialID);
  if (!interstitial) {
    Debug::Log("AdsInappManager: the unit network made no interstitial for \"" +
               unitInterstitialID + "\"");
    return;
  }
  interstitial->OnAdClosed += [this] { HandleOnAdClosed(); };
  interstitial->LoadAd(platform::AdRequest::Default());
}

void AdsInappManager::showInterstitialAd() {
  auto& placement = Ads().placement();
  const bool unitLoaded = interstitial && interstitial->IsLoaded();
  if (lastAdShown == AdShownType::UnitNetwork) {
    // After a unit interstitial the placement network's default placement is asked.
    if (placement.IsReady()) {
      lastAdShown = AdShownType::PlacementNetwork;
      placement.Show(placementInterstitialID);
    } else if (unitLoaded) {
      lastAdShown = AdShownType::UnitNetwork;
      interstitial->Show();
    }
    return;
  }
  if (unitLoaded) {
    lastAdShown = AdShownType::UnitNetwork;
    interstitial->Show();
  } else if (placement.IsReady(placementInterstitialID)) {
    placement.Show(placementInterstitialID);
    lastAdShown = AdShownType::PlacementNetwork;
  }
}

void AdsInappManager::ShowPlacementInterstitial() {
  auto& placement = Ads().placement();
  if (placement.IsReady(placementInterstitialID)) placement.Show(placementInterstitialID);
}

// ---- banner ----

void AdsInappManager::createBanner() {
  if (bannerView) bannerView->Destroy();
  bannerView = Ads().unit().CreateBannerView(unitBannerID, platform::AdSize::Banner(),
                                             platform::AdPosition::TopLeft);
  if (!bannerView) {
    Debug::Log("AdsInappManager: the unit network made no banner view for \"" + unitBannerID +
               "\"");
    return;
  }
  bannerView->OnAdLoaded += [this] { HandleOnAdLoaded(); };
  bannerView->OnAdFailedToLoad += [this](const platform::AdError&) { HandleOnAdFailedToLoad(); };
  bannerView->LoadAd(platform::AdRequest::Default());
}

void AdsInappManager::hideBannerAd() {
  if (bannerView) bannerView->Hide();
  Ads().placement().HideBanner();
}

void AdsInappManager::showBannerAd() {
  // Set-up always makes a banner view, so after it this asks the unit banner to show even
  // when it failed to load; a fallback placement banner stays hidden once hidden.
  if (bannerView) {
    bannerView->Show();
    return;
  }
  Ads().placement().ShowBanner(placementBannerID);
}

// ---- rewarded videos ----

void AdsInappManager::createRewardedAd() {
  if (rewardedAd) rewardedAd->Destroy();
  rewardedAd = Ads().unit().CreateRewardedAd(unitRewardedID);
  if (!rewardedAd) {
    Debug::Log("AdsInappManager: the unit network made no rewarded ad for \"" + unitRewardedID +
               "\"");
    return;
  }
  // Subscribed before the load starts, so that no answer can come before the handler.
  rewardedAd->OnUserEarnedReward += [this](const platform::Reward&) { HandleUserEarnedReward(); };
  rewardedAd->LoadAd(platform::AdRequest::Default());
}

bool AdsInappManager::isRewardedVideoAvailable() {
  if (Ads().placement().IsReady(placementRewardedID)) return true;
  return rewardedAd && rewardedAd->IsLoaded();
}

void AdsInappManager::showRewardedVideo() {
  auto& placement = Ads().placement();
  if (placement.IsReady()) {
    placement.Show(placementRewardedID);
  } else if (rewardedAd && rewardedAd->IsLoaded()) {
    rewardedAd->Show();
  }
}

// ---- outside pages ----

void AdsInappManager::showMoreApps() {
  platform::Application::OpenURL(moreAppsURL);
}

void AdsInappManager::showRateUs() {
  platform::Application::OpenURL("market://details?id=" + platform::Application::identifier());
}

void AdsInappManager::ShowPrivacyPolicy() {
  platform::Application::OpenURL(privacyPolicyURL);
}

// ---- what the networks report (any thread) ----

void AdsInappManager::HandleOnAdLoaded() {}

void AdsInappManager::HandleOnAdFailedToLoad() {
  unitBannerFailed.Set();
}

void AdsInappManager::HandleOnAdClosed() {
  unitInterClosed_.Set();
}

void AdsInappManager::HandleUserEarnedReward() {
  callbackFunction.Set();
}

void AdsInappManager::OnPlacementReady(const std::string&) {}
void AdsInappManager::OnPlacementError(const std::string&) {}
void AdsInappManager::OnPlacementDidStart(const std::string&) {}

void AdsInappManager::OnPlacementDidFinish(const std::string& placementId, ShowResult result) {
  std::lock_guard<std::mutex> lock(inboxMutex_);
  if (result == ShowResult::Failed)
    ++failedShowings_;
  else if (result == ShowResult::Finished && placementId == sharedRewardedID_)
    callbackFunction.Set();
  // Whatever the result: the unit interstitial is reloaded after a placement interstitial.
  if (placementId == sharedInterstitialID_) unitInterDisplayed.Set();
}

// A member, so that the table may name the private accessors of `instance`.
const bool AdsInappManager::kRegistered = platform::RegisterClass<AdsInappManager>(
    "AdsInappManager", [](platform::ClassBuilder<AdsInappManager>& c) {
      c.Base<platform::Behaviour>()
          .Field("unitBannerID", &AdsInappManager::unitBannerID)
          .Field("unitInterstitialID", &AdsInappManager::unitInterstitialID)
          .Field("unitRewardedID", &AdsInappManager::unitRewardedID)
          .Field("placementGameID", &AdsInappManager::placementGameID)
          .Field("placementBannerID", &AdsInappManager::placementBannerID)
          .Field("placementInterstitialID", &AdsInappManager::placementInterstitialID)
          .Field("placementRewardedID", &AdsInappManager::placementRewardedID)
          .Field("isTest", &AdsInappManager::isTest)
          .Field("bannerView", &AdsInappManager::bannerView)
          .Field("interstitial", &AdsInappManager::interstitial)
          .Field("rewardedAd", &AdsInappManager::rewardedAd)
          .Property("instance", &AdsInappManager::InstanceField, &AdsInappManager::SetInstanceField)
          .Field("callbackFunction", &AdsInappManager::callbackFunction)
          .Field("lastAdShown", &AdsInappManager::lastAdShown)
          .Names({"PlacementNetwork", "UnitNetwork"})
          .Field("unitInterDisplayed", &AdsInappManager::unitInterDisplayed)
          .Field("unitBannerFailed", &AdsInappManager::unitBannerFailed)
          .Field("moreAppsURL", &AdsInappManager::moreAppsURL)
          .Field("privacyPolicyURL", &AdsInappManager::privacyPolicyURL)
          .Method("showInterstitialAd", &AdsInappManager::showInterstitialAd)
          .Method("ShowPlacementInterstitial", &AdsInappManager::ShowPlacementInterstitial)
          .Method("hideBannerAd", &AdsInappManager::hideBannerAd)
          .Method("showBannerAd", &AdsInappManager::showBannerAd)
          .Method("showMoreApps", &AdsInappManager::showMoreApps)
          .Method("showRateUs", &AdsInappManager::showRateUs)
          .Method("ShowPrivacyPolicy", &AdsInappManager::ShowPrivacyPolicy)
          .Method("showRewardedVideo", &AdsInappManager::showRewardedVideo)
          .Method("createRewardedAd", &AdsInappManager::createRewardedAd)
          .Method("startAds", &AdsInappManager::startAds)
          .Method("createBanner", &AdsInappManager::createBanner)
          .Method("HandleOnAdLoaded", &AdsInappManager::HandleOnAdLoaded)
          .Method("HandleOnAdFailedToLoad", &AdsInappManager::HandleOnAdFailedToLoad)
          .Method("HandleOnAdClosed", &AdsInappManager::HandleOnAdClosed)
          .Method("HandleUserEarnedReward", &AdsInappManager::HandleUserEarnedReward);
    });

}  // namespace morvak
