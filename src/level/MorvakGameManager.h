// The level scene's manager and shared board. When the scene is created it puts the chosen
// player animal, its camera, its HUD icon and the minimap target in place; when the scene
// starts it builds the environment of the chosen mode, assigns the level's tasks (or starts
// free roam), picks the music and records which level was started. It answers the HUD's
// buttons and switches, shows the health of the prey being fought, and ends the level.
//
// The player animal, the prey and the race rival hold a pointer to it and read and write its
// HUD objects and its three task slots directly; CountKill, CountMeal and TasksComplete carry
// the rule by which those slots advance.
//
// Scene references that a step needs and does not find stop that step with an error naming
// the field (the scene goes on running); the scene loader already reports references whose
// path does not exist.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class AudioSource;
class Image;
class Sprite;
class Text;
}  // namespace platform

namespace morvak {

struct LevelLayout;
class PlayerAnimal;

class MorvakGameManager : public platform::Behaviour {
 public:
  template <class T>
  using Ref = platform::Ref<T>;
  using ObjectRef = Ref<platform::GameObject>;

  // Fields in the order of the level design's table; "scene" ones are set in the scene file,
  // "code" ones at run time.
  ObjectRef CurrentPlayer;          // code: the active player animal, from Players
  ObjectRef pointContainer;         // its children are the way points
  ObjectRef AnimalHealthContainer;  // the prey-health panel
  ObjectRef SleepButton;
  ObjectRef HurtPanel;
  ObjectRef EatButton;
  ObjectRef ObjectivePanel;
  float PlayerPunchPower = 0;  // code: "PlayerPower"
  Ref<platform::Image> HealthBar;
  Ref<platform::Image> StaminaBar;
  bool FastRunning = false;  // code
  ObjectRef TaskContainer;   // rows of the named-target list
  ObjectRef PlayerCam;
  ObjectRef PlayerIcon;  // one HUD icon child per animal of Players, in that order
  ObjectRef MiniMap;
  ObjectRef PausePanel;
  std::vector<ObjectRef> Players;  // index = "CurrentPlayer"
  Ref<platform::Text> TargetTaskText, TargetTaskText2, TargetTaskText3;
  Ref<platform::Text> TaskStatusText, TaskStatusText2, TaskStatusText3;
  std::vector<Ref<platform::Image>> TargetImages;  // the three slot icons
  // Task icons: 0 meat, 1 deer, 2 rhino, 3 ibex, 4 morvak, 5 rabbit, 6 elephant.
  std::vector<platform::Sprite*> TargetSprite;
  int TargetTask = 0, TargetTask2 = 0, TargetTask3 = 0;  // code
  int TaskStatus = 0, TaskStatus2 = 0, TaskStatus3 = 0;  // code
  // code: the prey kind each slot counts; "" matches no prey (slot 1 also counts meals).
  std::string PreyName, PreyName2, PreyName3;
  std::vector<ObjectRef> LevelsContent;  // one content group per level layout, all off
  std::vector<ObjectRef> Level1MeatObj;
  ObjectRef Level3DropPoint, Level9DropPoint, Level13DropPoint;
  ObjectRef Level3WayPoint;
  std::vector<ObjectRef> Level8WayPoints;
  ObjectRef Level7FinishPoint, Level8FinishPoint;
  ObjectRef SoundOnButton, SoundOffButton, MusicOnButton, MusicOffButton;
  ObjectRef MyTaskPanel, MyTaskButton;  // each carries a UI tween
  ObjectRef InstructionPanel;           // children 0, 1, 2: hints
  ObjectRef AnimalEatContainer;         // child 0: the carcass meter's fill image
  Ref<platform::AudioSource> RacingSound;
  ObjectRef SnowEnvironment, JungleEnvironment;
  ObjectRef FreeModeAnimals;
  std::string JungleSkybox;             // the sky material of the jungle
  platform::Color newCol{0, 0, 0, 0};   // code: the jungle fog colour
  ObjectRef joyControl;                 // carries the on-screen joystick
  std::vector<ObjectRef> SpawnAnimals;  // code: animals spawned in free roam, at most 6
  std::vector<std::string> TargetNames;
  std::vector<int> TargetCount;
  std::vector<int> TargetKilled;
  std::vector<std::string> EnemyName;  // kinds the free-roam spawner may create
  int CurrentTask = 0;                 // code: the number of the completion record, always 0

