// Key names built from a stem and a number, and the two switches.
#include "core/PrefKeys.h"

#include "core/Names.h"
#include "platform/prefs/PlayerPrefs.h"

namespace morvak::keys {

std::string UnlockKey(std::string_view mode, int number) {
  const char* stem = mode == modes::kSnow ? kUnlockStem : kJungleUnlockStem;
  return stem + std::to_string(number);
}

std::string TaskKey(int number) {
  return kTaskStem + std::to_string(number);
}

std::string ClaimKey(std::string_view kind, int tier) {
  return std::string(kind) + std::to_string(tier);
}

bool SoundIsOn() {
  return platform::PlayerPrefs::GetInt(kSound) == 0;
}
bool MusicIsOn() {
  return platform::PlayerPrefs::GetInt(kMusic) == 0;
}

}  // namespace morvak::keys
