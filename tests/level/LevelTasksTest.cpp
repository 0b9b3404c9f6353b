// The task tables of both modes, level by level, as the start of a task level sets them up:
// the content group switched on, the three slots, their target labels and their icons.
#include <gtest/gtest.h>

#include "level/LevelFixture.h"
#include "level/LevelRules.h"
#include "level/LevelTasks.h"

using morvak::MorvakGameManager;
using platform::PlayerPrefs;

namespace {

// Parameter rows print as their names in test output.
template <class Row>
requires requires(const Row& r) {
  // Limits the printer to rows that have a name, so other types in this namespace keep the test
  // library's own printing.
  r.name;
}
// The test library finds this by argument-dependent lookup, so it has to stay in the same
// namespace as the row types. Without it a failing row would be printed as raw bytes.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

// What one task slot should hold. An empty prey with a target above 0 is a real task without a
// named prey, as Meals() makes; only a target of 0 means there is nothing to do.
struct SlotRow {
  const char* prey;
  int target;
  int icon;  // TargetSprite index; -1: the slot's image is disabled
};
// The icon of -1 matters as much as the target of 0: inside the tables, an unused slot must have
// its image switched off.
constexpr SlotRow E = {"", 0, -1};  // an empty slot
// Meals(4) gives no prey name, a target of 4 and sprite 0.
constexpr SlotRow Meals(int n) {
  return {"", n, 0};
}

// The expected state after the start of one level. The labels are written out instead of being
// derived from the targets, because they do not always follow them: Snow 2 and Snow 13 both have
// no task, yet the first label is empty in one and "0" in the other.
struct LevelRow {
  const char* name;
  const char* mode;
  int level;
  int group;  // -1: none
  SlotRow s1, s2, s3;
  const char* label1;
  const char* label2;
  const char* label3;
};

// clang-format off
const LevelRow kRows[] = {
    // name      mode      level group slot 1                 slot 2             slot 3             target labels
    {"Snow00",   "Snow",   0,  0,  Meals(2),               E,                 E,                 "/2", "", ""},
    {"Snow01",   "Snow",   1,  1,  {"Deer", 1, 1},         E,                 E,                 "/1", "", ""},
    {"Snow02",   "Snow",   2,  2,  E,                      E,                 E,                 "", "", ""},
    {"Snow03",   "Snow",   3,  3,  {"Rhino", 2, 2},        E,                 E,                 "/2", "", ""},
    {"Snow04",   "Snow",   4,  4,  E,                      E,                 E,                 "", "", ""},
    {"Snow05",   "Snow",   5,  5,  {"Ibex", 3, 3},         E,                 E,                 "/3", "", ""},
    {"Snow06",   "Snow",   6,  6,  {"Morvak", 1, 4},       E,                 E,                 "/1", "", ""},
    {"Snow07",   "Snow",   7,  7,  E,                      E,                 E,                 "", "", ""},
    {"Snow08",   "Snow",   8,  8,  E,                      E,                 E,                 "", "", ""},
    {"Snow09",   "Snow",   9,  9,  {"Ibex", 2, 3},         {"Deer", 3, 1},    E,                 "/2", "/3", ""},
    {"Snow10",   "Snow",   10, 10, {"Ibex", 1, 3},         {"Elephant", 1, 6}, E,                "/1", "/1", ""},
    {"Snow11",   "Snow",   11, 11, {"Ibex", 1, 3},         {"Deer", 1, 1},    {"Rabbit", 1, 5},  "/1", "/1", "/1"},
    {"Snow12",   "Snow",   12, 12, {"Rabbit", 2, 5},       E,                 E,                 "/2", "", ""},
    {"Snow13",   "Snow",   13, 13, E,                      E,                 E,                 "0", "", ""},
    {"Snow14",   "Snow",   14, 14, E,                      E,                 E,                 "0", "", ""},
    {"Snow15",   "Snow",   15, 15, Meals(4),               E,                 E,                 "/4", "", ""},
    {"Snow16",   "Snow",   16, 16, Meals(2),               {"Deer", 2, 1},    {"Rhino", 2, 2},   "/2", "/2", "/2"},
    {"Snow17",   "Snow",   17, 17, {"Deer", 2, 1},         E,                 E,                 "/2", "", ""},
    {"Snow18",   "Snow",   18, 18, {"Morvak", 2, 4},       E,                 E,                 "/2", "", ""},
    {"Snow19",   "Snow",   19, 19, {"Rhino", 3, 2},        E,                 E,                 "/3", "", ""},
    {"Jungle00", "Jungle", 0,  1,  {"Deer", 1, 1},         E,                 E,                 "/1", "", ""},
    {"Jungle01", "Jungle", 1,  3,  {"Rhino", 2, 2},        E,                 E,                 "/2", "", ""},
    {"Jungle02", "Jungle", 2,  5,  {"Ibex", 3, 3},         E,                 E,                 "/3", "", ""},
    {"Jungle03", "Jungle", 3,  7,  E,                      E,                 E,                 "", "", ""},
    {"Jungle04", "Jungle", 4,  9,  {"Ibex", 2, 3},         {"Deer", 3, 1},    E,                 "/2", "/3", ""},
    {"Jungle05", "Jungle", 5,  12, {"Rabbit", 2, 5},       E,                 E,                 "/2", "", ""},
    {"Jungle06", "Jungle", 6,  14, E,                      E,                 E,                 "0", "", ""},
    {"Jungle07", "Jungle", 7,  16, Meals(2),               {"Deer", 2, 1},    {"Rhino", 2, 2},   "/2", "/2", "/2"},
    {"Jungle08", "Jungle", 8,  18, {"Morvak", 2, 4},       E,                 E,                 "/2", "", ""},
    {"Jungle09", "Jungle", 9,  0,  Meals(2),               E,                 E,                 "/2", "", ""},
    {"Jungle10", "Jungle", 10, 2,  E,                      E,                 E,                 "", "", ""},
    {"Jungle11", "Jungle", 11, 4,  E,                      E,                 E,                 "", "", ""},
    {"Jungle12", "Jungle", 12, 6,  {"Morvak", 1, 4},       E,                 E,                 "/1", "", ""},
    {"Jungle13", "Jungle", 13, 8,  E,                      E,                 E,                 "", "", ""},
    {"Jungle14", "Jungle", 14, 11, {"Ibex", 1, 3},         {"Deer", 1, 1},    {"Rabbit", 1, 5},  "/1", "/1", "/1"},
    {"Jungle15", "Jungle", 15, 13, E,                      E,                 E,                 "0", "", ""},
    {"Jungle16", "Jungle", 16, 15, Meals(4),               E,                 E,                 "/4", "", ""},
    {"Jungle17", "Jungle", 17, 17, {"Deer", 2, 1},         E,                 E,                 "/2", "", ""},
    {"Jungle18", "Jungle", 18, 19, {"Rhino", 3, 2},        E,                 E,                 "/3", "", ""},
    {"Jungle19", "Jungle", 19, 10, {"Ibex", 1, 3},         {"Elephant", 1, 6}, E,                "/1", "/1", ""},
    // A first run has no mode: the jungle table, in no environment.
    {"NoMode00", "",       0,  1,  {"Deer", 1, 1},         E,                 E,                 "/1", "", ""},
    {"OtherMode07", "Savanna", 7, 16, Meals(2),            {"Deer", 2, 1},    {"Rhino", 2, 2},   "/2", "/2", "/2"},
    // Outside the tables: no group, no task, and the scene's labels and icons stay.
    {"Snow20",   "Snow",   20, -1, E,                      E,                 E,                 "scene text", "scene text", "scene text"},
    {"SnowMinus1", "Snow", -1, -1, E,                      E,                 E,                 "scene text", "scene text", "scene text"},
    {"Jungle20", "Jungle", 20, -1, E,                      E,                 E,                 "scene text", "scene text", "scene text"},
};
// clang-format on

class TaskTable : public ::testing::TestWithParam<LevelRow> {};

// Each row starts a level of its own from the saved mode and level, then compares the whole
// visible result with the row: groups, slots, labels, icons, the logged announcement and whether
// the level counts as complete.
TEST_P(TaskTable, StartOfTheLevelSetsGroupSlotsLabelsAndIcons) {
  const LevelRow& row = GetParam();
  level_test::LevelFixture level;
  PlayerPrefs::SetString("Mode", row.mode);
  PlayerPrefs::SetInt("Level", row.level);
  // Mode and Level must be in the store before this call, since the start of the level picks its
  // table row from them.
  level.LoadAndStart();
  MorvakGameManager& m = *level.o.manager;

  // Every group is checked, not just the expected one, so a second group left on fails too. With a
  // group of -1 the comparison is never true and all of them must be off.
  for (int g = 0; g < level_test::LevelFixture::kGroups; ++g)
    EXPECT_EQ(level.o.groups[static_cast<size_t>(g)]->activeSelf(), g == row.group)
        << "group " << g;

  // The manager keeps its slots in separately numbered fields; gathering them in arrays of the
  // same order lets one loop check slot k throughout.
  const SlotRow slots[] = {row.s1, row.s2, row.s3};
  const std::string prey[] = {m.PreyName, m.PreyName2, m.PreyName3};
  const int target[] = {m.TargetTask, m.TargetTask2, m.TargetTask3};
  const int status[] = {m.TaskStatus, m.TaskStatus2, m.TaskStatus3};
  const char* labels[] = {row.label1, row.label2, row.label3};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE("slot " + std::to_string(k + 1));
    EXPECT_EQ(prey[k], slots[k].prey);
    EXPECT_EQ(target[k], slots[k].target);
    EXPECT_EQ(status[k], 0);
    // For levels outside the tables the expected "scene text" proves that the start did not write
    // to the label at all.
    EXPECT_EQ(level.o.targetLabels[k]->text, labels[k]);
    EXPECT_EQ(level.o.statusLabels[k]->text, "0");  // progress labels keep their scene text
    platform::Image* icon = level.o.slotIcons[k];
    // An icon of -1 means two different things. In Snow 1, slot 2 is unused and its image must be
    // disabled; in Snow 20 there is no table row, so the same -1 expects the image still enabled,
    // with no sprite, as the scene had it.
    if (row.group >= 0 && slots[k].icon < 0) {
      EXPECT_FALSE(icon->enabled());
    } else {
      EXPECT_TRUE(icon->enabled());
      EXPECT_EQ(icon->sprite, slots[k].icon < 0 ? nullptr : level.sprite(slots[k].icon));
    }
  }
  // Only the Snow mode announces its assignment.
  EXPECT_EQ(level.w.logged("ASSIGN TASK CHLRA HA"), std::string(row.mode) == "Snow")
      << level.w.log();
  // The objective is shown whether or not the level has a task.
  EXPECT_TRUE(level.o.objective->activeSelf());
  // A level without tasks is already complete; one with tasks is not.
  EXPECT_EQ(m.TasksComplete(), row.s1.target == 0 && row.s2.target == 0 && row.s3.target == 0);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores; hence "SnowMinus1" and not "Snow-1".
INSTANTIATE_TEST_SUITE_P(Levels, TaskTable, ::testing::ValuesIn(kRows),
                         [](const auto& p) { return std::string(p.param.name); });

// The Jungle order names every Snow layout exactly once.
TEST(JungleLayoutOrder, IsAPermutationOfTheSnowLayouts) {
  // One counter for each Snow layout, starting at 0.
  std::array<int, morvak::kTaskLevelCount> seen{};
  for (int s : morvak::kJungleLayoutOrder) {
    // These two checks stop the test instead of letting it go on, because s is used as an index
    // straight after and a value out of range would write outside the array.
    ASSERT_GE(s, 0);
    ASSERT_LT(s, morvak::kTaskLevelCount);
    ++seen[static_cast<size_t>(s)];
  }
  // A layout named twice leaves a 2 here and one left out leaves a 0, so all ones means that none
  // is missing or repeated.
  for (int n : seen)
    EXPECT_EQ(n, 1);
}

// ---- the rules of a level ----

using morvak::LevelRules;
using Carried = LevelRules::Carried;

// Which level-specific rule a level has, as one letter: E eating, C first carry, F family
// carry, R rabbit carry, S escort, M mate, - none.
char RuleLetter(const LevelRules& r) {
  // The first match wins, so if a level ever had two of these rules, only the earlier one would
  // show. Keep that in mind when adding a rule.
  if (r.eatingLevel()) return 'E';
  if (r.firstCarry()) return 'C';
  if (r.familyCarry()) return 'F';
  if (r.rabbitCarry()) return 'R';
  if (r.escort()) return 'S';
  if (r.mateLevel()) return 'M';
  // A level with a race and nothing else also ends here: Snow 4 gives '-', and its race is checked
  // on its own.
  return '-';
}

// One mode, level and free-roam setting with the rules expected of it. Race, carried prey and
// camera distance have their own fields because they combine with the letter: Snow 13 is 'R',
// carries a rabbit and closes in to 4.5.
struct RuleRow {
  const char* name;
  const char* mode;
  int level;
  // 1 is free roam, 0 is not.
  int freeMode;
  char rule;
  bool race;
  Carried carried;
  float closeIn;  // 0: the configured distance
};

class LevelRulesOf : public ::testing::TestWithParam<RuleRow> {};

TEST_P(LevelRulesOf, TheModeTheLevelAndFreeRoam) {
  const RuleRow& r = GetParam();
  // The rules come from these three values alone, so no scene, manager or saved store is needed
  // here.
  const LevelRules rules(r.mode, r.level, r.freeMode);
  EXPECT_EQ(RuleLetter(rules), r.rule);
  // Free roam ends some races but not all: Snow 14 loses its race with it, while Snow 4 keeps its
  // own. Jungle 6 and Jungle 11 pair up with them in the same way.
  EXPECT_EQ(rules.race(), r.race);
  // Deer is the answer even for levels without a carrying rule, as long as there is an
  // environment; the rabbit levels give Rabbit, and a mode that is neither Snow nor Jungle gives
  // Nothing.
  EXPECT_EQ(rules.carried(), r.carried);
  // An absent distance is turned into 0 so that it can stand in the table; a rule that really
  // returned 0 would look the same.
  EXPECT_EQ(rules.closeInDistance().value_or(0), r.closeIn);
  EXPECT_EQ(rules.freeRoam(), r.freeMode == 1);
}

// The rows without an environment use levels that do have a rule in Jungle: 9 is its eating level,
// 11 a race and 15 the rabbit carry. They show that the rules depend on the mode and not just on
// the level number.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelRulesOf,
    ::testing::Values(RuleRow{"Snow0", "Snow", 0, 0, 'E', false, Carried::Deer, 0},
                      RuleRow{"Snow2", "Snow", 2, 0, 'C', false, Carried::Deer, 0},
                      RuleRow{"Snow4", "Snow", 4, 0, '-', true, Carried::Deer, 0},
                      RuleRow{"Snow4FreeRoam", "Snow", 4, 1, '-', true, Carried::Deer, 0},
                      RuleRow{"Snow6", "Snow", 6, 0, 'M', false, Carried::Deer, 0},
                      RuleRow{"Snow7", "Snow", 7, 0, 'S', false, Carried::Deer, 0},
                      RuleRow{"Snow8", "Snow", 8, 0, 'F', false, Carried::Deer, 0},
                      RuleRow{"Snow11", "Snow", 11, 0, '-', false, Carried::Deer, 0},
                      RuleRow{"Snow12", "Snow", 12, 0, '-', false, Carried::Deer, 4.5f},
                      RuleRow{"Snow13", "Snow", 13, 0, 'R', false, Carried::Rabbit, 4.5f},
                      RuleRow{"Snow14", "Snow", 14, 0, '-', true, Carried::Deer, 0},
                      RuleRow{"Snow14FreeRoam", "Snow", 14, 1, '-', false, Carried::Deer, 0},
                      RuleRow{"Snow17", "Snow", 17, 0, '-', false, Carried::Deer, 4.5f},
                      RuleRow{"Snow20", "Snow", 20, 0, '-', false, Carried::Deer, 0},
                      RuleRow{"Jungle3", "Jungle", 3, 0, 'S', false, Carried::Deer, 0},
                      RuleRow{"Jungle5", "Jungle", 5, 0, '-', false, Carried::Deer, 4.5f},
                      RuleRow{"Jungle6", "Jungle", 6, 0, '-', true, Carried::Deer, 0},
                      RuleRow{"Jungle6FreeRoam", "Jungle", 6, 1, '-', false, Carried::Deer, 0},
                      RuleRow{"Jungle9", "Jungle", 9, 0, 'E', false, Carried::Deer, 0},
                      RuleRow{"Jungle10", "Jungle", 10, 0, 'C', false, Carried::Deer, 0},
                      RuleRow{"Jungle11FreeRoam", "Jungle", 11, 1, '-', true, Carried::Deer, 0},
                      RuleRow{"Jungle12", "Jungle", 12, 0, 'M', false, Carried::Deer, 0},
                      RuleRow{"Jungle13", "Jungle", 13, 0, 'F', false, Carried::Deer, 0},
                      RuleRow{"Jungle15", "Jungle", 15, 0, 'R', false, Carried::Rabbit, 4.5f},
                      RuleRow{"Jungle17", "Jungle", 17, 0, '-', false, Carried::Deer, 4.5f},
                      RuleRow{"Jungle0", "Jungle", 0, 0, '-', false, Carried::Deer, 0},
                      // Without an environment no level has a rule of its own.
                      RuleRow{"NoMode4", "", 4, 0, '-', false, Carried::Nothing, 0},
                      RuleRow{"NoMode9", "", 9, 0, '-', false, Carried::Nothing, 0},
                      RuleRow{"NoMode11", "", 11, 0, '-', false, Carried::Nothing, 0},
                      RuleRow{"OtherMode15", "Savanna", 15, 0, '-', false, Carried::Nothing, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// Every Jungle level has the rules of the Snow layout it replays, and its tasks.
TEST(LevelRules, AJungleLevelHasTheRulesOfItsSnowLayout) {
  // Takes each Jungle level j, looks up the Snow layout s it replays, and expects equal answers
  // from both. Jungle 5, for example, has the content group of Snow 12 in the task table, and both
  // close in to 4.5.
  for (int j = 0; j < morvak::kTaskLevelCount; ++j) {
    // Names the Jungle level in a failure message, which the checks inside the loop would not show
    // by themselves.
    SCOPED_TRACE(j);
    const int s = morvak::kJungleLayoutOrder[static_cast<size_t>(j)];
    // Both settings are compared because free roam changes the race of some layouts, and it must
    // do so alike in both modes.
    for (int freeMode : {0, 1}) {
      const LevelRules jungle("Jungle", j, freeMode);
      const LevelRules snow("Snow", s, freeMode);
      EXPECT_EQ(RuleLetter(jungle), RuleLetter(snow));
      EXPECT_EQ(jungle.race(), snow.race());
      EXPECT_EQ(jungle.carried(), snow.carried());
      EXPECT_EQ(jungle.closeInDistance(), snow.closeInDistance());
      // Compares pointers: both modes must lead to the very same table entry, not to two entries
      // with equal contents. The tasks are therefore shared as well.
      EXPECT_EQ(jungle.layout(), snow.layout());
    }
  }
  // The meal that wins a level asks at the raised level: Snow 0 and Jungle 9 only.
  EXPECT_TRUE(LevelRules("Snow", 5, 0).EatingLevelAt(0));
  // The level passed in decides, not the one the rules were made for. These rules belong to Snow
  // 0, an eating level, and still say no for level 1.
  EXPECT_FALSE(LevelRules("Snow", 0, 0).EatingLevelAt(1));
  // The other way round: made for Jungle 8, which is not the eating level, and asked about 9,
  // which is.
  EXPECT_TRUE(LevelRules("Jungle", 8, 0).EatingLevelAt(9));
  // Level 9 is the eating level only in Jungle, so without a mode the answer is no, even though
  // the Jungle layouts are used then.
  EXPECT_FALSE(LevelRules("", 9, 0).EatingLevelAt(9));
  // Outside the table: no layout, no rule.
  EXPECT_EQ(LevelRules("Snow", -1, 0).layout(), nullptr);
  // The levels run from 0 to 19, so 20 is the first one past the end, as -1 is the last one before
  // the start.
  EXPECT_EQ(LevelRules("Jungle", 20, 0).layout(), nullptr);
  // Without a mode the layout still comes from the Jungle table, so the level has tasks although
  // it has no rules of its own.
  EXPECT_EQ(LevelRules("", 3, 0).layout(), morvak::JungleLevelLayout(3));
}

}  // namespace
