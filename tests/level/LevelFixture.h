// A small level scene built in code: the two audio players, the manager and every object its
// fields name, served by name ("MorvakGame") so that the manager wakes with the whole scene
// in place and its per-frame step sees the right scene. The result and loading scenes are
// empty scenes of their names, so that fades can reach them.
//
//   LevelFixture level;                       // an empty store in a folder of its own
//   PlayerPrefs::SetString("Mode", "Snow");   // as the menu leaves it
//   level.Load();                             // set-up runs
//   level.w.step();                           // the start sequence runs
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/MusicScript.h"
#include "audio/SoundScript.h"
#include "level/MorvakGameManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/input/TouchJoystick.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/PopUpDialog.h"
#include "platform/ui/SceneFader.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITween.h"
#include "support/CodeScenes.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace level_test {

// Scenes made by functions, by name.
using CodeScenes = testing_support::CodeScenes;

// Holds plain pointers to the objects of a level scene that LevelFixture builds in code, for tests
// to inspect after running the manager. The fixture's constructor opens a store in its own folder,
// makes the sprites and registers the scenes by name. Load then has the world call Build, which
// creates the objects, fills this struct, wires the manager's fields and finally calls `tweak`.
// Preferences, `tweak` and `withAudioPlayers` must therefore be set before Load, and the pointers
// here are null or the lists empty until it has run.
struct LevelObjects {
  morvak::MorvakGameManager* manager = nullptr;
  platform::GameObject* managerObject = nullptr;
  platform::AudioSource* music = nullptr;  // the background music's source
  platform::AudioSource* race = nullptr;   // RacingSound
  // Filled in creation order and indexed from 0, while some object names count from 1: groups[0]
  // is the object named "Level1".
  std::vector<platform::GameObject*> players, icons, groups, hints;
  // Entry k belongs to task slot k + 1, as in the two label lists below.
  std::vector<platform::Image*> slotIcons;
  std::vector<platform::Text*> targetLabels, statusLabels;
  platform::GameObject *snow = nullptr, *jungle = nullptr, *freeAnimals = nullptr;
  platform::GameObject *objective = nullptr, *pause = nullptr, *taskPanel = nullptr,
                       *taskButton = nullptr;
  platform::GameObject *soundOn = nullptr, *soundOff = nullptr, *musicOn = nullptr,
                       *musicOff = nullptr;
  platform::GameObject *eatButton = nullptr, *eatContainer = nullptr, *healthPanel = nullptr;
  platform::GameObject *taskRows = nullptr, *cam = nullptr;
  platform::Minimap* minimap = nullptr;
  platform::TouchJoystick* joystick = nullptr;
  platform::UITween *panelTween = nullptr, *buttonTween = nullptr;
  platform::PopUpDialog* dialog = nullptr;
};

// The registered scene function captures `this`, so a fixture must stay where it was constructed
// for as long as its world can load scenes.
class LevelFixture {
 public:
  // Sizes both the animals and their icons, so the two lists pair up by index.
  static constexpr int kPlayers = 3;
  static constexpr int kGroups = 20;

  LevelFixture() {
    // Opened first, so that whatever a test stores after construction lands in this fixture's own
    // folder.
    platform::PlayerPrefs::Open(data_.path().string());
    // Seven sprites cover the icon indices 0 to 6. They are all white, so tests tell them apart by
    // pointer, not by look.
    for (int i = 0; i < 7; ++i)
      sprites_.push_back(
          platform::Sprite::Solid("Test/Icon" + std::to_string(i), platform::Colour::white()));
    auto scenes = std::make_unique<CodeScenes>();
    // Build runs when the scene is loaded, not here, which is why members changed after
    // construction still take effect.
    scenes->scenes["MorvakGame"] = [this](platform::World& world) { Build(world); };
    // A fade to one of these names needs a scene to arrive at, but nothing has to be in it.
    for (const char* name : {"MorvakWin", "MorvakLoose", "GameMenuLoader", "MorvakGameLoading"})
      scenes->scenes[name] = [](platform::World&) {};
    w->SetSceneProvider(std::move(scenes));
  }

  // Changes the manager before it wakes (to leave out a reference, say).
  std::function<void(LevelObjects&)> tweak;
  // When false, both player objects are left out and `o.music` stays null.
  bool withAudioPlayers = true;

  // Loads the level scene: set-up has run when this returns; the first step runs the start.
  void Load() { w->LoadSceneNow("MorvakGame"); }
  void LoadAndStart() {
    Load();
    w.step();
  }

