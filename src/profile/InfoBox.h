// The player profile: one window that lives for the whole run, across scene loads, holding
// a stack of panels (settings with the look sensitivity, the two switches, the strength bar,
// the coin balance and the strength shop; the 32 achievements and their coin rewards; the
// animal encyclopedia; the choice of player animal; the maker's other games). The main menu
// opens it with EnablePanel(true); the panels' buttons call InfoButtons with a panel name.
// The first profile to wake also writes the first-run defaults of the store.
//
// Scene layout (the template UI/InfoBox builds it):
//   child 0                    the window, shown and hidden by EnablePanel
//   child 0 / 0 / 1            the panel container; each child is a panel named by the name
//                              its button passes ("Setting", "Achievements" ...)
//   container child 1 / 0      the encyclopedia's detail view: child 0 the picture, child 1
//                              the description
//   "Achievements" / 0         the achievement rows, each named by its row name ("Deer10"),
//                              with a "Value" label and a "Button" whose child 1 is the lock
//                              cover
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class GameObject;
class Image;
class PopUpDialog;
class Slider;
class Sprite;
class Text;
class Toggle;
}  // namespace platform

namespace morvak {

// One achievement: its row name, the counter it reads, the threshold and the coins it pays.
struct Achievement {
  std::string name;     // "Deer10": the claim flag's key and the row object's name
  const char* counter;  // the kind counter ("Deer")
  int threshold;        // the tier: 1, 5, 10 or 50
  int reward;           // coins: the tier for small kinds, twice the tier for large ones
};

class InfoBox : public platform::Behaviour {
 public:
  // The live profile, or null. A Ref, so that it reads null once the object is gone.
  static platform::Ref<InfoBox> instance;

  // The 32 achievements, eight kinds by four tiers, kind names in alphabetical order.
  static const std::vector<Achievement>& Achievements();
  // The row named `name`, or null.
  static const Achievement* FindAchievement(const std::string& name);
  // The ten encyclopedia texts, in list order.
  static const std::vector<std::string>& AnimalTexts();
  // Coins a strength step costs, the strength it adds and the most strength there is.
  static constexpr int kStrengthPrice = 50;
  static constexpr float kStrengthStep = 1.0f;
  static constexpr float kMaxStrength = 10.0f;

  // Encyclopedia texts: empty until the object wakes, then the ten texts.
  std::vector<std::string> AnimalsInfo;
  // Encyclopedia pictures, same index as AnimalsInfo.
  std::vector<platform::Sprite*> AnimalImage;
  platform::Ref<platform::Slider> SensitivityBar;
  platform::Ref<platform::Toggle> MusicToggle;
  platform::Ref<platform::Toggle> SoundToggle;
  platform::Ref<platform::Image> StrengthBar;  // fill = strength / 10
  platform::Ref<platform::Text> CoinText;
  // The caption of the buy-strength button; hidden for good once strength is at its maximum.
  platform::Ref<platform::Text> AddStrengthText;
  // The active scene as PlayerSelection last saw it (the engine names scenes by their name).
  std::string m_Scene;
  std::string sceneName;
  // Where the player is told things; without one, the first dialog of the scene.
  platform::Ref<platform::PopUpDialog> dialog;
  // The more-games list: a short key per other game of the maker and its store page, same
  // index. Configuration; the defaults are placeholders until the store listings exist.
  std::vector<std::string> moreGamesKeys;
  std::vector<std::string> moreGamesPages;

  InfoBox();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Shows or hides the window; showing it opens the settings panel.
  void EnablePanel(bool status);
  // Shows the panel named `ButtonName` (and only it) and refreshes it.
  void InfoButtons(std::string ButtonName);
  // The settings panel's controls: "Sensitivity", "Music", "Sound", "AddPower".
  void ButtonMethods(std::string MethodName);
  // Shows encyclopedia entry `indexing` (0 to 9).
  void ShowAnimalsDetail(int indexing);
  // Chooses the player animal; refused outside the main menu's scene.
  void PlayerSelection(int Player);
  // Opens the store page of the other game keyed `Name`.
  void OurMoreGames(std::string Name);
  // Pays the achievement whose row is named `Name`, once its lock cover is gone.
  void ClaimReward(std::string Name);

  // Fills AnimalsInfo with the ten texts.
  void AnimalDetail();
  // The first-run defaults: written once per installation, then saved.
  static void UserData();
  // Refreshes every achievement row from the counters and claim flags.
  void UpdateAchievement();

 private:
  static const bool kRegistered;
  void RunUserData() { UserData(); }
  // `instance` as a field: the live profile's object path, or null; content cannot set it.
  std::string InstanceField() const;
  void SetInstanceField(std::string) {}
  // The panel container (child 0 / 0 / 1), or null with an error naming what is missing.
  platform::GameObject* Container() const;
  // The achievement rows' parent, or null with an error.
  platform::GameObject* RowList() const;
  platform::PopUpDialog* Dialog() const;
  void Tell(const std::string& heading, const std::string& message) const;
  // The rows of ButtonMethods.
  void SaveSensitivity();
  void SwitchMusic();
  void SwitchSound();
  void AddPower();
};

}  // namespace morvak
