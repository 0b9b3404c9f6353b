// Every key the game keeps in the preference store, with what an absent key means. The store
// reads an absent key as 0, 0.0 or "", and the game relies on that: on a first run both
// switches are on, the level is 0, no mode is chosen and there are no counters or coins.
// Flags are integers 0 or 1; "Sound" and "Music" hold 0 for on.
#pragma once

#include <string>
#include <string_view>

namespace morvak::keys {

// Progress and the current selection.
inline constexpr const char* kMode = "Mode";  // text "Snow" or "Jungle"; absent "": no environment
inline constexpr const char* kLevel = "Level";  // int, zero-based level in the mode; absent 0
// int, "Level" as it was when the level scene started; the level is won when "Level"
// differs from it at the end.
inline constexpr const char* kCurrentLevel = "CurrentLevel";
inline constexpr const char* kFreeMode = "FreeMode";  // int 1 free roam, 0 (absent) task levels
// int, index into the level scene's player animals; absent 0, the first animal.
inline constexpr const char* kCurrentPlayer = "CurrentPlayer";
inline constexpr const char* kWinner = "Winner";          // text "Player" or "Racer"; absent ""
inline constexpr const char* kFirstDeath = "FirstDeath";  // int flag; read and ignored
// "UnlockLevel1" ... "UnlockLevel21" (Snow) and "JungleUnlockLevel1" ... (every other mode):
// 1 = level button N unlocked; absent = locked.
inline constexpr const char* kUnlockStem = "UnlockLevel";
inline constexpr const char* kJungleUnlockStem = "JungleUnlockLevel";
// "Task" followed by a decimal number: completion records that nothing reads.
inline constexpr const char* kTaskStem = "Task";

// Profile.
// int, absent until the first-run defaults are written (then 1122).
inline constexpr const char* kGameSetting = "GameSetting002";
inline constexpr const char* kCoins = "Coins";  // int; absent 0
// float strength 2 to 10 once the first-run defaults are written; absent 0.
inline constexpr const char* kPlayerPower = "PlayerPower";
// float factor on the touch-pad look input; 30 after the first-run defaults, absent 0.
inline constexpr const char* kSensitivity = "Sensitivity";
// Kind counters are keyed by the kind name itself ("Deer"); claim flags by the kind name and
// a tier ("Deer10"), see ClaimKey.

// Switches and the rating prompt.
inline constexpr const char* kSound = "Sound";                      // int; 0 or absent = effects on
inline constexpr const char* kMusic = "Music";                      // int; 0 or absent = music on
inline constexpr const char* kOldDateTime = "oldDateTime";          // text, seconds since 1970 UTC
inline constexpr const char* kFirstTimeRateUs = "FirstTimeRateUs";  // int flag
inline constexpr const char* kNeverRate = "NeverRate";              // int flag
inline constexpr const char* kRateDone = "RateDone";                // int flag
inline constexpr const char* kCounter = "Counter";                  // int; never written
// Kept by the engine's minimap component; the game never touches it.
inline constexpr const char* kMinimapCameraHeight = "MinimapCameraHeight";

// What the game does with its stored floats: a value outside its range (or not a number at
// all, as a hand-edited file may hold) reads as the first-run default, with a warning.
// "Sensitivity": 0 (absent, the touch pad ignored) or the settings slider's 1 to 100.
inline constexpr float kSensitivityMin = 0.0f;
inline constexpr float kSensitivityMax = 100.0f;
inline constexpr float kSensitivityDefault = 30.0f;
// "PlayerPower": 0 (absent) or the shop's 2 to 10.
inline constexpr float kPlayerPowerMin = 0.0f;
inline constexpr float kPlayerPowerMax = 10.0f;
inline constexpr float kPlayerPowerDefault = 2.0f;

// The value of "GameSetting002" that the first-run defaults write.
inline constexpr int kGameSettingValue = 1122;

// The unlock key of level button `number` (counting from 1): "UnlockLevel<n>" in mode
// "Snow", "JungleUnlockLevel<n>" in any other mode.
std::string UnlockKey(std::string_view mode, int number);
// "Task" followed by `number` in decimal.
std::string TaskKey(int number);
// A claim flag: the kind name followed by the tier ("Deer" and 10 give "Deer10").
std::string ClaimKey(std::string_view kind, int tier);

// The switches as the callers read them: every value other than 0 counts as off.
bool SoundIsOn();
bool MusicIsOn();

// The two floats as every reader takes them, checked against the ranges above.
float StoredSensitivity();
float StoredPlayerPower();

// `value` + `step` without wrapping round: a counter at the top of the int range stays there.
int SaturatingAdd(int value, int step);

}  // namespace morvak::keys