  // The index is not checked: it must be 0 to 6, and the fixture keeps ownership of the sprite.
  platform::Sprite* sprite(int i) { return sprites_[static_cast<size_t>(i)].get(); }
  platform::RecordingAudioBackend& recording() {
    return w->GetService<platform::AudioService>().recording();
  }
  // Counts plays of the clip that a button click uses, so another play of the same clip would
  // count too.
  int clicks() { return recording().PlayCount("SFX/Jump"); }
  // Runs frames until the active scene is `name` or five seconds of real time have passed.
  bool StepUntilScene(const std::string& name) {
    // Five seconds are 300 steps at 60 a second. The scene is tested before each step, so no frame
    // runs if it is already active.
    for (int i = 0; i < 300 && w->activeScene() != name; ++i)
      w.step();
    // Tested once more because the last step may be the one that reaches the scene.
    return w->activeScene() == name;
  }

  // Drops the store in memory and reads it back from its file, as the next run would: a
  // value the game did not save reads as absent afterwards.
  void ReloadPrefs() {
    // Replacing the store first discards the values held in memory; the second call then reads the
    // constructor's folder again.
    platform::PlayerPrefs::OpenInMemory();
    platform::PlayerPrefs::Open(data_.path().string());
  }

  testing_support::TempDir data_{"morvak-level"};  // before the world: it outlives it
  testing_support::TestWorld w;
  LevelObjects o;

 private:
  // Without a parent the object becomes a root. The active flag is set before returning, so
  // components added by the caller arrive on an object already in its starting state.
  platform::GameObject* Make(platform::World& world, const std::string& name,
                             platform::GameObject* parent = nullptr, bool active = true) {
    platform::GameObject* g = world.CreateGameObject(name, parent ? parent->transform() : nullptr);
    g->SetActive(active);
    return g;
  }
  platform::Text* Label(platform::World& world, const std::string& name,
                        platform::GameObject* parent, const std::string& text = "") {
    auto* t = Make(world, name, parent)->AddComponent<platform::Text>();
    t->text = text;
    return t;
  }

