// The main menu: set-up, the back key, the button table, the unlock display and highlight,
// the switches and the app-services check.
#include "menu/MorvakMenuManager.h"

#include <charconv>

#include "audio/Click.h"
#include "audio/MusicScript.h"
#include "core/ButtonDispatch.h"
#include "core/Names.h"
#include "core/PrefKeys.h"
#include "outreach/AdsInappManager.h"
#include "outreach/CrossPromo.h"
#include "outreach/RateUs.h"
#include "platform/app/AppServices.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/FieldIO.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/SceneFader.h"
#include "platform/ui/UIShine.h"
#include "profile/InfoBox.h"

namespace platform {
// Lets the reflection code print the app view but not set it: Read and FromValue refuse any input,
// and Format gives the app's name, or "null" while there is no app.
template <>
struct FieldIO<morvak::MorvakMenuManager::AppView> {
  using View = morvak::MorvakMenuManager::AppView;
  static const char* TypeName() { return "nothing (the app-services check sets app)"; }
  static bool Read(FieldReader&, View&) { return false; }
  static std::string Format(const View& v) { return v.app ? v.app->name() : std::string("null"); }
  static bool FromValue(const Value&, View&) { return false; }
};
}  // namespace platform

namespace morvak {

using platform::Debug;
using platform::GameObject;
using platform::PlayerPrefs;

namespace {

void Fade(const char* scene) {
  platform::SceneFader::FadeTo(scene, platform::Color::black(), MorvakMenuManager::kFadeSpeed);
}

// May be null. Callers that only want an advertisement test the result and go on quietly; those
// that need the manager to open a page use NeedAds, which reports its absence.
AdsInappManager* Ads() {
  return AdsInappManager::instance.get();
}

// The sound and music switches are stored as 0 for on and 1 for off, and saved at once.
void SaveSwitch(const char* key, bool on) {
  PlayerPrefs::SetInt(key, on ? 0 : 1);
  PlayerPrefs::Save();
}

// "Level1" ... "Level24" as a button number, else 0. Only the plain decimal form counts
// ("Level01" is no button).
int LevelButtonNumber(std::string_view name) {
  constexpr std::string_view kStem = "Level";
  // substr cuts the length to what is there, so a name shorter than the stem simply fails to
  // match.
  if (name.substr(0, kStem.size()) != kStem) return 0;
  std::string_view digits = name.substr(kStem.size());
  // Turns away "Level" alone as well as "Level0" and "Level01".
  if (digits.empty() || digits.front() == '0') return 0;
  int n = 0;
  auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // The whole rest must be digits: "Level7x" stops at the x, so end falls short, and a number too
  // large for int sets err.
  if (err != std::errc() || end != digits.data() + digits.size()) return 0;
  // from_chars accepts a minus sign, so "Level-3" gets this far and is refused by the lower bound.
  return n >= 1 && n <= 24 ? n : 0;
}

}  // namespace

// A member so that the table may name the private rows.
struct MenuButtons {
  // A new named button needs a row here besides its method. The names "Level1" to "Level24" have
  // no rows, because ButtonMethods handles them before it looks at the table.
  static constexpr ButtonAction<MorvakMenuManager> kRows[] = {
      {"Play", &MorvakMenuManager::Play},
      {"MainPlay", &MorvakMenuManager::MainPlay},
      {"CareerMode", &MorvakMenuManager::CareerMode},
      {"FreeMode", &MorvakMenuManager::FreeMode},
      {"SnowMode", &MorvakMenuManager::SnowMode},
      {"JungleMode", &MorvakMenuManager::JungleMode},
      {"SelectLevelBack", &MorvakMenuManager::SelectLevelBack},
      {"Info", &MorvakMenuManager::Info},
      {"RateNow", &MorvakMenuManager::RateNow},
      {"RateLater", &MorvakMenuManager::RateLater},
      {"NoQuit", &MorvakMenuManager::NoQuit},
      {"YesQuit", &MorvakMenuManager::YesQuit},
      {"MoreGames", &MorvakMenuManager::MoreGames},
      {"Privacy", &MorvakMenuManager::Privacy},
      {"ButtonSound", &MorvakMenuManager::ButtonSound},
  };
};

// Returns void, so that a void method can report and leave in one statement, as in "return
// Fault(...)".
void MorvakMenuManager::Fault(const std::string& what) const {
  Debug::LogError(gameObject()->Path() + "#MorvakMenuManager: " + what);
}

// Returns false when the reference is unset, so that a caller can stop before a step that depends
// on the panel, as SnowMode does. `field` is used only in the message.
bool MorvakMenuManager::SetShown(GameObject* panel, bool shown, const char* field) const {
  if (!panel) {
    Fault(std::string(field) + " is not set");
    return false;
  }
  panel->SetActive(shown);
  return true;
}

// Returns null after logging, so callers must still test the result. `opens` completes the message
// with what the player cannot reach.
AdsInappManager* MorvakMenuManager::NeedAds(const char* opens) const {
  AdsInappManager* ads = Ads();
  if (!ads) Fault(std::string("no AdsInappManager: ") + opens + " cannot be opened");
  return ads;
}

// ---- set-up and frame ----

void MorvakMenuManager::Start() {
  // The first level of each environment is always open. No save of its own: the next save
  // takes it along.
  PlayerPrefs::SetInt(keys::UnlockKey(modes::kSnow, 1), 1);
  // checkUnlockLvls reads these same keys and opens a button only where the value is exactly 1.
  PlayerPrefs::SetInt(keys::UnlockKey(modes::kJungle, 1), 1);

  const bool soundOn = keys::SoundIsOn();
  const bool musicOn = keys::MusicIsOn();
  // Each row holds a reference to a member, not a copy, and is used only within this loop. Within
  // a pair the two `show` values are opposites, so one button appears and its partner is hidden.
  // An unset reference is reported and the remaining rows are still handled.
  struct Look {
    const ObjectRef& ref;
    const char* field;
    bool show;
  };
  for (const Look& look : {Look{SoundOffButton, "SoundOffButton", !soundOn},
                           Look{SoundOnButton, "SoundOnButton", soundOn},
                           Look{MusicOffButton, "MusicOffButton", !musicOn},
                           Look{MusicOnButton, "MusicOnButton", musicOn}}) {
    if (GameObject* go = look.ref.get())
      go->SetActive(look.show);
    else
      Fault(std::string(look.field) + " is not set");
  }

  CrossPromo::ShowCrossPromotionIcon();
  RateUs::CheckRating();
  CheckAppServices();
}

void MorvakMenuManager::Update() {
  // Polled every frame, so the answer to the app-services check reaches `app` from within Update
  // and not from the callback.
  TakeAppServicesAnswer();
  // GetKeyDown is true only in the frame of the press, so holding the key does not repeat the
  // advertisement. On platforms other than Android the key does nothing here.
  if (platform::Input::GetKeyDown(platform::KeyCode::Escape) &&
      platform::Application::isAndroid()) {
    if (GameObject* quit = QuitPanel.get())
      quit->SetActive(true);
    else
      Fault("QuitPanel is not set");
    if (AdsInappManager* ads = Ads()) ads->showInterstitialAd();
  }
}

void MorvakMenuManager::CheckAppServices() {
  // The record is shared by the menu and the callback, so it lives until both have let go of it.
  check_ = std::make_shared<AppCheck>();
  // The callback holds the record, never the menu: it may answer after the menu is gone.
  platform::AppServices::CheckDependenciesAsync(
      [record = check_](platform::DependencyStatus status) {
        if (status == platform::DependencyStatus::Available)
          record->app.store(platform::AppServicesApp::DefaultInstance());
        record->status.store(static_cast<int>(status));
        // Stored last, and read first in TakeAppServicesAnswer: once the flag is seen as true, app
        // and status are already in place. Moving it up would let Update take a half-written
        // answer.
        record->answered.store(true);
      });
}

void MorvakMenuManager::TakeAppServicesAnswer() {
  // Leaves at once while no answer has come, and also after it has been taken, when check_ is
  // null.
  if (!check_ || !check_->answered.load()) return;
  const auto status = static_cast<platform::DependencyStatus>(check_->status.load());
  app = check_->app.load();
  // Dropping the record makes this a one-time step, so a failed check is logged once and not in
  // each frame. Both values are copied out first, because this may be the last owner of the
  // record.
  check_.reset();
  if (status != platform::DependencyStatus::Available)
    Debug::LogError(std::string("Could not resolve all app-services dependencies: ") +
                    platform::ToString(status));
}

// ---- the button table ----

void MorvakMenuManager::ButtonMethods(std::string MethodName) {
  // Zero means the name is not a level button and goes on to the table. "Level7" gives 7 and
  // selects the seventh level.
  if (int n = LevelButtonNumber(MethodName)) {
    SelectLevel(n);
    return;
  }
  DispatchButton(*this, MenuButtons::kRows, MethodName);
}

// Loads whatever level and mode are in the store, and plays the roar in place of the usual click.
void MorvakMenuManager::Play() {
  Fade(scenes::kMorvakGameLoading);
  PlayEffect(clips::kRoar);
}

// Hides the promotion icon while the player is further inside the menu; SelectLevelBack shows it
// again.
void MorvakMenuManager::MainPlay() {
  Click();
  CrossPromo::HideCrossPromotionIcon();
}

void MorvakMenuManager::CareerMode() {
  // Only the flag changes here. SnowMode and JungleMode read it later: 0 leads to the level list,
  // 1 straight to the loading scene.
  PlayerPrefs::SetInt(keys::kFreeMode, 0);
  PlayerPrefs::Save();
  Click();
}

void MorvakMenuManager::FreeMode() {
  PlayerPrefs::SetInt(keys::kFreeMode, 1);
  PlayerPrefs::Save();
  Click();
}

void MorvakMenuManager::SnowMode() {
  // "Level" counts from 0, so each choice of environment starts again at the first level. Free
  // mode therefore enters the game with level 0.
  PlayerPrefs::SetInt(keys::kLevel, 0);
  PlayerPrefs::SetString(keys::kMode, modes::kSnow);
  PlayerPrefs::Save();
  Click();
  if (PlayerPrefs::GetInt(keys::kFreeMode) == 1) {
    Fade(scenes::kMorvakGameLoading);
    return;
  }
  // The order matters: lockfirst closes every button, checkUnlockLvls opens those unlocked in the
  // mode just stored, and SnowseekTarget counts the open ones to find the button to highlight.
  lockfirst();
  checkUnlockLvls();
  SnowseekTarget();
  // Without a level panel the method stops here, so the environment panel stays open and the
  // player still has something to press.
  if (!SetShown(LevelPanel.get(), true, "LevelPanel")) return;
  SetShown(WhetherModePanel.get(), false, "WhetherModePanel");
}

void MorvakMenuManager::JungleMode() {
  PlayerPrefs::SetInt(keys::kLevel, 0);
  PlayerPrefs::SetString(keys::kMode, modes::kJungle);
  PlayerPrefs::Save();
  GameObject* levels = LevelPanel.get();
  // The environment is already stored at this point; only the display and the free-mode fade are
  // skipped.
  if (!levels) return Fault("LevelPanel is not set");
  // Shown before the highlight: it counts the lock icons that are hidden in the scene.
  levels->SetActive(true);
  Click();
  if (PlayerPrefs::GetInt(keys::kFreeMode) == 1) {
    Fade(scenes::kMorvakGameLoading);
    return;
  }
  // The same sequence as in SnowMode, except that seekTarget counts hidden lock icons instead of
  // interactable buttons.
  lockfirst();
  checkUnlockLvls();
  seekTarget();
  levels->SetActive(true);
  SetShown(WhetherModePanel.get(), false, "WhetherModePanel");
}

// `number` counts from 1 and the store from 0. With 4 stored and button 8 pressed, index 4 gets
// the plain picture, 7 is stored and index 7 gets the selected picture. Numbers above
// kLevelButtons have no entry in LevelButtons, so they change only the stored level.
void MorvakMenuManager::SelectLevel(int number) {
  const int previous = PlayerPrefs::GetInt(keys::kLevel);
  if (number <= kLevelButtons) {
    // The previous selection loses its picture. "Level" 20 .. 23 (buttons 21 .. 24) or a
    // stored value outside the list has no button: then every button is reset, so that
    // exactly one shows the selection afterwards.
    if (previous >= 0 && previous < kLevelButtons) {
      // A failure here leaves before the store is touched, so the earlier selection stays in
      // force.
      if (!SetPicture(previous, 0)) return;
    } else {
      for (int i = 0; i < kLevelButtons; ++i)
        if (!SetPicture(i, 0)) return;
    }
  }
  // Set without a Save of its own. It comes before the new picture, so a missing picture does not
  // undo the choice of level.
  PlayerPrefs::SetInt(keys::kLevel, number - 1);
  if (number <= kLevelButtons && !SetPicture(number - 1, 1)) return;
  Click();
}

void MorvakMenuManager::SelectLevelBack() {
  Click();
  CrossPromo::ShowCrossPromotionIcon();
  if (AdsInappManager* ads = Ads()) ads->showInterstitialAd();
}

void MorvakMenuManager::Info() {
  if (InfoBox* profile = InfoBox::instance.get())
    profile->EnablePanel(true);
  else
    Fault("no InfoBox: the profile cannot be opened");
  Click();
}

void MorvakMenuManager::RateNow() {
  Click();
  if (AdsInappManager* ads = NeedAds("the store page")) ads->showRateUs();
  PlayerPrefs::SetInt(keys::kRateDone, 1);
  PlayerPrefs::Save();
}

void MorvakMenuManager::RateLater() {
  Click();
  // The panel is hidden later by RateUsLater, which is found by this string; it must match the
  // name registered at the end.
  Invoke("RateUsLater", kPanelDelay);
}

void MorvakMenuManager::NoQuit() {
  // NoQuitDelay hides the quit panel after the same delay, again found by its registered name.
  Invoke("NoQuitDelay", kPanelDelay);
  Click();
}

void MorvakMenuManager::YesQuit() {
  platform::Application::Quit();
  Click();
}

void MorvakMenuManager::MoreGames() {
  Click();
  if (AdsInappManager* ads = NeedAds("the maker's page")) ads->showMoreApps();
}

void MorvakMenuManager::Privacy() {
  Click();
  if (AdsInappManager* ads = NeedAds("the privacy policy")) ads->ShowPrivacyPolicy();
}

void MorvakMenuManager::ButtonSound() {
  Click();
}

void MorvakMenuManager::RateUsLater() {
  SetShown(RateUsContainer.get(), false, "RateUsContainer");
}

void MorvakMenuManager::NoQuitDelay() {
  SetShown(QuitPanel.get(), false, "QuitPanel");
}

// ---- unlock display and highlight ----

bool MorvakMenuManager::HaveLevelLists(const char* step) const {
  // Longer lists pass, as only the first kLevelButtons entries are used. Only sizes are checked
  // here; entries may still be unset, so callers test each reference.
  const size_t need = kLevelButtons;
  if (LevelButtons.size() >= need && LevelText.size() >= need && LevelLockIcon.size() >= need)
    return true;
  Fault(std::string(step) + ": LevelButtons, LevelText and LevelLockIcon need 20 entries each (" +
        std::to_string(LevelButtons.size()) + ", " + std::to_string(LevelText.size()) + ", " +
        std::to_string(LevelLockIcon.size()) + ")");
  return false;
}

// Brings all level buttons to the locked state: not interactable, number hidden, lock shown. Each
// list is walked by its own size, so lists of unequal length cause no overrun, and an unset entry
// is reported and skipped. It has to run before checkUnlockLvls, which only opens buttons and
// closes none.
void MorvakMenuManager::lockfirst() {
  for (size_t i = 0; i < LevelButtons.size(); ++i)
    if (platform::Button* b = LevelButtons[i].get())
      b->interactable = false;
    else
      Fault("LevelButtons[" + std::to_string(i) + "] is not set");
  for (size_t i = 0; i < LevelText.size(); ++i)
    if (GameObject* t = LevelText[i].get())
      t->SetActive(false);
    else
      Fault("LevelText[" + std::to_string(i) + "] is not set");
  for (size_t i = 0; i < LevelLockIcon.size(); ++i)
    if (GameObject* l = LevelLockIcon[i].get())
      l->SetActive(true);
    else
      Fault("LevelLockIcon[" + std::to_string(i) + "] is not set");
}

void MorvakMenuManager::checkUnlockLvls() {
  if (!HaveLevelLists("checkUnlockLvls")) return;
  // The mode is part of each unlock key, so it must be stored before this call; otherwise the
  // progress of the other environment would be shown.
  const std::string mode = PlayerPrefs::GetString(keys::kMode);
  for (int n = 1; n <= kLevelButtons; ++n) {
    if (PlayerPrefs::GetInt(keys::UnlockKey(mode, n)) != 1) continue;
    const auto i = static_cast<size_t>(n - 1);
    platform::Button* button = LevelButtons[i].get();
    GameObject* text = LevelText[i].get();
    GameObject* lock = LevelLockIcon[i].get();
    // All three references are tested before any is changed, so a button is never left half
    // opened. One unset reference ends the whole pass, and later levels stay locked.
    if (!button || !text || !lock)
      return Fault("level button " + std::to_string(n) + " has a reference that is not set");
    button->interactable = true;
    text->SetActive(true);
    lock->SetActive(false);
  }
}

// Picture 0 is the plain one and 1 marks the selection. False means that a fault has been logged
// and the picture is unchanged.
bool MorvakMenuManager::SetPicture(int index, int sprite) {
  if (index < 0 || static_cast<size_t>(index) >= LevelButtons.size() || !LevelButtons[index]) {
    Fault("LevelButtons[" + std::to_string(index) + "] is not set");
    return false;
  }
  if (static_cast<size_t>(sprite) >= Buttonsprite.size() || !Buttonsprite[sprite]) {
    Fault("Buttonsprite[" + std::to_string(sprite) + "] is not set");
    return false;
  }
  // The picture belongs to the Image on the button's own object, so that component must sit beside
  // the Button.
  platform::Image* image = LevelButtons[index]->gameObject()->GetComponent<platform::Image>();
  if (!image) {
    Fault("LevelButtons[" + std::to_string(index) + "] has no Image for its picture");
    return false;
  }
  image->sprite = Buttonsprite[sprite];
  return true;
}

// Turns off the shine and restores the plain picture on every level button. It stops at the first
// fault and returns false, so that the callers do not add a new shine to a row only partly reset.
bool MorvakMenuManager::ResetHighlight() {
  if (!HaveLevelLists("the highlight")) return false;
  for (int i = 0; i < kLevelButtons; ++i) {
    platform::UIShine* shine =
        LevelButtons[i] ? LevelButtons[i]->gameObject()->GetComponent<platform::UIShine>()
                        : nullptr;
    if (!shine) {
      Fault("LevelButtons[" + std::to_string(i) + "] has no UIShine");
      return false;
    }
    shine->Disable();
    if (!SetPicture(i, 0)) return false;
    Debug::Log("Value of i: " + std::to_string(i));
  }
  return true;
}

void MorvakMenuManager::Shine(int index, const char* counted) {
  // Index -1 arrives here when nothing was counted, that is 0 - 1. It is reported, with `counted`
  // naming the source of the number.
  if (index < 0 || static_cast<size_t>(index) >= LevelButtons.size()) {
    Fault(std::string("no level button to shine: ") + counted + " gives index " +
          std::to_string(index));
    return;
  }
  platform::UIShine* shine =
      LevelButtons[index] ? LevelButtons[index]->gameObject()->GetComponent<platform::UIShine>()
                          : nullptr;
  if (!shine) return Fault("LevelButtons[" + std::to_string(index) + "] has no UIShine");
  shine->Enable();
}

void MorvakMenuManager::SnowseekTarget() {
  if (!ResetHighlight()) return;
  int count = 0;
  for (const auto& b : LevelButtons)
    if (b && b->interactable) ++count;
  // The count becomes the index of the last open button: five open levels give 4, the fifth
  // button. This relies on levels being unlocked in order; with only 1, 2 and 5 open the count of
  // 3 would point at the third.
  const int b = count - 1;
  Debug::Log("value of b" + std::to_string(b));
  Shine(b, "the count of interactable buttons");
}

void MorvakMenuManager::seekTarget() {
  if (!ResetHighlight()) return;
  int count = 0;
  // activeInHierarchy is also false when a parent is inactive. With the icons under a hidden panel
  // all 20 would count, and index 19 would shine whatever the progress.
  for (const auto& lock : LevelLockIcon)
    if (lock && !lock->activeInHierarchy()) ++count;
  const int a = count - 1;
  Debug::Log("value of a" + std::to_string(a));
  Shine(a, "the count of hidden lock icons");
}

// ---- switches ----

void MorvakMenuManager::SoundOn() {
  SaveSwitch(keys::kSound, true);
  Click();
}

void MorvakMenuManager::SoundOff() {
  SaveSwitch(keys::kSound, false);
  Click();
}

void MorvakMenuManager::MusicOn() {
  SwitchMusic(true);
}

void MorvakMenuManager::MusicOff() {
  SwitchMusic(false);
}

// The music switch is saved (and clicks) even when the player is missing, so that the
// choice holds once music comes back.
void MorvakMenuManager::SwitchMusic(bool on) {
  if (MusicScript* music = MusicScript::instance.get()) {
    // A music player without a source is passed over without a message, while a missing player is
    // reported below.
    if (platform::AudioSource* source = music->source()) {
      if (on)
        source->Play();
      else
        source->Stop();
    }
  } else {
    Fault("MusicScript.instance is not set: no background music player");
  }
  SaveSwitch(keys::kMusic, on);
  Click();
}

namespace {
const bool kRegistered = platform::RegisterClass<MorvakMenuManager>(
    "MorvakMenuManager", [](platform::ClassBuilder<MorvakMenuManager>& c) {
      using M = MorvakMenuManager;
      // Play, Info and the other table methods are not registered, because they are reached
      // through ButtonMethods with a name. RateUsLater and NoQuitDelay must be listed for the
      // delayed calls.
      c.Base<platform::Behaviour>()
          .Field("LevelText", &M::LevelText)
          .Field("LevelLockIcon", &M::LevelLockIcon)
          .Field("LevelButtons", &M::LevelButtons)
          .Field("Buttonsprite", &M::Buttonsprite)
          .Field("RateUsContainer", &M::RateUsContainer)
          .Field("QuitPanel", &M::QuitPanel)
          .Field("SoundOnButton", &M::SoundOnButton)
          .Field("SoundOffButton", &M::SoundOffButton)
          .Field("MusicOnButton", &M::MusicOnButton)
          .Field("MusicOffButton", &M::MusicOffButton)
          .Field("LevelPanel", &M::LevelPanel)
          .Field("WhetherModePanel", &M::WhetherModePanel)
          .Property("app", &M::appView, &M::SetAppView)
          .Method("ButtonMethods", &M::ButtonMethods)
          .Method("lockfirst", &M::lockfirst)
          .Method("checkUnlockLvls", &M::checkUnlockLvls)
          .Method("SnowseekTarget", &M::SnowseekTarget)
          .Method("seekTarget", &M::seekTarget)
          .Method("RateUsLater", &M::RateUsLater)
          .Method("NoQuitDelay", &M::NoQuitDelay)
          .Method("SoundOn", &M::SoundOn)
          .Method("SoundOff", &M::SoundOff)
          .Method("MusicOn", &M::MusicOn)
          .Method("MusicOff", &M::MusicOff);
    });
}  // namespace

}  // namespace morvak
