// The current store behind the PlayerPrefs calls, and where it lives by default.
#include "platform/prefs/PlayerPrefs.h"

#include <cstdlib>
#include <memory>

namespace platform {
namespace {

std::unique_ptr<PreferenceStore>& Slot() {
  static std::unique_ptr<PreferenceStore> store = std::make_unique<PreferenceStore>();
  return store;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

void PlayerPrefs::Open(const std::string& dataDir) {
  // The old store lets go of its folder's lock first: reopening the same folder must not find
  // it held.
  Slot().reset();
  Slot() = std::make_unique<PreferenceStore>(dataDir);
}

void PlayerPrefs::OpenInMemory() {
  Slot() = std::make_unique<PreferenceStore>();
}

PreferenceStore& PlayerPrefs::Current() {
  return *Slot();
}

std::string PlayerPrefs::DefaultDataDir() {
  // The XDG base-directory rules ignore a relative XDG_DATA_HOME.
  const std::string xdg = EnvironmentValue("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/morvak";
  const std::string home = EnvironmentValue("HOME");
  if (!home.empty()) return home + "/.local/share/morvak";
  return std::string();
}

}  // namespace platform