  // Objects come first and the manager last, because its fields take pointers to them. Names and
  // nesting matter as much as the fields, since some children are reachable from the manager just
  // through their parent.
  void Build(platform::World& world) {
    using morvak::MorvakGameManager;
    if (withAudioPlayers) {
      platform::GameObject* sfx = Make(world, "SoundScript");
      // The source must not start by itself, or the recording would hold a play that no script
      // asked for.
      sfx->AddComponent<platform::AudioSource>()->playOnAwake = false;
      sfx->AddComponent<morvak::SoundScript>();
      platform::GameObject* musicObject = Make(world, "MusicScript");
      o.music = musicObject->AddComponent<platform::AudioSource>();
      o.music->playOnAwake = false;
      o.music->loop = true;
      o.music->clip = platform::Resources::Load<platform::AudioClip>("Music/Level");
      musicObject->AddComponent<morvak::MusicScript>();
    }

    platform::GameObject* canvas = Make(world, "Canvas");
    platform::GameObject* players = Make(world, "PlayerAnimals");
    // The animals start inactive, so one found active after the start was switched on by the code
    // under test.
    for (int i = 0; i < kPlayers; ++i)
      o.players.push_back(Make(world, "Animal" + std::to_string(i), players, false));
    platform::GameObject* iconRow = Make(world, "PlayerIcon", canvas);
    for (int i = 0; i < kPlayers; ++i)
      o.icons.push_back(Make(world, "Icon" + std::to_string(i), iconRow, false));
    o.cam = Make(world, "PlayerCam", nullptr, false);
    platform::GameObject* mapObject = Make(world, "MiniMap", canvas);
    o.minimap = mapObject->AddComponent<platform::Minimap>();

    platform::GameObject* content = Make(world, "LevelsContent");
    // All content groups start switched off, which lets a test check that exactly the expected one
    // was turned on.
    for (int i = 0; i < kGroups; ++i)
      o.groups.push_back(Make(world, "Level" + std::to_string(i + 1), content, false));

    platform::GameObject* panel = Make(world, "MyTaskPanel", canvas);
    o.taskPanel = panel;
    o.panelTween = panel->AddComponent<platform::UITween>();
    o.taskButton = Make(world, "MyTaskButton", canvas);
    o.buttonTween = o.taskButton->AddComponent<platform::UITween>();
    for (int k = 1; k <= 3; ++k) {
      platform::GameObject* slot = Make(world, "Task" + std::to_string(k), panel);
      o.slotIcons.push_back(Make(world, "Icon", slot)->AddComponent<platform::Image>());
      // The progress label starts at "0", the text a test expects to find again after the start.
      o.statusLabels.push_back(Label(world, "Status", slot, "0"));
      // A marker text: it differs from both an empty label and a target such as "/2", so a label
      // the manager left alone can be recognised.
      o.targetLabels.push_back(Label(world, "Target", slot, "scene text"));
    }

    // The manager is given just this panel. The name, bar, text and picture below it have no entry
    // in `o`, so their names and nesting are the way to find them.
    o.healthPanel = Make(world, "AnimalHealthContainer", canvas, false);
    Label(world, "EnemyName", o.healthPanel);
    platform::GameObject* barBg = Make(world, "BarBG", o.healthPanel);
    platform::GameObject* bar = Make(world, "HealthBar", barBg);
    bar->AddComponent<platform::Image>()->type = platform::Image::Type::Filled;
    Label(world, "HealthText", bar);
    Make(world, "EnemyImage", o.healthPanel)->AddComponent<platform::Image>();

    o.taskRows = Make(world, "TaskContainer", canvas);
    Make(world, "Heading", o.taskRows);

    o.objective = Make(world, "ObjectivePanel", canvas, false);
    o.pause = Make(world, "PausePanel", canvas, false);
    // The four switches hang under the inactive pause panel: their own flags start on, but they
    // are not active in the hierarchy until the panel opens.
    o.soundOn = Make(world, "SoundOnButton", o.pause);
    o.soundOff = Make(world, "SoundOffButton", o.pause);
    o.musicOn = Make(world, "MusicOnButton", o.pause);
    o.musicOff = Make(world, "MusicOffButton", o.pause);
    o.eatButton = Make(world, "EatButton", canvas, false);
    o.eatContainer = Make(world, "EatContainer", canvas, false);
    Make(world, "Fill", o.eatContainer)->AddComponent<platform::Image>();
    platform::GameObject* hints = Make(world, "InstructionPanel", canvas, false);
    for (int i = 0; i < 3; ++i)
      o.hints.push_back(Make(world, "Hint" + std::to_string(i), hints, false));
    platform::GameObject* joy = Make(world, "Joystick", canvas);
    o.joystick = joy->AddComponent<platform::TouchJoystick>();

    platform::GameObject* dialogObject = Make(world, "PopUp", canvas, false);
    o.dialog = dialogObject->AddComponent<platform::PopUpDialog>();

    // The scene starts in snow, with the jungle and the free-roam animals off, so a change of
    // environment shows in these three flags.
    o.snow = Make(world, "SnowEnvironment");
    o.jungle = Make(world, "JungleEnvironment", nullptr, false);
    o.freeAnimals = Make(world, "FreeModeAnimals", nullptr, false);
    platform::GameObject* raceObject = Make(world, "RacingSound");
    o.race = raceObject->AddComponent<platform::AudioSource>();
    o.race->playOnAwake = false;
    o.race->clip = platform::Resources::Load<platform::AudioClip>("Music/Race");

    o.managerObject = Make(world, "GameManager");
    // Added before the manager, so the source is already on the object when the manager component
    // arrives.
    o.managerObject->AddComponent<platform::AudioSource>()->playOnAwake = false;
    MorvakGameManager& m = *o.managerObject->AddComponent<MorvakGameManager>();
    o.manager = &m;
    m.AnimalHealthContainer = o.healthPanel;
    m.EatButton = o.eatButton;
    m.ObjectivePanel = o.objective;
    m.TaskContainer = o.taskRows;
    m.PlayerCam = o.cam;
    // The single icons are not handed over one by one; they are this row's children, in the same
    // order as the animals.
    m.PlayerIcon = iconRow;
    m.MiniMap = mapObject;
    m.PausePanel = o.pause;
    for (platform::GameObject* p : o.players)
      m.Players.emplace_back(p);
    m.TargetTaskText = o.targetLabels[0];
    m.TargetTaskText2 = o.targetLabels[1];
    m.TargetTaskText3 = o.targetLabels[2];
    m.TaskStatusText = o.statusLabels[0];
    m.TaskStatusText2 = o.statusLabels[1];
    m.TaskStatusText3 = o.statusLabels[2];
    for (platform::Image* i : o.slotIcons)
      m.TargetImages.emplace_back(i);
    // The manager gets bare pointers in the order of `sprites_`, so TargetSprite[i] and sprite(i)
    // are the same object and can be compared by address.
    for (auto& s : sprites_)
      m.TargetSprite.push_back(s.get());
    for (platform::GameObject* g : o.groups)
      m.LevelsContent.emplace_back(g);
    m.SoundOnButton = o.soundOn;
    m.SoundOffButton = o.soundOff;
    m.MusicOnButton = o.musicOn;
    m.MusicOffButton = o.musicOff;
    m.MyTaskPanel = o.taskPanel;
    m.MyTaskButton = o.taskButton;
    m.InstructionPanel = hints;
    m.AnimalEatContainer = o.eatContainer;
    m.RacingSound = o.race;
    m.SnowEnvironment = o.snow;
    m.JungleEnvironment = o.jungle;
    m.FreeModeAnimals = o.freeAnimals;
    m.JungleSkybox = "JungleSky";
    m.joyControl = joy;
    // Called last, so a change made here is not overwritten by the wiring above. It may clear a
    // manager field while `o` still points at the object.
    if (tweak) tweak(o);
  }

  // Owns the sprites; the manager and the images refer to them by pointer.
  std::vector<std::unique_ptr<platform::Sprite>> sprites_;
};

}  // namespace level_test
