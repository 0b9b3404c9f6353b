// The application as the game sees it: open an address in the system's browser or store
// app, quit, which platform this is, and the application's own identifier.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class RuntimePlatform { LinuxPlayer, OSXPlayer, WindowsPlayer, Android };

class Application {
 public:
  // Hands `url` to the system's opener (xdg-open on Linux, open on macOS) as ONE argument of
  // a spawned process; no shell sees it. A store address goes as its web page off Android
  // (DesktopAddress). Only the schemes the game needs are opened: https,
  // http and the store app's market (matched without regard to case). Anything else (file:,
  // javascript:, an address without a scheme, ...), an empty address, one with a control
  // character (newline, tab, ...) or one starting with '-' (which an opener would take as an
  // option) is refused with a log line and nothing is launched. A headless run records the
  // address and launches nothing. True when it was handed on (or recorded, when headless).
  static bool OpenURL(const std::string& url);
  // The schemes OpenURL opens, lower case.
  static constexpr const char* kOpenedSchemes[] = {"https", "http", "market"};
  // Off Android there is seldom anything to open market: with, so a desktop opens the store's
  // web page instead: market://details?<query> becomes
  // https://play.google.com/store/apps/details?<query> (dev likewise, search under /store/),
  // the query kept as it came (it has passed OpenURL's checks already), only the characters
  // a web address cannot hold (space, quotes, <>, ...) written as %XX. OpenedURLs and the
  // headless record keep the address the game asked for. Any other address comes back as it
  // is.
  static std::string DesktopAddress(const std::string& url);
  static constexpr const char* kStoreWebPage = "https://play.google.com/store/";

  // Headless: OpenURL records the addresses (OpenedURLs) and never starts the system's opener,
  // whatever launcher is set. The game's --headless mode turns this on.
  static void SetHeadless(bool headless);
  static bool headless();

  // What OpenURL starts: the program and its arguments. The default spawns the process and
  // reaps it in the background. Tests set one that records instead; an empty function
  // restores the default. Not called at all when headless.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
  static void SetLauncher(Launcher launcher);
  // Every address handed on since the start (or ClearOpenedURLs), in order.
  static std::vector<std::string> OpenedURLs();
  static void ClearOpenedURLs();

  // Asks the main loop to end after the current frame.
  static void Quit();
  static bool quitRequested();
  static void CancelQuit();

  static RuntimePlatform platform();
  static bool isAndroid() { return platform() == RuntimePlatform::Android; }
  // Lets a test play the game as if on another platform (the back key on Android); nullopt
  // returns to the real one.
  static void SetPlatformOverride(std::optional<RuntimePlatform> platform);

  // The application identifier, as the store knows the game ("com.morvak.game"). Set by the
  // application at start-up, else from the environment variable MORVAK_APP_ID, else the
  // default.
  static std::string identifier();
  // An empty `id` goes back to the environment variable or the default.
  static void SetIdentifier(const std::string& id);
  static constexpr const char* kDefaultIdentifier = "com.morvak.game";
};

}  // namespace platform
