// Key names built from a stem and a number, and the two switches.
#include "core/PrefKeys.h"

#include <limits>

#include "core/Names.h"
#include "platform/prefs/PlayerPrefs.h"

namespace morvak::keys {

std::string UnlockKey(std::string_view mode, int number) {
  // The comparison is exact, so a mode of "" takes the Jungle stem too: ("Snow", 3) gives
  // "UnlockLevel3" and ("", 3) gives "JungleUnlockLevel3".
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

float StoredSensitivity() {
  // The fourth argument is the reading for an absent key and the last one the reading for a value
  // out of range, so a missing key gives 0 while a stored 250 gives 30.
  return platform::PlayerPrefs::GetFloatIn(kSensitivity, kSensitivityMin, kSensitivityMax, 0.0f,
                                           kSensitivityDefault);
}
float StoredPlayerPower() {
  return platform::PlayerPrefs::GetFloatIn(kPlayerPower, kPlayerPowerMin, kPlayerPowerMax, 0.0f,
                                           kPlayerPowerDefault);
}

int SaturatingAdd(int value, int step) {
  // Widened before adding, because overflow of a plain int is undefined: 2147483647 and 1 make
  // 2147483648 here, which the next line brings back to 2147483647.
  const long long sum = static_cast<long long>(value) + step;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

}  // namespace morvak::keys
