// The task levels of both modes as data: which content group a level switches on, what its
// three task slots ask for, and the rule of its own a layout may have (eating, carrying,
// escort, mate protection, race) and whether the chase camera comes in close on it. The Snow
// table has one row per level; each Jungle level replays one Snow layout, in another order,
// and with it that layout's rule. LevelRules looks a level up here once, when its scene is
// made; nothing here touches the scene.
#pragma once

#include <array>
#include <string>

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

// The rule of its own a layout has, besides its task slots.
enum class LayoutRule {
  None,
  Eating,       // two finished meals; the second meat piece appears after the first
  FirstCarry,   // carry prey past Level3WayPoint to Level3DropPoint
  FamilyCarry,  // carry prey to Level9DropPoint
  RabbitCarry,  // carry the rabbit to Level13DropPoint
  Escort,       // guide along Level8WayPoints to Level8FinishPoint
  Mate,         // the kill shows Level7FinishPoint instead of ending the level
  Race,         // the race sound plays, in free roam too
  RaceInTasks,  // the race sound plays outside free roam only
};

// One level layout: its content group (an index into LevelsContent) and its three slots.
struct LevelLayout {
  int group;
  std::array<TaskSlotRow, 3> slots;
  // The first target label shows the target itself ("0") rather than "/" and the target.
  bool plainFirstLabel;
  LayoutRule rule;
  bool closeIn;  // the chase camera comes in close (the animal works among others)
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

}  // namespace morvak
