// The placement ad network as the advertising manager uses it: initialised with a game id
// and a test-mode flag, it shows ads by placement id (interstitial, rewarded and banner
// placements), says whether a placement (or the default one) is ready, and reports to its
// listeners.
//
// THREADS: notifications may arrive on a network thread while the frame runs. A listener
// only records what it was told (std::atomic<bool> flags, or values under a lock) and acts
// on it in its next Update; it must not touch objects, the world or the log from the
// notification. RemoveListener waits for a notification in progress, so a listener removes
// itself before it is destroyed.
#pragma once

#include <string>

namespace platform {

enum class ShowResult { Failed, Skipped, Finished };
enum class BannerPosition {
  TopLeft,
  TopCenter,
  TopRight,
  BottomLeft,
  BottomCenter,
  BottomRight,
  Center
};

const char* ToString(ShowResult result);

class PlacementAdListener {
 public:
  virtual ~PlacementAdListener() = default;
  // A placement has an ad to show.
  virtual void OnPlacementReady(const std::string& placementId) = 0;
  // Something failed (initialisation, a load); no placement is named.
  virtual void OnPlacementError(const std::string& message) = 0;
  // A showing began.
  virtual void OnPlacementDidStart(const std::string& placementId) = 0;
  // A showing ended: watched to the end, skipped, or failed (also for a show that could
  // not start).
  virtual void OnPlacementDidFinish(const std::string& placementId, ShowResult result) = 0;
};

class PlacementAdNetwork {
 public:
  virtual ~PlacementAdNetwork() = default;

  virtual void AddListener(PlacementAdListener* listener) = 0;
  virtual void RemoveListener(PlacementAdListener* listener) = 0;

  // Starts the network; placements load and report ready later. A second call is ignored.
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool isInitialized() const = 0;
  virtual bool testMode() const = 0;

  // The default placement (the one the network's set-up marks as default).
  virtual bool IsReady() const = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  // Shows a full-screen placement; its end is told through OnPlacementDidFinish.
  virtual void Show(const std::string& placementId) = 0;

  virtual void SetBannerPosition(BannerPosition position) = 0;
  // Loads the banner placement if needed and shows it.
  virtual void ShowBanner(const std::string& placementId) = 0;
  // Hides the banner; it stays loaded and ShowBanner brings it back.
  virtual void HideBanner() = 0;
};

}  // namespace platform
