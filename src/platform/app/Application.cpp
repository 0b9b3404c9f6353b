// Opening addresses through the system's opener, quitting, the platform and the identifier.
#include "platform/app/Application.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/app/internal/Opener.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

// Screens addresses, hands the accepted ones to an opener and answers process-wide questions about
// quitting, platform and identifier. OpenURL takes an address through the refusal checks, the
// record in `opened` and the headless test, and then to the launcher, with DesktopAddress
// rewriting store addresses off Android. The settings and the record share one AppState, read and
// written under its mutex; the quit flag is an atomic outside it, so polling it takes no lock.
struct AppState {
  std::mutex mutex;
  Application::Launcher launcher;
  std::vector<std::string> opened;
  std::optional<std::string> identifier;
  std::optional<RuntimePlatform> platformOverride;
  bool headless = false;
};

// Built on the first call, so it is ready however early a caller comes. It does not lock: callers
// take `mutex` themselves before touching the fields.
AppState& State() {
  static AppState state;
  return state;
}

std::atomic<bool> g_quit{false};

// The address for a log line: control characters written as \n, \t or \xNN, so that a
// refused address cannot forge log lines.
std::string Printable(const std::string& s) {
  std::string out;
  // Unsigned matters: as a negative char, a UTF-8 byte would pass the `< 0x20` test below and
  // index `hex` out of range. Bytes from 0x80 up are copied as they are.
  for (unsigned char c : s) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      // High four bits first, then the low four: 0x1b gives 1 and 11, written \x1b.
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The scheme of `url` in lower case ("" when there is none): the letters, digits, '+', '-'
// and '.' before the first ':', starting with a letter.
std::string SchemeOf(const std::string& url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return "";
  std::string scheme;
  for (std::size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    // One unfit character before the colon means no scheme at all: "//host:80" gives "" because of
    // its slash, and "1a:x" because it starts with a digit. "localhost:80" does yield "localhost",
    // which SchemeOpened then turns down.
    if (!letter && (i == 0 || !other)) return "";
    scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return scheme;
}

bool SchemeOpened(const std::string& scheme) {
  for (const char* s : Application::kOpenedSchemes)
    if (scheme == s) return true;
  return false;
}

// Whether a web address may hold byte `c` as it is (RFC 3986: unreserved, reserved and the
// '%' of an escape).
bool WebAddressByte(unsigned char c) {
  // Space, control characters and every non-ASCII byte fail here, so DesktopAddress escapes UTF-8
  // text byte by byte. '%' passes, which keeps escapes already in the query from being escaped
  // twice.
  if (c <= 0x20 || c >= 0x7f) return false;
  switch (c) {
    case '"':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
      return false;
    default:
      return true;
  }
}

}  // namespace

std::string Application::DesktopAddress(const std::string& url) {
  if (SchemeOf(url) != "market") return url;
  // SchemeOf ignores case, but "MARKET:" is as long as "market:", so cutting by length suits
  // either.
  const std::string rest = url.substr(std::string("market:").size());
  // The store app's pages and where the store's web site has them.
  struct Page {
    const char* app;
    const char* web;
  };
  // The '?' is part of each prefix and the match is case-sensitive; a market address of another
  // form falls through and is returned unchanged.
  static const Page kPages[] = {
      {"//details?", "apps/details?"}, {"//dev?", "apps/dev?"}, {"//search?", "search?"}};
  for (const Page& page : kPages) {
    if (!rest.starts_with(page.app)) continue;
    std::string out = std::string(kStoreWebPage) + page.web;
    for (unsigned char c : rest.substr(std::string(page.app).size())) {
      if (WebAddressByte(c)) {
        out += static_cast<char>(c);
      } else {
        static const char* hex = "0123456789ABCDEF";
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
      }
    }
    return out;
  }
  return url;
}

bool Application::OpenURL(const std::string& url) {
  // Stays null while the address is acceptable; the first reason found is the one logged.
  const char* why = nullptr;
  if (url.empty()) {
    why = "an empty address";
  } else if (url[0] == '-') {
    why = "an address starting with '-'";
  } else {
    for (unsigned char c : url)
      if (c < 0x20 || c == 0x7f) {
        why = "an address with a control character";
        break;
      }
  }
  // Declared outside the block below because `why` may point into its text until the log line is
  // written.
  std::string schemeWhy;
  if (!why) {
    const std::string scheme = SchemeOf(url);
    if (scheme.empty()) {
      why = "an address without a scheme";
    } else if (!SchemeOpened(scheme)) {
      schemeWhy = "an address with the scheme \"" + Printable(scheme) +
                  "\" (only https, http and market are opened)";
      why = schemeWhy.c_str();
    }
  }
  if (why) {
    Debug::LogError(std::string("Application.OpenURL: refused ") + why + ": \"" + Printable(url) +
                    "\"");
    return false;
  }
  Launcher launcher;
  bool recordOnly = false;
  {
    // The launcher is copied so that it runs after the lock is released. isAndroid() below takes
    // the same non-recursive mutex, so holding it any longer would deadlock, as would a launcher
    // that calls back into Application.
    AppState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Recorded before any launch, so the entry stays even when the launcher returns false.
    s.opened.push_back(url);
    recordOnly = s.headless;
    launcher = s.launcher;
  }
  if (recordOnly) {
    Debug::Log("Application.OpenURL: headless, recorded and not opened: " + url);
    return true;
  }
  const std::vector<std::string> argv{kOpenerProgram, isAndroid() ? url : DesktopAddress(url)};
  return launcher ? launcher(argv) : LaunchOpener(argv);
}

void Application::SetHeadless(bool headless) {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.headless = headless;
}

bool Application::headless() {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.headless;
}

void Application::SetLauncher(Launcher launcher) {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.launcher = std::move(launcher);
}

std::vector<std::string> Application::OpenedURLs() {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.opened;
}

void Application::ClearOpenedURLs() {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.opened.clear();
}

void Application::Quit() {
  g_quit = true;
}
bool Application::quitRequested() {
  return g_quit;
}
void Application::CancelQuit() {
  g_quit = false;
}

RuntimePlatform Application::platform() {
  {
    AppState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The override wins over the compiled platform, so it also decides whether OpenURL rewrites a
    // store address.
    if (s.platformOverride) return *s.platformOverride;
  }
#if defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(__APPLE__)
  return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
  return RuntimePlatform::WindowsPlayer;
#else
  return RuntimePlatform::LinuxPlayer;
#endif
}

void Application::SetPlatformOverride(std::optional<RuntimePlatform> platform) {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.platformOverride = platform;
}

std::string Application::identifier() {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.identifier) return *s.identifier;
  // Read afresh on each call while no identifier is set; a variable that is set but empty counts
  // as absent.
  if (const char* env = std::getenv("MORVAK_APP_ID"); env && *env) return env;
  return kDefaultIdentifier;
}

void Application::SetIdentifier(const std::string& id) {
  AppState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (id.empty())
    s.identifier.reset();  // back to the environment or the default
  else
    s.identifier = id;
}

}  // namespace platform
