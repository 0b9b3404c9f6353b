// What the level being played is, worked out once when its scene is made, from the three
// keys the menu left in the store: "Mode", "Level" and "FreeMode". Every rule that depends on
// which level this is lives here: the task layout (its content group and three slots), the
// model carried on a carrying level, the eating, carrying, escort and mate-protection levels,
// the race, and the layouts where the chase camera comes in close.
//
// The level manager makes one at set-up and keeps it for the scene (MorvakGameManager::
// rules()); the player animal, the cameras, the animals and the rival read it there. A won
// step raises "Level" in the store for the level end, but the level being played stays the
// one its rules were made for.
//
// A mode other than "Snow" and "Jungle" (also "" on a first run) has no environment and none of
// the level-specific rules, though it plays the Jungle task table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvak {

struct LevelLayout;

class LevelRules {
 public:
  // The carried model of a carrying level.
  enum class Carried {
    Nothing,  // outside the two environments nothing is swapped or dropped
    Deer,
    Rabbit,
  };

  // No level yet: mode "", level 0, task play.
  LevelRules();
  LevelRules(std::string mode, int level, int freeMode);
  // From "Mode", "Level" and "FreeMode" in the store.
  static LevelRules FromStore();

  const std::string& mode() const { return mode_; }
  int level() const { return level_; }        // zero-based, as "Level" holds it
  int freeMode() const { return freeMode_; }  // "FreeMode": 1 free roam, 0 task levels
  bool freeRoam() const { return freeMode_ == 1; }
  bool taskPlay() const { return freeMode_ == 0; }
  bool snow() const;
  bool jungle() const;
  // Mode "Snow" or "Jungle": the level has an environment and its level-specific rules.
  bool inEnvironment() const { return snow() || jungle(); }

  // The task layout the level plays: the Snow table in mode "Snow", the Jungle table in any
  // other mode; null for a level outside 0 .. 19 (no content group, no task).
  const LevelLayout* layout() const { return layout_; }

  // Two finished meals; the second meat piece appears after the first.
  bool eatingLevel() const { return EatingLevelAt(level_); }
  // Whether level `level` of this mode is the eating level. The meal that wins a level asks
  // this of the raised "Level" (so the level after the eating level shows the piece too).
  bool EatingLevelAt(int level) const;
  bool firstCarry() const;   // carry prey past Level3WayPoint to Level3DropPoint
  bool familyCarry() const;  // carry prey to Level9DropPoint
  bool rabbitCarry() const;  // carry the rabbit to Level13DropPoint
  bool escort() const;       // guide along Level8WayPoints to Level8FinishPoint
  bool mateLevel() const;    // the kill shows Level7FinishPoint instead of ending the level
  // The race sound plays instead of the background music (one race level of each mode
  // counts in free roam too).
  bool race() const;
  Carried carried() const;
  // The chase camera's distance behind the animal on the layouts where it comes in close
  // (world units); none elsewhere.
  std::optional<float> closeInDistance() const;

 private:
  std::string mode_;
  int level_ = 0;
  int freeMode_ = 0;
  const LevelLayout* layout_ = nullptr;
};

}  // namespace morvak
