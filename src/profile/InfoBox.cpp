// The profile: its single instance, the first-run defaults, the panels, the strength shop,
// the achievements and their rewards, the encyclopedia, the player choice and the more-games
// list.
#include "profile/InfoBox.h"

#include <algorithm>
#include <limits>

#include "audio/Click.h"
#include "audio/MusicScript.h"
#include "audio/SoundScript.h"
#include "core/ButtonDispatch.h"
#include "core/Names.h"
#include "core/PrefKeys.h"
#include "core/SoleInstance.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PopUpDialog.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace morvak {

using platform::Debug;
using platform::GameObject;
using platform::PlayerPrefs;

// Awake hands this to KeepFirstInstance, and OnDestroy empties it only when the destroyed object
// is the one it refers to.
platform::Ref<InfoBox> InfoBox::instance;

namespace {

// The panel and child names the profile looks up.
constexpr const char* kSettingPanel = "Setting";
// These names must equal the scene objects' names exactly, since ChildNamed compares them as they
// stand.
constexpr const char* kAchievementsPanel = "Achievements";
constexpr const char* kValueChild = "Value";
constexpr const char* kButtonChild = "Button";
constexpr int kLockCoverIndex = 1;  // the lock cover is the button's second child

// The tiers of every kind and whether a kind is one of the four large ones (which pay
// twice the tier).
constexpr int kTiers[] = {1, 5, 10, 50};
// Taking a string_view makes == compare the text of the names; two plain char pointers would
// compare addresses.
bool IsLargeKind(std::string_view kind) {
  return kind == kinds::kCrocodile || kind == kinds::kElephant || kind == kinds::kLioness ||
         kind == kinds::kRhino;
}

// The child `index` of `go`, or null with an error that names the path and what it is for.
GameObject* ChildAt(GameObject* go, int index, const char* what) {
  // A null parent passes through silently, so calls can be nested and only the first missing link
  // is reported. Only the upper bound is checked below: callers must pass an index of 0 or more.
  if (!go) return nullptr;
  if (index >= go->transform()->childCount()) {
    Debug::LogError("InfoBox: " + go->Path() + " has no child " + std::to_string(index) + " (" +
                    what + ")");
    return nullptr;
  }
  return go->transform()->GetChild(index)->gameObject();
}

// Searches direct children only and returns the first with that name. Unlike ChildAt it logs
// nothing when there is none; reporting is left to the caller.
GameObject* ChildNamed(GameObject* go, const std::string& name) {
  if (!go) return nullptr;
  for (platform::Transform* t : go->transform()->children())
    if (t->gameObject()->name == name) return t->gameObject();
  return nullptr;
}

// Coins never wrap around: a balance at the top of the range stays there.
int AddCoins(int coins, int reward) {
  // The sum is formed in long long, where two ints cannot overflow, and then clamped: 2147483600 +
  // 100 gives 2147483700, which is above the int limit, so 2147483647 is returned.
  const long long sum = static_cast<long long>(coins) + reward;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

// The other games of the maker: placeholders until their store listings exist.
const char* const kMoreGames[][2] = {
    {"wolf", "market://details?id=com.morvak.wolf"},
    {"tiger", "market://details?id=com.morvak.tiger"},
    {"bear", "market://details?id=com.morvak.bear"},
    {"eagle", "market://details?id=com.morvak.eagle"},
    {"shark", "market://details?id=com.morvak.shark"},
    {"horse", "market://details?id=com.morvak.horse"},
    {"dino", "market://details?id=com.morvak.dino"},
    {"fox", "market://details?id=com.morvak.fox"},
};

}  // namespace

// Builds the table once, on the first call, with each kind's four tiers in a row. A large kind's
// tier 10 pays 20 coins, another kind's pays 10. The row's name is its claim key, which serves
// both as the name of the scene's row object and as the preference that records the claim.
const std::vector<Achievement>& InfoBox::Achievements() {
  static const std::vector<Achievement> table = [] {
    std::vector<Achievement> rows;
    for (const char* kind : kinds::kCounted)
      for (int tier : kTiers)
        rows.push_back(
            {keys::ClaimKey(kind, tier), kind, tier, IsLargeKind(kind) ? 2 * tier : tier});
    return rows;
  }();
  return table;
}

// Returns a pointer into the static table, which does not change after it is built, so the pointer
// stays valid. Null means the name is not a claim key of the table.
const Achievement* InfoBox::FindAchievement(const std::string& name) {
  for (const Achievement& a : Achievements())
    if (a.name == name) return &a;
  return nullptr;
}

// The order matters: ShowAnimalsDetail uses one index for the text and for the picture in
// AnimalImage. The lion is 0 and the deer 9, so a text inserted in the middle shifts every later
// one against its picture.
const std::vector<std::string>& InfoBox::AnimalTexts() {
  // Life spans use an en dash between blanks, speeds a hyphen.
  static const std::vector<std::string> texts = {
      "The lion is a species in the family Felidae\nLifespan: 10 \u2013 14 years\nSpeed: 80 km/h",
      "A lioness is a female lion.\nLifespan: 10 \u2013 14 years\nSpeed: 80 km/h",
      "Crocodiles are large semiaquatic reptiles\nLifespan: 70 \u2013 100 years\nSpeed: 24 - 32 "
      "km/h",
      "Rabbits are small mammals in the family Leporidae of the order Lagomorpha.\nLifespan: 1 "
      "\u2013 2 years (In the wild)\nSpeed: 60 km/h",
      "Zebra are generally social animals that live in small harems to large herds.\nLifespan: "
      "30 \u2013 40 years\nSpeed: 65 km/h",
      "Elephants are mammals of the family Elephantidae and the largest existing land "
      "animals.\nLifespan: 60 \u2013 70 years\nSpeed: 25 - 40 km/h",
      "One of any five extant species of odd-toed ungulates in the family "
      "Rhinocerotidae\nLifespan: 35 \u2013 50 years\nSpeed: 50 - 55 km/h",
      "Lion cubs are born with tawny black spots which eventually disappears as they grow older.",
      "The Alpine ibex, is a species of wild goat that lives in the mountains of the European "
      "Alps.\nLifespan: 17 years",
      "Deer are the hoofed ruminant mammals forming the family Cervidae.\nLifespan: 10 \u2013 25 "
      "years\nSpeed: 50 - 60 km/h",
  };
  return texts;
}

// The key and the page of a game are added together because OurMoreGames pairs the two lists by
// position.
InfoBox::InfoBox() {
  for (const auto& game : kMoreGames) {
    moreGamesKeys.emplace_back(game[0]);
    moreGamesPages.emplace_back(game[1]);
  }
}

// ---- life of the profile ----

void InfoBox::Awake() {
  AnimalDetail();
  // The defaults have to be written in Awake, since Start already reads the sensitivity from them.
  // This runs before KeepFirstInstance and so on a second profile object too, where the marker key
  // makes it return at once.
  UserData();
  KeepFirstInstance(*this, instance);
}

void InfoBox::Start() {
  // Keeps the profile alive across scene loads, so it is at hand in the levels as well as in the
  // menu.
  world()->DontDestroyOnLoad(gameObject());
  if (SensitivityBar) SensitivityBar->SetValue(PlayerPrefs::GetFloat(keys::kSensitivity));
}

void InfoBox::OnDestroy() {
  // A surplus copy being destroyed must not clear the reference to the instance that was kept.
  if (instance.get() == this) instance = nullptr;
}

void InfoBox::AnimalDetail() {
  const auto& texts = AnimalTexts();
  // Appends to the list and does not replace it: a second call would double the entries, and
  // entries already there come first and shift the indices.
  AnimalsInfo.insert(AnimalsInfo.end(), texts.begin(), texts.end());
}

void InfoBox::UserData() {
  // The presence of the key, not its value, marks a profile that has been set up, so existing
  // progress is not reset. A default added below later will not reach players who already have the
  // key.
  if (PlayerPrefs::HasKey(keys::kGameSetting)) return;
  PlayerPrefs::SetInt(keys::kGameSetting, keys::kGameSettingValue);
  PlayerPrefs::SetFloat(keys::kSensitivity, 30.0f);
  PlayerPrefs::SetFloat(keys::kPlayerPower, 2.0f);
  // Task keys are numbered from 1 to 15, not from 0.
  for (int n = 1; n <= 15; ++n)
    PlayerPrefs::SetInt(keys::TaskKey(n), 0);
  PlayerPrefs::SetInt(keys::kCurrentPlayer, 0);
  // The counters, then the claim flags of the tiers 1, 10 and 50 (the tier-5 flags stay
  // absent, which reads the same).
  for (const char* kind : kinds::kCounted)
    PlayerPrefs::SetInt(kind, 0);
  // A claim flag of 0 means not yet claimed; ClaimReward sets it to 1.
  for (int tier : {1, 10, 50})
    for (const char* kind : kinds::kCounted)
      PlayerPrefs::SetInt(keys::ClaimKey(kind, tier), 0);
  PlayerPrefs::Save();
}

// ---- the window and its panels ----

GameObject* InfoBox::Container() const {
  // The path is by position: child 0 of this object, child 0 of that, then child 1. Reordering
  // these objects in the scene breaks the lookup even if their names stay.
  GameObject* window = ChildAt(gameObject(), 0, "the profile window");
  return ChildAt(ChildAt(window, 0, "the window's frame"), 1, "the panel container");
}

platform::PopUpDialog* InfoBox::Dialog() const {
  // A dialog set in the field wins. Otherwise one is searched for on each call, and the result is
  // not kept.
  if (dialog) return dialog.get();
  return platform::PopUpDialog::Find();
}

void InfoBox::Tell(const std::string& heading, const std::string& message) const {
  platform::PopUpDialog* d = Dialog();
  if (!d) {
    // Without a dialog the whole message goes to the log, so its text is not lost.
    Debug::LogError("InfoBox: no pop-up dialog to show \"" + heading + "\": " + message);
    return;
  }
  d->Show(heading, message);
}

void InfoBox::EnablePanel(bool status) {
  GameObject* window = ChildAt(gameObject(), 0, "the profile window");
  if (!window) return;
  window->SetActive(status);
  // Asks whether the window is really visible, not what was requested: closing it, or opening it
  // under an inactive parent, skips the panel refresh and its click. Opening starts at the
  // settings.
  if (window->activeInHierarchy()) InfoButtons(kSettingPanel);
}

void InfoBox::InfoButtons(std::string ButtonName) {
  GameObject* container = Container();
  if (!container) return;
  // All panels are hidden first so that at most one shows. An unknown name therefore leaves the
  // container empty and logs an error.
  for (platform::Transform* t : container->transform()->children())
    t->gameObject()->SetActive(false);
  Debug::Log(ButtonName);
  GameObject* panel = ChildNamed(container, ButtonName);
  if (!panel) {
    Debug::LogError("InfoBox: the panel container " + container->Path() + " has no panel \"" +
                    ButtonName + "\"");
    return;
  }
  panel->SetActive(true);
  // The counters may have moved since the panel was last shown, so its rows are brought up to date
  // on opening.
  if (ButtonName == kAchievementsPanel) UpdateAchievement();
  if (ButtonName == kSettingPanel) {
    // Bar, coins and the add text are read back from the preferences each time the panel is shown;
    // AddPower relies on this to refresh them after a purchase.
    const float power = PlayerPrefs::GetFloat(keys::kPlayerPower);
    if (StrengthBar) StrengthBar->SetFillAmount(power / kMaxStrength);
    if (CoinText) CoinText->text = std::to_string(PlayerPrefs::GetInt(keys::kCoins));
    if (power >= kMaxStrength && AddStrengthText) AddStrengthText->gameObject()->SetActive(false);
  }
  Click();
}

// ---- the settings panel ----

void InfoBox::ButtonMethods(std::string MethodName) {
  // Maps the name a button sends to the method it runs. A new settings button needs a row here,
  // and its method must take no arguments and return nothing.
  static constexpr ButtonAction<InfoBox> kButtons[] = {
      {"Sensitivity", &InfoBox::SaveSensitivity},
      {"Music", &InfoBox::SwitchMusic},
      {"Sound", &InfoBox::SwitchSound},
      {"AddPower", &InfoBox::AddPower},
  };
  DispatchButton(*this, kButtons, MethodName);
}

void InfoBox::SaveSensitivity() {
  // Returning the call's void result logs the fault and leaves in one statement; the same form is
  // used in the two switches below.
  if (!SensitivityBar) return Debug::LogError("InfoBox.SensitivityBar is not set");
  PlayerPrefs::SetFloat(keys::kSensitivity, SensitivityBar->value());
  PlayerPrefs::Save();
}

void InfoBox::SwitchMusic() {
  if (!MusicToggle) return Debug::LogError("InfoBox.MusicToggle is not set");
  if (!MusicScript::instance) return Debug::LogError("MusicScript.instance is not set");
  // The toggle's present state is passed on, not a flip of a stored flag, so calling this twice
  // without touching the toggle sends the same value.
  MusicScript::instance->MusicControl(MusicToggle->isOn());
}

void InfoBox::SwitchSound() {
  if (!SoundToggle) return Debug::LogError("InfoBox.SoundToggle is not set");
  if (!SoundScript::instance) return Debug::LogError("SoundScript.instance is not set");
  SoundScript::instance->SoundControl(SoundToggle->isOn());
}

void InfoBox::AddPower() {
  const int coins = PlayerPrefs::GetInt(keys::kCoins);
  if (coins < kStrengthPrice) {
    Tell("Insufficient Coins", "Please buy some coins to get more power.");
    return;
  }
  const float power = PlayerPrefs::GetFloat(keys::kPlayerPower);
  // Full strength is tested before anything is written, so no coins are taken for a step that
  // cannot be added.
  if (power >= kMaxStrength) return;
  // The check at the top ensures the balance covers the price here. Coins and power are both
  // written before the one Save, so the payment and its gain are stored together.
  PlayerPrefs::SetInt(keys::kCoins, coins - kStrengthPrice);
  PlayerPrefs::SetFloat(keys::kPlayerPower, power + kStrengthStep);
  PlayerPrefs::Save();
  // Showing the settings panel again redraws the bar and the coins from the values just written,
  // so it must come after them.
  InfoButtons(kSettingPanel);
  Tell("Congratulations", "Player Strength Increased");
}

// ---- achievements ----

GameObject* InfoBox::RowList() const {
  GameObject* panel = ChildNamed(Container(), kAchievementsPanel);
  if (!panel) {
    Debug::LogError("InfoBox: the panel container has no \"Achievements\" panel");
    return nullptr;
  }
  // The rows are the children of the panel's first child; each is found by its object name, the
  // claim key.
  return ChildAt(panel, 0, "the achievement rows");
}

void InfoBox::UpdateAchievement() {
  GameObject* rows = RowList();
  if (!rows) return;
  for (int n = 0; n < rows->transform()->childCount(); ++n) {
    GameObject* row = rows->transform()->GetChild(n)->gameObject();
    // The row's object name is the only link between scene and table: renaming a row detaches it
    // from its achievement.
    const Achievement* a = FindAchievement(row->name);
    if (!a) continue;  // a row of the scene's own; its texts stay
    const int count = PlayerPrefs::GetInt(a->counter);
    GameObject* value = ChildNamed(row, kValueChild);
    GameObject* buttonObject = ChildNamed(row, kButtonChild);
    auto* label = value ? value->GetComponent<platform::Text>() : nullptr;
    auto* button = buttonObject ? buttonObject->GetComponent<platform::Button>() : nullptr;
    if (!label || !button) {
      Debug::LogError("InfoBox: achievement row " + row->Path() +
                      " needs a \"Value\" label and a \"Button\" button");
      continue;
    }
    // The count is not capped at the goal, so 7 animals at tier 5 read "7/5". With a count of 12
    // the tiers 1, 5 and 10 go on to be opened below, while tier 50 shows "12/50" and stays
    // locked.
    label->text = std::to_string(count) + "/" + std::to_string(a->threshold);
    if (count < a->threshold) continue;  // still locked: the lock cover stays as it is
    GameObject* cover = ChildAt(buttonObject, kLockCoverIndex, "the lock cover");
    if (!cover) continue;
    // Hiding the cover is more than looks: ClaimReward pays nothing while it is active.
    cover->SetActive(false);
    // The button can be pressed only while the claim flag is 0. A flag that was never written, as
    // for tier 5, counts as unclaimed.
    button->interactable = PlayerPrefs::GetInt(a->name) == 0;
  }
}

void InfoBox::ClaimReward(std::string Name) {
  GameObject* rows = RowList();
  // A missing row list passes through both lookups as null and ends in the one check on the button
  // object.
  GameObject* row = ChildNamed(rows, Name);
  GameObject* buttonObject = ChildNamed(row, kButtonChild);
  if (!buttonObject) {
    Debug::LogError("InfoBox.ClaimReward: no achievement row \"" + Name + "\" with a \"Button\"");
    return;
  }
  GameObject* cover = ChildAt(buttonObject, kLockCoverIndex, "the lock cover");
  // The lock cover is both the look and the guard: nothing is paid while it shows.
  if (!cover || cover->activeSelf()) return;
  const Achievement* a = FindAchievement(Name);
  // A row the table does not know pays 0, but is still marked as claimed under its own name.
  const int reward = a ? a->reward : 0;
  // A large kind's tier 50 adds 100 coins here, held at the int limit by AddCoins.
  if (a) PlayerPrefs::SetInt(keys::kCoins, AddCoins(PlayerPrefs::GetInt(keys::kCoins), reward));
  // The flag is what keeps the button off when UpdateAchievement next fills the panel. It is saved
  // together with the coins.
  PlayerPrefs::SetInt(Name, 1);
  PlayerPrefs::Save();
  Tell("Congratulations", "You have claimed " + std::to_string(reward) + " in your account.");
  // The rows are not refreshed after a claim, so the button is switched off here directly.
  if (auto* button = buttonObject->GetComponent<platform::Button>()) button->interactable = false;
}

// ---- encyclopedia, player choice, more games ----

void InfoBox::ShowAnimalsDetail(int indexing) {
  // Negative values are refused first, which makes the casts to size_t further down valid.
  if (indexing < 0 || indexing >= static_cast<int>(AnimalsInfo.size())) {
    Debug::LogError("InfoBox.ShowAnimalsDetail: no encyclopedia entry " + std::to_string(indexing) +
                    " (0 to " + std::to_string(static_cast<int>(AnimalsInfo.size()) - 1) + ")");
    return;
  }
  // The encyclopedia is reached by position, as child 1 of the container, whereas InfoButtons
  // finds panels by name. Both its place and the order of picture and description must be kept.
  GameObject* detail = ChildAt(ChildAt(Container(), 1, "the encyclopedia"), 0, "its detail view");
  GameObject* picture = ChildAt(detail, 0, "the picture");
  GameObject* description = ChildAt(detail, 1, "the description");
  auto* image = picture ? picture->GetComponent<platform::Image>() : nullptr;
  auto* text = description ? description->GetComponent<platform::Text>() : nullptr;
  if (!image || !text) {
    Debug::LogError(
        "InfoBox: the encyclopedia's detail view needs an Image (child 0) and a Text "
        "(child 1)");
    return;
  }
  text->text = AnimalsInfo[static_cast<size_t>(indexing)];
  // The text is already set at this point, so an entry without a picture still shows its
  // description, next to whatever picture was there before.
  if (indexing >= static_cast<int>(AnimalImage.size())) {
    Debug::LogError("InfoBox.AnimalImage has no picture " + std::to_string(indexing));
    return;
  }
  image->sprite = AnimalImage[static_cast<size_t>(indexing)];
}

void InfoBox::PlayerSelection(int Player) {
  m_Scene = world()->activeScene();
  sceneName = m_Scene;
  // Outside the menu scene the stored choice stays as it is and the dialog tells the player why.
  if (sceneName != scenes::kMenu) {
    Tell("Request Denied", "Sorry! you can't change player during hunting.");
    return;
  }
  PlayerPrefs::SetInt(keys::kCurrentPlayer, Player);
  PlayerPrefs::Save();
}

void InfoBox::OurMoreGames(std::string Name) {
  // Both lists are registered fields and may differ in length. Searching only up to the shorter
  // one keeps the page index valid: with 8 keys and 6 pages, the last two keys are not found.
  const size_t n = std::min(moreGamesKeys.size(), moreGamesPages.size());
  for (size_t k = 0; k < n; ++k)
    if (moreGamesKeys[k] == Name) {
      // The first matching key wins; a name that matches none does nothing and logs nothing.
      platform::Application::OpenURL(moreGamesPages[k]);
      return;
    }
}

// ---- registration ----

std::string InfoBox::InstanceField() const {
  // The text form of the registered "instance" property: the object's path, or "null" when there
  // is no profile.
  return instance ? platform::FormatObjectPath(instance->gameObject()) : std::string("null");
}

// As a static member of the class, its initialiser may name private members in the list below.
const bool InfoBox::kRegistered =
    platform::RegisterClass<InfoBox>("InfoBox", [](platform::ClassBuilder<InfoBox>& c) {
      // The registered name "UserData" leads to RunUserData, not to UserData itself.
      c.Base<platform::Behaviour>()
          .Property("instance", &InfoBox::InstanceField, &InfoBox::SetInstanceField)
          .Field("AnimalsInfo", &InfoBox::AnimalsInfo)
          .Field("AnimalImage", &InfoBox::AnimalImage)
          .Field("SensitivityBar", &InfoBox::SensitivityBar)
          .Field("MusicToggle", &InfoBox::MusicToggle)
          .Field("SoundToggle", &InfoBox::SoundToggle)
          .Field("StrengthBar", &InfoBox::StrengthBar)
          .Field("CoinText", &InfoBox::CoinText)
          .Field("AddStrengthText", &InfoBox::AddStrengthText)
          .Field("m_Scene", &InfoBox::m_Scene)
          .Field("sceneName", &InfoBox::sceneName)
          .Field("dialog", &InfoBox::dialog)
          .Field("moreGamesKeys", &InfoBox::moreGamesKeys)
          .Field("moreGamesPages", &InfoBox::moreGamesPages)
          .Method("EnablePanel", &InfoBox::EnablePanel)
          .Method("InfoButtons", &InfoBox::InfoButtons)
          .Method("ButtonMethods", &InfoBox::ButtonMethods)
          .Method("ShowAnimalsDetail", &InfoBox::ShowAnimalsDetail)
          .Method("PlayerSelection", &InfoBox::PlayerSelection)
          .Method("OurMoreGames", &InfoBox::OurMoreGames)
          .Method("ClaimReward", &InfoBox::ClaimReward)
          .Method("AnimalDetail", &InfoBox::AnimalDetail)
          .Method("UserData", &InfoBox::RunUserData)
          .Method("UpdateAchievement", &InfoBox::UpdateAchievement);
    });

}  // namespace morvak
