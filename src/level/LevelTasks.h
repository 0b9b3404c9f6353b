// The task levels of both modes as data: which content group a level switches on and what
// its three task slots ask for. The Snow table has one row per level; each Jungle level
// replays one Snow layout, in another order. MorvakGameManager reads these rows once at
// level start (AssignTask, AssignTaskJungle); nothing here touches the scene.
//
// Also here: the level numbers of the layouts with rules of their own (the eating level, the
// carrying, escort, mate-protection and race levels), per mode. Of these the game reads the
// mate level (MorvakEnemyManager) and, through IsRaceLevel, the race levels (the level
// manager's race sound); the player's controller (carrying, escort) and the chase camera
// (its close-in layouts) name their levels in tables of their own.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace morvak {

// Task icons by index into the manager's TargetSprite list.
enum TaskIcon : int {
  kIconNone = -1,  // an empty slot: its image is disabled
  kIconMeat = 0,
  kIconDeer = 1,
  kIconRhino = 2,
  kIconIbex = 3,
  kIconMorvak = 4,
  kIconRabbit = 5,
  kIconElephant = 6,
};
inline constexpr int kTaskIconCount = 7;

// What one task slot asks for. Prey "" with a target counts finished meals (slot 1 only);
// prey "" with target 0 is an empty slot, met from the start.
struct TaskSlotRow {
  const char* prey;
  int target;
  int icon;  // TaskIcon
  constexpr bool used() const { return target != 0 || prey[0] != '\0'; }
};

// One level layout: its content group (an index into LevelsContent) and its three slots.
struct LevelLayout {
  int group;
  std::array<TaskSlotRow, 3> slots;
  // The first target label shows the target itself ("0") rather than "/" and the target.
  bool plainFirstLabel;
};

inline constexpr int kTaskLevelCount = 20;  // levels 0 to 19 in each mode

// Snow level L plays layout L.
extern const std::array<LevelLayout, kTaskLevelCount> kSnowLevels;
// Jungle level j plays the layout of Snow level kJungleLayoutOrder[j].
extern const std::array<int, kTaskLevelCount> kJungleLayoutOrder;

// The layout of a Snow or Jungle level, or null for a level outside 0 to 19 (no task).
const LevelLayout* SnowLevelLayout(int level);
const LevelLayout* JungleLevelLayout(int level);

// The target label of a slot: "/" and the target for a used slot, "" for an empty one, and
// the bare target for the first slot of a layout with plainFirstLabel.
std::string TargetLabel(const LevelLayout& layout, int slotIndex);

// The level numbers of the layouts that have rules of their own, in one mode (see the top of
// this file for which of them the game reads).
struct ModeLevelRules {
  int eatingLevel;     // two finished meals; the second meat piece appears after the first
  int carryLevel;      // carry prey past Level3WayPoint to Level3DropPoint
  int carryLevel2;     // carry prey to Level9DropPoint
  int carryLevel3;     // carry the rabbit to Level13DropPoint
  int escortLevel;     // guide the mate along Level8WayPoints to Level8FinishPoint
  int mateLevel;       // the kill shows Level7FinishPoint instead of ending the level
  int raceLevel;       // the race sound plays
  int raceLevelTasks;  // the race sound plays outside free roam only
};

inline constexpr ModeLevelRules kSnowRules = {0, 2, 8, 13, 7, 6, 4, 14};
inline constexpr ModeLevelRules kJungleRules = {9, 10, 13, 15, 3, 12, 11, 6};

// The rules of mode "Snow" or "Jungle"; null for any other mode, which has none of them.
const ModeLevelRules* RulesOfMode(std::string_view mode);

// Whether `level` plays the race sound in `mode` (FreeMode being 1 for free roam).
bool IsRaceLevel(std::string_view mode, int level, int freeMode);

}  // namespace morvak
