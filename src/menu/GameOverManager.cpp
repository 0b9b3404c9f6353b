// The result scenes: jingle, replay, next, home and rate.
#include "menu/GameOverManager.h"

#include <string>

#include "audio/Click.h"
#include "core/Names.h"
#include "core/PrefKeys.h"
#include "outreach/AdsInappManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/SceneFader.h"

namespace morvak {

using platform::Debug;
using platform::PlayerPrefs;

namespace {
constexpr float kFadeSpeed = 2;  // the scene fader's speed multiplier

void Fade(const char* scene) {
  platform::SceneFader::FadeTo(scene, platform::Color::black(), kFadeSpeed);
}
}  // namespace

// Logs the stored counter and level, then plays one jingle, chosen by the active scene.
void GameOverManager::Start() {
  Debug::Log(std::to_string(PlayerPrefs::GetInt(keys::kCounter)) + "counter");
  Debug::Log(std::to_string(PlayerPrefs::GetInt(keys::kLevel)) + "Level");
  // With sound switched off the method ends here, so an unset jingle is reported only while sound
  // is on.
  if (!keys::SoundIsOn()) return;
  // Any scene other than kMorvakWin counts as a loss and takes LoseSound.
  const bool won = world()->activeScene() == scenes::kMorvakWin;
  platform::AudioSource* jingle = won ? WinSound.get() : LoseSound.get();
  if (!jingle) {
    Debug::LogError(gameObject()->Path() + "#GameOverManager: " + (won ? "WinSound" : "LoseSound") +
                    " is not set: no jingle");
    return;
  }
  jingle->Play();
}

// Does the same as RePlayLevelFail and Next. No level number is passed on, because the store
// decides which level is played.
void GameOverManager::RePlayLevelCompelete() {
  Click();
  Fade(scenes::kMorvakGameLoading);
}

void GameOverManager::RePlayLevelFail() {
  Click();
  Fade(scenes::kMorvakGameLoading);
}

void GameOverManager::Next() {
  Click();
  Fade(scenes::kMorvakGameLoading);
}

// The fade is requested before the advertisement. Without an AdsInappManager the way home still
// works and nothing is logged, because the advertisement is optional here.
void GameOverManager::Home() {
  Click();
  Fade(scenes::kGameMenuLoader);
  if (AdsInappManager* ads = AdsInappManager::instance.get()) ads->showInterstitialAd();
}

// Here the manager is essential, since it opens the store page, so its absence is logged as an
// error.
void GameOverManager::RateUs() {
  if (AdsInappManager* ads = AdsInappManager::instance.get())
    ads->showRateUs();
  else
    Debug::LogError(gameObject()->Path() +
                    "#GameOverManager: no AdsInappManager: the store page cannot be opened");
}

namespace {
// The button methods are registered by name so that they can be called by these strings; renaming
// one here breaks whatever still uses the old name.
const bool kRegistered = platform::RegisterClass<GameOverManager>(
    "GameOverManager", [](platform::ClassBuilder<GameOverManager>& c) {
      c.Base<platform::Behaviour>()
          .Field("WinSound", &GameOverManager::WinSound)
          .Field("LoseSound", &GameOverManager::LoseSound)
          .Method("RePlayLevelCompelete", &GameOverManager::RePlayLevelCompelete)
          .Method("RePlayLevelFail", &GameOverManager::RePlayLevelFail)
          .Method("Next", &GameOverManager::Next)
          .Method("Home", &GameOverManager::Home)
          .Method("RateUs", &GameOverManager::RateUs);
    });
}  // namespace

}  // namespace morvak