  // Declared by the level design and read by nothing: the level has no weather.
  std::vector<ObjectRef> LevelsContentJungle;
  bool isRaining = false;
  float weatherVal = 1.3f;
  float changingRatio = 0;

  // Engine hooks: set-up, the start sequence and the per-frame step.
  void Awake() override;
  void Start() override;
  void Update() override;

  void StartingSetup();
  void RunningInput(bool input);
  void RandomSound();
  void ButtonMethods(std::string MethodName);
  void DelayTaskPanel();
  void DelayResume();
  void DelayHideObjective();
  void SoundOn();
  void SoundOff();
  void MusicOn();
  void MusicOff();
  void AssignTask();
  void AssignTaskJungle();

  // Free roam: the most animals the spawner keeps listed.
  static constexpr size_t kMaxSpawnAnimals = 6;
  // Free roam, every 3 s: below a full list, one animal of a kind drawn from EnemyName
  // (each name is the path of its template) appears near a way point drawn from
  // pointContainer, on a whole-unit offset of 0 to 4 along x and z.
  void GenerateAnimal();

  // Shows the health of the prey being fought: `health` is its health over its full health.
  void UpdateEnemyHealth(float health, const std::string& enemyName, platform::Sprite* Icon);
  // Keeps the named-target rows in step after `DeadEnemyName`'s body was removed.
  void UpdateTaskPanel(std::string DeadEnemyName);
  // Ends the level: a win when "Level" moved since the start, else a loss; unlocks the next
  // level on a win and fades to the result scene.
  void ReLoadScene();

  // The slot rule. A kill advances every slot whose prey name is `preyName` and that is not
  // yet met; a finished meal advances slot 1 alone, whatever it counts. Each returns
  // TasksComplete() afterwards. Progress never passes a target.
  bool CountKill(const std::string& preyName);
  bool CountMeal();
  // All three slots met, outside free roam.
  bool TasksComplete() const;
  // The won step that every completing event takes (a kill, a finished meal, a drop, a
  // finish): "Level" += 1, save, `pc`'s camera raised (when given), and "DelayLoad" called on
  // `loader` 2 s later. Only the first won step of a level scene does this and returns
  // true; a later one (a second kill or meal in the 2 s before the reload) changes nothing,
  // so a level and its unlock are never skipped.
  bool WonStep(PlayerAnimal* pc, platform::Behaviour& loader);
  // A won step was taken in this scene.
  bool levelWon() const { return levelWon_; }
  // Slot k (1 to 3) met: its progress equals its target.
  bool SlotMet(int k) const;

 private:
  struct Slot {
    std::string* prey;
    int* target;
    int* status;
    Ref<platform::Text>* targetLabel;
    Ref<platform::Text>* statusLabel;
  };
  Slot SlotAt(int k);
  void Advance(int k);

  // The start sequence, step by step; a step that returns false stops it.
  bool BuildEnvironment(const std::string& mode);
  bool StartTasksOrFreeRoam(const std::string& mode);
  bool StartMusic(const std::string& mode);
  bool ShowSwitches();
  // Switches on the layout's content group and fills the slots, their labels and icons. A
  // null layout (a level outside the table) changes nothing. Logs the Snow mode's line first
  // when `logIt`.
  bool AssignLevel(const LevelLayout* layout, bool logIt);

  // The rows of ButtonMethods; false when a missing reference stopped the handler.
  bool PauseButton();
  bool ResumeButton();
  bool MenuButton();
  bool ReplayButton();
  bool OkButton();

  bool levelWon_ = false;            // set by the first WonStep
  bool frameFaultReported_ = false;  // the per-frame step reports a missing reference once
};

}  // namespace morvak
