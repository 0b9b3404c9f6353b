// The two task tables.
#include "level/LevelTasks.h"

#include "core/Names.h"

namespace morvak {

namespace {

constexpr TaskSlotRow kEmpty = {"", 0, kIconNone};
// A meal slot has an empty prey name like kEmpty; its count and the meat icon set it apart.
constexpr TaskSlotRow Meals(int n) {
  return {"", n, kIconMeat};
}
constexpr TaskSlotRow Hunt(const char* prey, int n, int icon) {
  return {prey, n, icon};
}

using namespace kinds;

}  // namespace

// clang-format off
using R = LayoutRule;
// Named so that the rows with the close camera stand out in the last column, which
// LevelRules::closeInDistance() reads.
constexpr bool kClose = true;
// The position of a row is its Snow level, and kJungleLayoutOrder refers to rows by the same
// index, so inserting or moving one changes both modes. The numbers in the row comments are not
// checked by anything. Rows with three empty slots (2, 4, 7, 8, 13 and 14) each name a carry, race
// or escort in the rule column instead.
const std::array<LevelLayout, kTaskLevelCount> kSnowLevels = {{
    //       group   slot 1                          slot 2                              slot 3                          plain label rule             camera
    /*  0 */ {0,   {Meals(2),                       kEmpty,                             kEmpty                       }, false, R::Eating,      false},
    /*  1 */ {1,   {Hunt(kDeer, 1, kIconDeer),      kEmpty,                             kEmpty                       }, false, R::None,        false},
    /*  2 */ {2,   {kEmpty,                         kEmpty,                             kEmpty                       }, false, R::FirstCarry,  false},
    /*  3 */ {3,   {Hunt(kRhino, 2, kIconRhino),    kEmpty,                             kEmpty                       }, false, R::None,        false},
    /*  4 */ {4,   {kEmpty,                         kEmpty,                             kEmpty                       }, false, R::Race,        false},
    /*  5 */ {5,   {Hunt(kIbex, 3, kIconIbex),      kEmpty,                             kEmpty                       }, false, R::None,        false},
    /*  6 */ {6,   {Hunt(kMorvak, 1, kIconMorvak),  kEmpty,                             kEmpty                       }, false, R::Mate,        false},
    /*  7 */ {7,   {kEmpty,                         kEmpty,                             kEmpty                       }, false, R::Escort,      false},
    /*  8 */ {8,   {kEmpty,                         kEmpty,                             kEmpty                       }, false, R::FamilyCarry, false},
    /*  9 */ {9,   {Hunt(kIbex, 2, kIconIbex),      Hunt(kDeer, 3, kIconDeer),          kEmpty                       }, false, R::None,        false},
    /* 10 */ {10,  {Hunt(kIbex, 1, kIconIbex),      Hunt(kElephant, 1, kIconElephant),  kEmpty                       }, false, R::None,        false},
    /* 11 */ {11,  {Hunt(kIbex, 1, kIconIbex),      Hunt(kDeer, 1, kIconDeer),          Hunt(kRabbit, 1, kIconRabbit)}, false, R::None,        false},
    /* 12 */ {12,  {Hunt(kRabbit, 2, kIconRabbit),  kEmpty,                             kEmpty                       }, false, R::None,        kClose},
    /* 13 */ {13,  {kEmpty,                         kEmpty,                             kEmpty                       }, true,  R::RabbitCarry, kClose},
    /* 14 */ {14,  {kEmpty,                         kEmpty,                             kEmpty                       }, true,  R::RaceInTasks, false},
    /* 15 */ {15,  {Meals(4),                       kEmpty,                             kEmpty                       }, false, R::None,        false},
    /* 16 */ {16,  {Meals(2),                       Hunt(kDeer, 2, kIconDeer),          Hunt(kRhino, 2, kIconRhino)  }, false, R::None,        false},
    /* 17 */ {17,  {Hunt(kDeer, 2, kIconDeer),      kEmpty,                             kEmpty                       }, false, R::None,        kClose},
    /* 18 */ {18,  {Hunt(kMorvak, 2, kIconMorvak),  kEmpty,                             kEmpty                       }, false, R::None,        false},
    /* 19 */ {19,  {Hunt(kRhino, 3, kIconRhino),    kEmpty,                             kEmpty                       }, false, R::None,        false},
}};

// Jungle level j plays Snow layout kJungleLayoutOrder[j]:
//                                                        j = 0   1   2   3   4   5   6   7   8   9  10  11  12  13  14  15  16  17  18  19
const std::array<int, kTaskLevelCount> kJungleLayoutOrder = { 1,  3,  5,  7,  9, 12, 14, 16, 18,  0,  2,  4,  6,  8, 11, 13, 15, 17, 19, 10};
// clang-format on

const LevelLayout* SnowLevelLayout(int level) {
  // Tested while `level` is still signed, because a negative value cast to size_t would become a
  // huge index. Callers must be ready for null, as RuleOf() is.
  if (level < 0 || level >= kTaskLevelCount) return nullptr;
  // The result points into the static table, so callers neither own nor free it.
  return &kSnowLevels[static_cast<size_t>(level)];
}

const LevelLayout* JungleLevelLayout(int level) {
  // This check protects the read of kJungleLayoutOrder; the one inside SnowLevelLayout() would
  // come too late for that.
  if (level < 0 || level >= kTaskLevelCount) return nullptr;
  // Jungle level 5 reads 12 from the order and so shares Snow's row 12: two rabbits, content group
  // 12 and the close camera. The order holds every row index from 0 to 19 exactly once; a repeated
  // number would play one layout twice and drop another.
  return SnowLevelLayout(kJungleLayoutOrder[static_cast<size_t>(level)]);
}

std::string TargetLabel(const LevelLayout& layout, int slotIndex) {
  // `slotIndex` counts from 0 and must lie within the three slots, as it is not checked here.
  const TaskSlotRow& slot = layout.slots[static_cast<size_t>(slotIndex)];
  // Must come before the used() test: rows 13 and 14 have an empty first slot with target 0, and
  // their label is "0" instead of blank. The flag affects the first slot alone.
  if (slotIndex == 0 && layout.plainFirstLabel) return std::to_string(slot.target);
  if (!slot.used()) return "";
  // A used slot with target 3 gives "/3".
  return std::string("/").append(std::to_string(slot.target));
}

}  // namespace morvak
