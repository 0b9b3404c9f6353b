// The level manager: set-up, start sequence, per-frame step, the HUD's buttons and switches,
// the task slots and the end of a level.
#include "level/MorvakGameManager.h"

#include "audio/Click.h"
#include "audio/MusicScript.h"
#include "core/ButtonDispatch.h"
#include "core/Names.h"
#include "core/PrefKeys.h"
#include "level/LevelTasks.h"
#include "level/PlayerAnimal.h"
#include "level/PlayerFollower.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Text.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/TouchControl.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/PopUpDialog.h"
#include "platform/ui/SceneFader.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITween.h"

namespace morvak {

using platform::Debug;
using platform::GameObject;
using platform::PlayerPrefs;

namespace {

constexpr float kPausedTimeScale = 0.001f;  // not 0, so that the game creeps on
constexpr float kFadeSpeed = 2;             // the scene fader's speed multiplier
constexpr const char* kJungleFog = "#5A8987";
constexpr int kLastUnlockLevel = 20;  // "Level" 0 .. 20 unlocks level buttons 1 .. 21
constexpr float kReloadDelay = 2;     // seconds of game time from a won step to the level end

// A missing reference or a bad index: one error line that names the manager's object and the
// field. The caller stops its step.
void Fault(const MorvakGameManager& m, const std::string& what) {
  Debug::LogError(m.gameObject()->Path() + "#MorvakGameManager: " + what);
}

// Looks the reference up and logs a missing one under its field name, then hands null on. It does
// not stop anything itself, so each caller has to test the result and return before using it.
template <class T>
T* Need(const MorvakGameManager& m, const platform::Ref<T>& ref, const char* field) {
  T* p = ref.get();
  if (!p) Fault(m, std::string(field) + " is not set");
  return p;
}

// The audio source of the run's background-music player, or null (and the fault logged).
platform::AudioSource* BackgroundMusic(const MorvakGameManager& m) {
  MusicScript* music = MusicScript::instance.get();
  if (!music) {
    Fault(m, "MusicScript.instance is not set: no background music player");
    return nullptr;
  }
  return music->source();
}

// Bounds-checked access for lists of plain pointers, such as TargetSprite. The negative test comes
// before the cast because -1 cast to size_t would be a huge number, not a small one. An entry that
// is in range but null is logged too, and comes back as null like a bad index.
template <class T>
T* NeedAt(const MorvakGameManager& m, const std::vector<T*>& list, int index, const char* field) {
  const std::string at = std::string(field) + "[" + std::to_string(index) + "]";
  if (index < 0 || static_cast<size_t>(index) >= list.size()) {
    Fault(m, at + " is out of range (the list has " + std::to_string(list.size()) + " entries)");
    return nullptr;
  }
  if (!list[static_cast<size_t>(index)]) Fault(m, at + " is not set");
  return list[static_cast<size_t>(index)];
}

// The same check for lists of Ref, such as Players, LevelsContent and TargetImages; the compiler
// picks the overload from the list's element type. Keep the two in step, so that a bad index is
// reported in the same words for both kinds of list.
template <class T>
T* NeedAt(const MorvakGameManager& m, const std::vector<platform::Ref<T>>& list, int index,
          const char* field) {
  const std::string at = std::string(field) + "[" + std::to_string(index) + "]";
  if (index < 0 || static_cast<size_t>(index) >= list.size()) {
    Fault(m, at + " is out of range (the list has " + std::to_string(list.size()) + " entries)");
    return nullptr;
  }
  T* p = list[static_cast<size_t>(index)].get();
  if (!p) Fault(m, at + " is not set");
  return p;
}

// A component the step needs on a referenced object.
template <class T>
T* NeedComponent(const MorvakGameManager& m, GameObject* on, const char* field, const char* type) {
  // The object is dereferenced at once, so it must have been checked with Need or NeedAt first.
  T* c = on->GetComponent<T>();
  if (!c) Fault(m, std::string(field) + " (" + on->Path() + ") has no " + type);
  return c;
}

// The advertising manager is reached by message, through its object's name, so that the
// level does not depend on the class. When no such object exists (a scene started on its
// own, tests) the request has no receiver and nothing else changes.
void SendToAds(const MorvakGameManager& m, const char* method) {
  if (GameObject* ads = m.world()->Find(objects::kAdsInappManager)) ads->SendMessage(method);
}

// This only requests the change of scene: control comes back to the caller, and ReLoadScene still
// saves preferences and writes the unlock after calling it.
void Fade(const char* scene) {
  platform::SceneFader::FadeTo(scene, platform::Color::black(), kFadeSpeed);
}

}  // namespace

// ---- set-up and start ----

void MorvakGameManager::Awake() {
  StartingSetup();
  Debug::Log("This is Level:" + std::to_string(PlayerPrefs::GetInt(keys::kLevel)));
}

// Each reference is checked just before its use, and the first missing one ends the set-up with
// the earlier steps already done. The order therefore decides what still works: the animal comes
// first, then the camera that follows it, the icon, the minimap and last the punch power.
void MorvakGameManager::StartingSetup() {
  int index = PlayerPrefs::GetInt(keys::kCurrentPlayer);
  // The saved number is tested before it is used, since it comes from preferences and may not fit
  // this scene's list. The fallback changes only the local index, not the saved value, and the
  // same index later picks the HUD icon, so animal and icon agree. With an empty Players list
  // index 0 is bad as well; NeedAt then logs a second error and the set-up stops.
  if (index < 0 || static_cast<size_t>(index) >= Players.size()) {
    Fault(*this, "\"CurrentPlayer\" " + std::to_string(index) + " is not an index of Players (" +
                     std::to_string(Players.size()) + " animals); using the first animal");
    index = 0;
  }
  GameObject* player = NeedAt(*this, Players, index, "Players");
  if (!player) return;
  CurrentPlayer = player;
  player->SetActive(true);

  GameObject* cam = Need(*this, PlayerCam, "PlayerCam");
  if (!cam) return;
  cam->SetActive(true);
  // A free-look rig follows the chosen animal (a plain camera is placed by the scene).
  if (auto* rig = cam->GetComponent<PlayerFollower>()) rig->SetTarget(player->transform());

  GameObject* icons = Need(*this, PlayerIcon, "PlayerIcon");
  if (!icons) return;
  // Only the upper end needs a test, as the index was brought to 0 or more above. PlayerIcon must
  // have at least as many children as the chosen index plus one: animal 2 needs three children.
  if (index >= icons->transform()->childCount()) {
    Fault(*this, "PlayerIcon has no child " + std::to_string(index));
    return;
  }
  icons->transform()->GetChild(index)->gameObject()->SetActive(true);

  GameObject* mapObject = Need(*this, MiniMap, "MiniMap");
  if (!mapObject) return;
  auto* map = NeedComponent<platform::Minimap>(*this, mapObject, "MiniMap", "Minimap");
  if (!map) return;
  map->SetTarget(player);

  // Read last, so a set-up that stopped at an earlier reference leaves the power at its
  // construction value of 0.
  PlayerPunchPower = PlayerPrefs::GetFloat(keys::kPlayerPower);
}

// Runs the steps in a fixed order, and a step that returns false ends the sequence there. The
// level record, the switches and the banner request come after the three building steps, so they
// happen only when environment, tasks and music all went through.
void MorvakGameManager::Start() {
  // The colour has to be parsed before BuildEnvironment, which copies newCol into the fog settings
  // for the jungle.
  platform::ParseHexColour(kJungleFog, newCol);
  const std::string mode = PlayerPrefs::GetString(keys::kMode);
  Debug::Log("this is mode:" + mode);

  if (!BuildEnvironment(mode)) return;
  if (!StartTasksOrFreeRoam(mode)) return;
  if (!StartMusic(mode)) return;

  PlayerPrefs::SetString(keys::kWinner, "");
  // The level end compares "Level" with this copy to tell a win from a loss.
  PlayerPrefs::SetInt(keys::kCurrentLevel, PlayerPrefs::GetInt(keys::kLevel));
  PlayerPrefs::Save();

  if (!ShowSwitches()) return;
  SendToAds(*this, "hideBannerAd");
}

// In a known mode both environment objects are needed, since one is switched on and the other off:
// "Jungle" turns snow off and jungle on, "Snow" the reverse. An unknown mode touches neither and
// still returns true, so the start sequence goes on.
bool MorvakGameManager::BuildEnvironment(const std::string& mode) {
  const bool jungle = mode == modes::kJungle;
  if (!jungle && mode != modes::kSnow) return true;  // no environment at all
  GameObject* snow = Need(*this, SnowEnvironment, "SnowEnvironment");
  if (!snow) return false;
  snow->SetActive(!jungle);
  GameObject* jungleEnv = Need(*this, JungleEnvironment, "JungleEnvironment");
  if (!jungleEnv) return false;
  jungleEnv->SetActive(jungle);
  if (jungle) {
    // The snow scene's own sky and fog stay as the scene file has them.
    auto& look = world()->GetService<platform::RenderSettings>();
    look.skybox = JungleSkybox;
    look.fog = true;
    look.fogColour = newCol;
  }
  return true;
}

// FreeMode 0 assigns tasks and shows the objective, and 1 starts free roam; another value does
// neither and still counts as success. In task play every mode except "Snow" takes its layout from
// the jungle table, so an unknown mode name lands there too.
bool MorvakGameManager::StartTasksOrFreeRoam(const std::string& mode) {
  const int freeMode = PlayerPrefs::GetInt(keys::kFreeMode);
  if (freeMode == 0) {
    const bool assigned =
        mode == modes::kSnow
            ? AssignLevel(SnowLevelLayout(PlayerPrefs::GetInt(keys::kLevel)), true)
            : AssignLevel(JungleLevelLayout(PlayerPrefs::GetInt(keys::kLevel)), false);
    if (!assigned) return false;
    GameObject* objective = Need(*this, ObjectivePanel, "ObjectivePanel");
    if (!objective) return false;
    objective->SetActive(true);
  } else if (freeMode == 1) {
    // Scheduled before the references below are checked, so the spawner runs even when a missing
    // panel then stops the start sequence. The method is named by a string, which has to change
    // together with the method's name.
    InvokeRepeating("GenerateAnimal", 2, 3);  // first after 2 s, then every 3 s of game time
    GameObject* animals = Need(*this, FreeModeAnimals, "FreeModeAnimals");
    if (!animals) return false;
    animals->SetActive(true);
    GameObject* button = Need(*this, MyTaskButton, "MyTaskButton");
    if (!button) return false;
    button->SetActive(false);
    GameObject* panel = Need(*this, MyTaskPanel, "MyTaskPanel");
    if (!panel) return false;
    panel->SetActive(false);
  }
  return true;
}

// A race level silences the background player whatever the music switch says, and starts
// RacingSound only when music is on. That is why RacingSound may be unset while music is off
// without an error. On other levels a switch that is off leaves the background player as it is.
// The Snow rules, for instance, name levels 4 and 14 as race levels, 14 only outside free roam.
bool MorvakGameManager::StartMusic(const std::string& mode) {
  if (mode != modes::kSnow && mode != modes::kJungle) return true;
  platform::AudioSource* background = BackgroundMusic(*this);
  if (!background) return false;
  const int level = PlayerPrefs::GetInt(keys::kLevel);
  if (IsRaceLevel(mode, level, PlayerPrefs::GetInt(keys::kFreeMode))) {
    background->Stop();
    if (keys::MusicIsOn()) {
      platform::AudioSource* race = Need(*this, RacingSound, "RacingSound");
      if (!race) return false;
      race->Play();
    }
  } else if (keys::MusicIsOn()) {
    background->Play();
  }
  return true;
}

bool MorvakGameManager::ShowSwitches() {
  GameObject* soundOff = Need(*this, SoundOffButton, "SoundOffButton");
  // The second lookup runs only when the first succeeded, so a missing pair logs one error, and
  // testing soundOn alone covers both pointers. The music pair below works the same way.
  GameObject* soundOn = soundOff ? Need(*this, SoundOnButton, "SoundOnButton") : nullptr;
  if (!soundOn) return false;
  // Exactly one object of each pair ends up visible, matching the saved state: with sound on,
  // SoundOnButton shows and SoundOffButton is hidden.
  soundOff->SetActive(!keys::SoundIsOn());
  soundOn->SetActive(keys::SoundIsOn());
  GameObject* musicOff = Need(*this, MusicOffButton, "MusicOffButton");
  GameObject* musicOn = musicOff ? Need(*this, MusicOnButton, "MusicOnButton") : nullptr;
  if (!musicOn) return false;
  musicOff->SetActive(!keys::MusicIsOn());
  musicOn->SetActive(keys::MusicIsOn());
  return true;
}

// ---- tasks ----

void MorvakGameManager::AssignTask() {
  // The result is dropped here: a missing reference is logged and leaves the assignment partly
  // done, but unlike the start sequence this call has nothing further to stop.
  AssignLevel(SnowLevelLayout(PlayerPrefs::GetInt(keys::kLevel)), true);
}

void MorvakGameManager::AssignTaskJungle() {
  AssignLevel(JungleLevelLayout(PlayerPrefs::GetInt(keys::kLevel)), false);
}

// Works in passes: content group, slot values, labels, icons. Values for all three slots are
// written before the first label is looked up, so a missing label or sprite returns false with the
// task rule already complete and only the HUD unfinished.
bool MorvakGameManager::AssignLevel(const LevelLayout* layout, bool logIt) {
  if (logIt) Debug::Log("ASSIGN TASK CHLRA HA");
  // A level outside the table keeps the construction values: no group, no task, every slot
  // met from the start.
  if (!layout) return true;

  GameObject* group = NeedAt(*this, LevelsContent, layout->group, "LevelsContent");
  if (!group) return false;
  group->SetActive(true);

  // Slots are numbered 1 to 3 while the layout array starts at 0, hence k - 1. Resetting the
  // progress to 0 makes an empty slot met at once (0 equals 0), whereas a slot with target 2 stays
  // open until two advances.
  for (int k = 1; k <= 3; ++k) {
    const TaskSlotRow& want = layout->slots[static_cast<size_t>(k - 1)];
    Slot slot = SlotAt(k);
    *slot.prey = want.prey;
    *slot.target = want.target;
    *slot.status = 0;
  }
  static constexpr const char* kLabelFields[] = {"TargetTaskText", "TargetTaskText2",
                                                 "TargetTaskText3"};
  for (int k = 1; k <= 3; ++k) {
    // Only the target labels are filled in here. The progress labels keep the text they have in
    // the scene until Advance first writes to them.
    platform::Text* label = Need(*this, *SlotAt(k).targetLabel, kLabelFields[k - 1]);
    if (!label) return false;
    label->text = TargetLabel(*layout, k - 1);
  }
  // Icons, slot by slot: a used slot's image gets its sprite (it is not enabled here, the
  // scene starts them enabled), an empty slot's image is disabled.
  for (int k = 1; k <= 3; ++k) {
    const TaskSlotRow& want = layout->slots[static_cast<size_t>(k - 1)];
    platform::Image* image = NeedAt(*this, TargetImages, k - 1, "TargetImages");
    if (!image) return false;
    if (want.used()) {
      platform::Sprite* sprite = NeedAt(*this, TargetSprite, want.icon, "TargetSprite");
      if (!sprite) return false;
      image->sprite = sprite;
    } else {
      image->SetEnabled(false);
    }
  }
  return true;
}

// Gathers the five separate fields of a slot so that the rest of the code can loop over k. The
// pointers lead to the manager's own members, so writing through a Slot changes the public fields
// that the player and prey also read. Any k other than 1 or 2 falls through to slot 3, so callers
// must stay within 1 to 3.
MorvakGameManager::Slot MorvakGameManager::SlotAt(int k) {
  switch (k) {
    case 1:
      return {&PreyName, &TargetTask, &TaskStatus, &TargetTaskText, &TaskStatusText};
    case 2:
      return {&PreyName2, &TargetTask2, &TaskStatus2, &TargetTaskText2, &TaskStatusText2};
    default:
      return {&PreyName3, &TargetTask3, &TaskStatus3, &TargetTaskText3, &TaskStatusText3};
  }
}

// Met means equal, not at least equal. Progress must therefore never be taken past its target: a
// status of 3 against a target of 2 would read as unmet. Advance keeps to this, and code that
// writes the fields directly has to do the same.
bool MorvakGameManager::SlotMet(int k) const {
  switch (k) {
    case 1:
      return TaskStatus == TargetTask;
    case 2:
      return TaskStatus2 == TargetTask2;
    default:
      return TaskStatus3 == TargetTask3;
  }
}

// The FreeMode test matters because free roam assigns no tasks: its slots normally stay at 0 of 0,
// which counts as met, and without the test a kill there would report a finished level.
bool MorvakGameManager::TasksComplete() const {
  return SlotMet(1) && SlotMet(2) && SlotMet(3) && PlayerPrefs::GetInt(keys::kFreeMode) == 0;
}

// Adds one step of progress and shows it. With target 2 the status goes 0, 1, 2, and a third call
// returns before changing anything. An empty slot returns at once for the same reason. The count
// is raised before the label is looked up, so a missing label costs only the display.
void MorvakGameManager::Advance(int k) {
  Slot slot = SlotAt(k);
  if (*slot.status == *slot.target) return;
  *slot.status += 1;
  static constexpr const char* kStatusFields[] = {"TaskStatusText", "TaskStatusText2",
                                                  "TaskStatusText3"};
  if (platform::Text* label = Need(*this, *slot.statusLabel, kStatusFields[k - 1]))
    label->text = std::to_string(*slot.status);
}

// The loop does not stop at the first match, so one kill advances two slots that ask for the same
// prey. The result describes the whole task state, not this kill: once all slots are met, a
// further kill of any sort returns true again, and WonStep's flag is what keeps that from counting
// twice.
bool MorvakGameManager::CountKill(const std::string& preyName) {
  for (int k = 1; k <= 3; ++k)
    if (*SlotAt(k).prey == preyName) Advance(k);
  return TasksComplete();
}

// With an empty slot 1 the meal changes nothing, because Advance finds 0 equal to 0, but the
// completion state is still returned.
bool MorvakGameManager::CountMeal() {
  Advance(1);
  return TasksComplete();
}

// The flag is raised before anything else, so whichever kill, meal, drop or finish comes second
// gets false and must not treat it as its own win. "DelayLoad" is called by name on the loader
// that was passed in, not on this manager, so the loader's class has to provide it.
bool MorvakGameManager::WonStep(PlayerAnimal* pc, platform::Behaviour& loader) {
  if (levelWon_) return false;
  levelWon_ = true;
  // Moving "Level" on is what marks the win. A scene started at level 4 has "CurrentLevel" 4;
  // after this step "Level" is 5, and ReLoadScene reads the difference as a victory.
  PlayerPrefs::SetInt(keys::kLevel, PlayerPrefs::GetInt(keys::kLevel) + 1);
  PlayerPrefs::Save();
  if (pc) pc->Won();
  loader.Invoke("DelayLoad", kReloadDelay);
  return true;
}

// ---- free roam ----

void MorvakGameManager::GenerateAnimal() {
  Debug::Log("Generation gap");
  // Counts list entries, not living animals: an entry whose animal is gone holds its place until
  // something removes it from the list. This method only adds. At six entries the timer keeps
  // firing and each call returns here.
  if (SpawnAnimals.size() >= kMaxSpawnAnimals) return;
  // An empty list has to be caught before the draw, since there would be no valid element to
  // index.
  if (EnemyName.empty()) {
    Fault(*this, "EnemyName is empty: no kind of animal to create");
    return;
  }
  // The upper bound of the integer Range is excluded, so the list size can be passed as it is:
  // three names give an index of 0, 1 or 2.
  const std::string& kind = EnemyName[static_cast<size_t>(
      platform::Random::Range(0, static_cast<int>(EnemyName.size())))];
  GameObject* points = Need(*this, pointContainer, "pointContainer");
  if (!points) return;
  const int pointCount = points->transform()->childCount();
  if (pointCount == 0) {
    Fault(*this, "pointContainer (" + points->Path() + ") has no way points");
    return;
  }
  const platform::Vector3 point =
      points->transform()->GetChild(platform::Random::Range(0, pointCount))->position();
  auto* original = platform::Resources::Load<platform::Template>(kind);
  if (!original) return;  // the resource cache has said which path is missing
  // The offset only ever adds to x and z, and the height stays that of the way point. A point at x
  // 10, z 20 with dx 4 and dz 0 puts the animal at x 14, z 20.
  const int dx = platform::Random::Range(0, 5);
  const int dz = platform::Random::Range(0, 5);
  GameObject* animal = platform::Instantiate(
      original, {point.x + static_cast<float>(dx), point.y, point.z + static_cast<float>(dz)},
      platform::Quaternion::identity());
  // A failed load or copy returns before the list is touched, so it uses up none of the six places
  // and the next call of the timer simply tries again with a new draw.
  if (!animal) return;  // its content is bad; the copy has said where
  animal->name = kind;
  animal->SetActive(true);
  SpawnAnimals.emplace_back(animal);
}

// ---- per frame ----

void MorvakGameManager::Update() {
  if (world()->activeScene() != scenes::kMorvakGame) return;
  // A missing reference here would repeat every frame; the first report is enough.
  auto need = [this](const ObjectRef& ref, const char* field) -> GameObject* {
    // One flag serves all faults of this step. After the first report, a different missing
    // reference stays silent as well, so fixing the logged field may bring the next one to light.
    GameObject* p = ref.get();
    if (!p && !frameFaultReported_) {
      Fault(*this, std::string(field) + " is not set");
      frameFaultReported_ = true;
    }
    return p;
  };
  GameObject* eat = need(EatButton, "EatButton");
  GameObject* meter = eat ? need(AnimalEatContainer, "AnimalEatContainer") : nullptr;
  if (!meter) return;
  // The eat button's visibility drives everything here, and it counts as hidden when a parent
  // object is off. While it shows, the step returns before reaching the joystick, which lets the
  // lock set by the eat action stand.
  if (eat->activeInHierarchy()) {
    meter->SetActive(true);
    return;
  }
  meter->SetActive(false);
  // Undoes the joystick lock that the eat action sets.
  GameObject* joy = need(joyControl, "joyControl");
  if (!joy) return;
  auto* stick = joy->GetComponent<platform::TouchControl>();
  if (!stick) {
    if (!frameFaultReported_) Fault(*this, "joyControl (" + joy->Path() + ") has no TouchControl");
    frameFaultReported_ = true;
    return;
  }
  // Repeated every frame while the eat button is hidden. Other code that disables this joystick
  // component at such a time will see it enabled again on the next frame.
  stick->SetEnabled(true);
}

// ---- HUD controls ----

void MorvakGameManager::RunningInput(bool input) {
  FastRunning = input;
}

void MorvakGameManager::RandomSound() {
  if (!keys::SoundIsOn()) return;
  auto* source = NeedComponent<platform::AudioSource>(*this, gameObject(), "the manager's object",
                                                      "AudioSource");
  if (!source) return;
  const int n = platform::Random::Range(1, 4);  // 1, 2 or 3
  source->clip =
      platform::Resources::Load<platform::AudioClip>(clips::kJungleStem + std::to_string(n));
  source->Play();
}

// Finds the handler by the name the scene's button sends. A handler that returns false had a
// missing reference, and then no click is played. A name with no row in the table runs nothing but
// still clicks.
void MorvakGameManager::ButtonMethods(std::string MethodName) {
  static constexpr ButtonAction<MorvakGameManager, bool> kButtons[] = {
      {"Pause", &MorvakGameManager::PauseButton}, {"Resume", &MorvakGameManager::ResumeButton},
      {"Menu", &MorvakGameManager::MenuButton},   {"Replay", &MorvakGameManager::ReplayButton},
      {"Ok", &MorvakGameManager::OkButton},
  };
  if (const auto* row = FindButton(kButtons, MethodName))
    if (!(this->*(row->action))()) return;
  Click();
}

// At a scale of 0.001 one second of game time takes 1000 real seconds, so delays counted in game
// time are as good as stopped: the two seconds before a level's end would last over half an hour.
bool MorvakGameManager::PauseButton() {
  platform::Time::SetTimeScale(kPausedTimeScale);
  GameObject* panel = Need(*this, PausePanel, "PausePanel");
  if (!panel) return false;
  panel->SetActive(true);
  SendToAds(*this, "ShowPlacementInterstitial");
  return true;
}

bool MorvakGameManager::ResumeButton() {
  // The scale must be restored before the Invoke, whose delay runs in game time. At the paused
  // scale the half second before the panel closes would take 500 real seconds.
  platform::Time::SetTimeScale(1);
  Invoke("DelayResume", 0.5f);
  return true;
}

// The time scale is a global setting that Start does not reset, so a paused game has to be put
// back to 1 before it leaves for another scene. ReplayButton does the same.
bool MorvakGameManager::MenuButton() {
  platform::Time::SetTimeScale(1);
  Fade(scenes::kGameMenuLoader);
  return true;
}

bool MorvakGameManager::ReplayButton() {
  platform::Time::SetTimeScale(1);
  Fade(scenes::kMorvakGameLoading);  // "Level" is unchanged, so the same level loads again
  return true;
}

// Both delays start together: the objective goes after 0.5 s and the task panel slides in at 3 s,
// 2.5 s later. No reference is checked here, so the click always follows; the delayed methods
// report what they miss.
bool MorvakGameManager::OkButton() {
  Invoke("DelayHideObjective", 0.5f);
  Invoke("DelayTaskPanel", 3);
  return true;
}

void MorvakGameManager::DelayResume() {
  if (GameObject* panel = Need(*this, PausePanel, "PausePanel")) panel->SetActive(false);
}

void MorvakGameManager::DelayHideObjective() {
  if (GameObject* panel = Need(*this, ObjectivePanel, "ObjectivePanel")) panel->SetActive(false);
}

void MorvakGameManager::DelayTaskPanel() {
  GameObject* panel = Need(*this, MyTaskPanel, "MyTaskPanel");
  if (!panel) return;
  auto* panelTween = NeedComponent<platform::UITween>(*this, panel, "MyTaskPanel", "UITween");
  if (!panelTween) return;
  // The panel's tween starts before the button is looked up, so a missing button or button tween
  // leaves the panel's animation running alone.
  panelTween->Play();
  GameObject* button = Need(*this, MyTaskButton, "MyTaskButton");
  if (!button) return;
  auto* buttonTween = NeedComponent<platform::UITween>(*this, button, "MyTaskButton", "UITween");
  if (!buttonTween) return;
  buttonTween->Play();
}

// The switches hold 0 for on and 1 for off. The handlers leave the four button objects alone:
// each switch button's own click shows its partner (a scene matter).
void MorvakGameManager::SoundOn() {
  PlayerPrefs::SetInt(keys::kSound, 0);
  PlayerPrefs::Save();
  Click();  // sound is on now, so this is always heard
}

// The only one of the four switches without a click.
void MorvakGameManager::SoundOff() {
  PlayerPrefs::SetInt(keys::kSound, 1);
  PlayerPrefs::Save();
}

void MorvakGameManager::MusicOn() {
  // The player is looked up before the preference is written. If it is missing, the saved switch
  // keeps its old value and still agrees with what is heard. MusicOff follows the same order.
  platform::AudioSource* source = BackgroundMusic(*this);
  if (!source) return;
  source->Play();
  PlayerPrefs::SetInt(keys::kMusic, 0);
  PlayerPrefs::Save();
  Click();
}

void MorvakGameManager::MusicOff() {
  platform::AudioSource* source = BackgroundMusic(*this);
  if (!source) return;
  source->Stop();
  PlayerPrefs::SetInt(keys::kMusic, 1);
  PlayerPrefs::Save();
  Click();
}

// ---- prey health, named targets, level end ----

void MorvakGameManager::UpdateEnemyHealth(float health, const std::string& enemyName,
                                          platform::Sprite* Icon) {
  // Finds the panel's parts by path on every call, so renaming a child in the scene breaks this
  // method. Each part is filled as it is found and a missing one ends the update there, leaving
  // the later parts with their old content.
  GameObject* panel = Need(*this, AnimalHealthContainer, "AnimalHealthContainer");
  if (!panel) return;
  // The panel's parts, found by name below it.
  auto part = [&](const char* path) -> GameObject* {
    platform::Transform* t = panel->transform()->Find(path);
    if (!t) Fault(*this, "AnimalHealthContainer (" + panel->Path() + ") has no child " + path);
    return t ? t->gameObject() : nullptr;
  };
  auto label = [&](const char* path) -> platform::Text* {
    GameObject* g = part(path);
    return g ? NeedComponent<platform::Text>(*this, g, path, "Text") : nullptr;
  };
  auto image = [&](const char* path) -> platform::Image* {
    GameObject* g = part(path);
    return g ? NeedComponent<platform::Image>(*this, g, path, "Image") : nullptr;
  };

  platform::Text* name = label(objects::kEnemyName);
  if (!name) return;
  name->text = enemyName;

  // Not a number counts as no health left.
  const float h = health > 0 ? health : 0;
  platform::Image* bar = image("BarBG/HealthBar");
  if (!bar) return;
  bar->SetFillAmount(h);
  platform::Text* text = label("BarBG/HealthBar/HealthText");
  if (!text) return;
  // The health is a fraction of the full value, so 0.75 is written as 75 in front of the fixed "/
  // 100". A value of -0.2 was raised to 0 above and shows as 0; nothing here limits values over 1.
  text->text = platform::FormatFloat(h * 100.0f) + "/ 100";

  platform::Image* picture = image(objects::kEnemyImage);
  if (!picture) return;
  picture->sprite = Icon;

  // Switched on last, so a panel that was hidden appears only once name, bar, text and picture are
  // all in place.
  panel->SetActive(true);
  Debug::Log("UpdateEnemyHealthHere");
}

// Reads TargetKilled but does not raise it, so the caller must have counted the kill first. Every
// entry is visited: the ones matching the dead animal's name get a new label, and all of them take
// part in the count of met targets.
void MorvakGameManager::UpdateTaskPanel(std::string DeadEnemyName) {
  int met = 0;
  for (size_t j = 0; j < TargetNames.size(); ++j) {
    // The three lists run in parallel, and this test keeps a shorter one from being read past its
    // end. It is made entry by entry, so rows before the gap have already been updated when the
    // method stops.
    if (j >= TargetCount.size() || j >= TargetKilled.size()) {
      Fault(*this, "TargetCount and TargetKilled must be as long as TargetNames (entry " +
                       std::to_string(j) + ")");
      return;
    }
    const int count = TargetCount[j];
    const int killed = TargetKilled[j];
    if (TargetNames[j] == DeadEnemyName) {
      GameObject* rows = Need(*this, TaskContainer, "TaskContainer");
      if (!rows) return;
      // Row j is child j + 1 of the container; its label is that row's child 1.
      platform::Transform* row = rows->transform()->childCount() > static_cast<int>(j + 1)
                                     ? rows->transform()->GetChild(static_cast<int>(j + 1))
                                     : nullptr;
      // The row is null when the container has too few children: target 2 sits in child 3, so four
      // children are needed. The row in turn needs two children, because its label is the second.
      platform::Transform* cell = row && row->childCount() > 1 ? row->GetChild(1) : nullptr;
      if (!cell) {
        Fault(*this, "TaskContainer (" + rows->Path() + ") has no label for target " +
                         std::to_string(j) + " (child 1 of child " + std::to_string(j + 1) + ")");
        return;
      }
      auto* label =
          NeedComponent<platform::Text>(*this, cell->gameObject(), "TaskContainer row", "Text");
      if (!label) return;
      label->text = std::to_string(killed) + "/" + std::to_string(count);
    }
    if (killed >= count) {
      ++met;
      // Each entry adds at most one, so this can be true only at the last entry and only when no
      // target fell short. With three targets of 2, 1 and 3, kills of 2, 1 and 2 stop at two met
      // and nothing is shown. An empty list never gets here.
      if (met == static_cast<int>(TargetNames.size())) {
        Debug::Log("Task Completed");
        PlayerPrefs::SetInt(keys::TaskKey(CurrentTask), 1);
        // Looked up only after the completion record has been set, so a scene without a dialog
        // loses the message but not the record.
        platform::PopUpDialog* dialog = platform::PopUpDialog::Find();
        if (!dialog) {
          Fault(*this, "the scene has no PopUpDialog");
          return;
        }
        dialog->Show("Perfect Hunter", "Wow!! You have done it. Get ready for the next challenge");
      }
    }
  }
}

// Tells a win from a loss only by comparing the two saved numbers, so "CurrentLevel" must keep its
// start value and "Level" may change only through a won step. A loss leaves both equal and unlocks
// nothing.
void MorvakGameManager::ReLoadScene() {
  const int cur = PlayerPrefs::GetInt(keys::kCurrentLevel);
  const int lvl = PlayerPrefs::GetInt(keys::kLevel);
  if (cur == lvl) {
    Fade(scenes::kMorvakLoose);
    PlayerPrefs::Save();
  } else {
    Fade(scenes::kMorvakWin);
    PlayerPrefs::Save();
    // "Level" has already moved on, so this unlocks the level after the one just won.
    if (lvl >= 0 && lvl <= kLastUnlockLevel) {
      // Level numbers start at 0 and unlock keys at 1, hence the added one. Winning level 4 leaves
      // "Level" at 5 and unlocks button 6; winning level 19 gives 20 and the last key, 21. From 21
      // on the range test skips the unlock.
      PlayerPrefs::SetInt(keys::UnlockKey(PlayerPrefs::GetString(keys::kMode), lvl + 1), 1);
      PlayerPrefs::Save();
    }
  }
  SendToAds(*this, "showInterstitialAd");
}

// ---- registration ----

namespace {

// Runs while the program's static objects are initialised, before any scene needs the class. The
// strings tie scene data to the members, so a renamed member should keep its string unless the
// scene files change too. The method list also holds the names this class passes to Invoke and
// InvokeRepeating: GenerateAnimal, DelayResume, DelayHideObjective and DelayTaskPanel.
const bool kRegistered = platform::RegisterClass<MorvakGameManager>(
    "MorvakGameManager", [](platform::ClassBuilder<MorvakGameManager>& c) {
      using M = MorvakGameManager;
      c.Base<platform::Behaviour>()
          .Field("CurrentPlayer", &M::CurrentPlayer)
          .Field("pointContainer", &M::pointContainer)
          .Field("AnimalHealthContainer", &M::AnimalHealthContainer)
          .Field("SleepButton", &M::SleepButton)
          .Field("HurtPanel", &M::HurtPanel)
          .Field("EatButton", &M::EatButton)
          .Field("ObjectivePanel", &M::ObjectivePanel)
          .Field("PlayerPunchPower", &M::PlayerPunchPower)
          .Field("HealthBar", &M::HealthBar)
          .Field("StaminaBar", &M::StaminaBar)
          .Field("FastRunning", &M::FastRunning)
          .Field("TaskContainer", &M::TaskContainer)
          .Field("PlayerCam", &M::PlayerCam)
          .Field("PlayerIcon", &M::PlayerIcon)
          .Field("MiniMap", &M::MiniMap)
          .Field("PausePanel", &M::PausePanel)
          .Field("Players", &M::Players)
          .Field("TargetTaskText", &M::TargetTaskText)
          .Field("TargetTaskText2", &M::TargetTaskText2)
          .Field("TargetTaskText3", &M::TargetTaskText3)
          .Field("TaskStatusText", &M::TaskStatusText)
          .Field("TaskStatusText2", &M::TaskStatusText2)
          .Field("TaskStatusText3", &M::TaskStatusText3)
          .Field("TargetImages", &M::TargetImages)
          .Field("TargetSprite", &M::TargetSprite)
          .Field("TargetTask", &M::TargetTask)
          .Field("TargetTask2", &M::TargetTask2)
          .Field("TargetTask3", &M::TargetTask3)
          .Field("TaskStatus", &M::TaskStatus)
          .Field("TaskStatus2", &M::TaskStatus2)
          .Field("TaskStatus3", &M::TaskStatus3)
          .Field("PreyName", &M::PreyName)
          .Field("PreyName2", &M::PreyName2)
          .Field("PreyName3", &M::PreyName3)
          .Field("LevelsContent", &M::LevelsContent)
          .Field("Level1MeatObj", &M::Level1MeatObj)
          .Field("Level3DropPoint", &M::Level3DropPoint)
          .Field("Level9DropPoint", &M::Level9DropPoint)
          .Field("Level13DropPoint", &M::Level13DropPoint)
          .Field("Level3WayPoint", &M::Level3WayPoint)
          .Field("Level8WayPoints", &M::Level8WayPoints)
          .Field("Level7FinishPoint", &M::Level7FinishPoint)
          .Field("Level8FinishPoint", &M::Level8FinishPoint)
          .Field("SoundOnButton", &M::SoundOnButton)
          .Field("SoundOffButton", &M::SoundOffButton)
          .Field("MusicOnButton", &M::MusicOnButton)
          .Field("MusicOffButton", &M::MusicOffButton)
          .Field("MyTaskPanel", &M::MyTaskPanel)
          .Field("MyTaskButton", &M::MyTaskButton)
          .Field("InstructionPanel", &M::InstructionPanel)
          .Field("AnimalEatContainer", &M::AnimalEatContainer)
          .Field("RacingSound", &M::RacingSound)
          .Field("SnowEnvironment", &M::SnowEnvironment)
          .Field("JungleEnvironment", &M::JungleEnvironment)
          .Field("FreeModeAnimals", &M::FreeModeAnimals)
          .Field("JungleSkybox", &M::JungleSkybox)
          .Field("newCol", &M::newCol)
          .Field("joyControl", &M::joyControl)
          .Field("SpawnAnimals", &M::SpawnAnimals)
          .Field("TargetNames", &M::TargetNames)
          .Field("TargetCount", &M::TargetCount)
          .Field("TargetKilled", &M::TargetKilled)
          .Field("EnemyName", &M::EnemyName)
          .Field("CurrentTask", &M::CurrentTask)
          .Field("LevelsContentJungle", &M::LevelsContentJungle)
          .Field("isRaining", &M::isRaining)
          .Field("weatherVal", &M::weatherVal)
          .Field("changingRatio", &M::changingRatio)
          .Method("StartingSetup", &M::StartingSetup)
          .Method("RunningInput", &M::RunningInput)
          .Method("RandomSound", &M::RandomSound)
          .Method("ButtonMethods", &M::ButtonMethods)
          .Method("DelayTaskPanel", &M::DelayTaskPanel)
          .Method("DelayResume", &M::DelayResume)
          .Method("DelayHideObjective", &M::DelayHideObjective)
          .Method("SoundOn", &M::SoundOn)
          .Method("SoundOff", &M::SoundOff)
          .Method("MusicOn", &M::MusicOn)
          .Method("MusicOff", &M::MusicOff)
          .Method("AssignTask", &M::AssignTask)
          .Method("AssignTaskJungle", &M::AssignTaskJungle)
          .Method("GenerateAnimal", &M::GenerateAnimal)
          .Method("UpdateTaskPanel", &M::UpdateTaskPanel)
          .Method("ReLoadScene", &M::ReLoadScene);
    });

}  // namespace
}  // namespace morvak
