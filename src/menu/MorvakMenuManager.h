// The main menu ("Menu"). The player picks career play or free roam, then snow or jungle,
// then (in career play) one of the twenty level buttons, which show which levels are
// unlocked; "Play" fades to the level's loading scene. Everything chosen goes to the store
// ("FreeMode", "Mode", "Level"), where the level scene reads it. The menu also carries the
// sound and music switches, the quit dialog, the rating buttons, the profile button and the
// buttons that lead out of the game (more games, privacy policy).
//
// Every button calls ButtonMethods with its own name. Scene references that a handler needs
// and does not find stop that handler with an error naming the field.
//
// At scene start the menu asks the app-services client to check its dependencies. The answer
// comes on another thread; it only lands in a small shared record (atomics), which the menu
// reads in its next frame: the default application object is kept in `app`, a failure is
// logged with the status. The record outlives the menu, so an answer that comes after the
// menu is gone touches nothing.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace platform {
class AppServicesApp;
class Button;
class Sprite;
}  // namespace platform

namespace morvak {

class AdsInappManager;

class MorvakMenuManager : public platform::Behaviour {
 public:
  using ObjectRef = platform::Ref<platform::GameObject>;
  static constexpr int kLevelButtons = 20;    // the unlock display and highlight cover 0 .. 19
  static constexpr float kPanelDelay = 0.4f;  // seconds before a dismissed panel goes

  // Per level button (index i is level i + 1, "Level" i): its number label, its lock icon,
  // the button.
  std::vector<ObjectRef> LevelText;
  std::vector<ObjectRef> LevelLockIcon;
  std::vector<platform::Ref<platform::Button>> LevelButtons;
  // [0] the normal level button picture, [1] the selected level's.
  std::vector<platform::Sprite*> Buttonsprite;
  ObjectRef RateUsContainer;  // the rating prompt's panel
  ObjectRef QuitPanel;
  ObjectRef SoundOnButton, SoundOffButton;
  ObjectRef MusicOnButton, MusicOffButton;
  ObjectRef LevelPanel;        // the level list
  ObjectRef WhetherModePanel;  // the choice of snow or jungle

  // The app-services default application object, once the services report they are
  // usable; null until then. Read on the main thread only.
  platform::AppServicesApp* app = nullptr;

  void Start() override;
  void Update() override;

  void ButtonMethods(std::string MethodName);
  void lockfirst();
  void checkUnlockLvls();
  void SnowseekTarget();
  void seekTarget();
  void RateUsLater();
  void NoQuitDelay();
  void SoundOn();
  void SoundOff();
  void MusicOn();
  void MusicOff();

  // Where the answer of the app-services check lands: written once by the answering
  // thread, read by the menu's frame.
  struct AppCheck {
    std::atomic<bool> answered{false};
    std::atomic<int> status{0};  // a platform::DependencyStatus
    std::atomic<platform::AppServicesApp*> app{nullptr};
  };
  // How `app` reads as a field: the application's name, or null. Content cannot set it.
  struct AppView {
    const platform::AppServicesApp* app = nullptr;
  };
  AppView appView() const { return {app}; }
  void SetAppView(AppView) {}

 private:
  friend struct MenuButtons;
  // The rows of the button table.
  void Play();
  void MainPlay();
  void CareerMode();
  void FreeMode();
  void SnowMode();
  void JungleMode();
  void SelectLevelBack();
  void Info();
  void RateNow();
  void RateLater();
  void NoQuit();
  void YesQuit();
  void MoreGames();
  void Privacy();
  void ButtonSound();
  // "Level1" ... "Level24": level button `number` (counting from 1).
  void SelectLevel(int number);

  void CheckAppServices();
  void TakeAppServicesAnswer();
  // Disables every level button's shine and gives it the normal picture; false when a
  // reference is missing (logged).
  bool ResetHighlight();
  // Enables the shine of level button `index`; logs a bad index.
  void Shine(int index, const char* counted);
  bool SetPicture(int index, int sprite);
  bool HaveLevelLists(const char* step) const;
  void Fault(const std::string& what) const;
  // Shows or hides `panel`; false, with "FIELD is not set" logged, when it is missing.
  bool SetShown(platform::GameObject* panel, bool shown, const char* field) const;
  // The ads manager, or null with "no AdsInappManager: OPENS cannot be opened" logged.
  AdsInappManager* NeedAds(const char* opens) const;

  std::shared_ptr<AppCheck> check_;
};

}  // namespace morvak
