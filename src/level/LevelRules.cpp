// The rules of the level being played.
#include "level/LevelRules.h"

#include <utility>

#include "core/Names.h"
#include "core/PrefKeys.h"
#include "level/LevelTasks.h"
#include "platform/prefs/PlayerPrefs.h"

namespace morvak {

namespace {

constexpr float kCloseInDistance = 4.5f;  // world units behind the animal

// The layout whose task table a mode plays at `level`.
const LevelLayout* LayoutOf(std::string_view mode, int level) {
  // A mode without an environment still gets a Jungle layout here; RuleOf() is what keeps that
  // layout's rule from applying.
  return mode == modes::kSnow ? SnowLevelLayout(level) : JungleLevelLayout(level);
}

}  // namespace

LevelRules::LevelRules() : LevelRules("", 0, 0) {}

LevelRules::LevelRules(std::string mode, int level, int freeMode)
    : mode_(std::move(mode)), level_(level), freeMode_(freeMode) {
  // Reads the members, since the `mode` parameter has been moved from. The pointer leads into a
  // static table, so copies of this object can share it.
  layout_ = LayoutOf(mode_, level_);
}

LevelRules LevelRules::FromStore() {
  using platform::PlayerPrefs;
  return LevelRules(PlayerPrefs::GetString(keys::kMode), PlayerPrefs::GetInt(keys::kLevel),
                    PlayerPrefs::GetInt(keys::kFreeMode));
}

bool LevelRules::snow() const {
  return mode_ == modes::kSnow;
}

bool LevelRules::jungle() const {
  return mode_ == modes::kJungle;
}

// The layout's own rule counts only inside the two environments.
namespace {
// Folds "no environment" and "no layout" into None, so the queries below can compare rules without
// a null check of their own.
LayoutRule RuleOf(const LevelRules& r, const LevelLayout* layout) {
  return r.inEnvironment() && layout ? layout->rule : LayoutRule::None;
}
}  // namespace

bool LevelRules::EatingLevelAt(int level) const {
  // Looks up the layout for the level asked about instead of using layout_, which belongs to the
  // level being played. The eating row is layout 0: level 0 in Snow, level 9 in Jungle.
  return RuleOf(*this, LayoutOf(mode_, level)) == LayoutRule::Eating;
}

bool LevelRules::firstCarry() const {
  return RuleOf(*this, layout_) == LayoutRule::FirstCarry;
}

bool LevelRules::familyCarry() const {
  return RuleOf(*this, layout_) == LayoutRule::FamilyCarry;
}

bool LevelRules::rabbitCarry() const {
  return RuleOf(*this, layout_) == LayoutRule::RabbitCarry;
}

bool LevelRules::escort() const {
  return RuleOf(*this, layout_) == LayoutRule::Escort;
}

bool LevelRules::mateLevel() const {
  return RuleOf(*this, layout_) == LayoutRule::Mate;
}

bool LevelRules::race() const {
  // Snow level 4 (Race) counts in every play mode, while Snow level 14 (RaceInTasks) needs
  // "FreeMode" to be 0.
  const LayoutRule rule = RuleOf(*this, layout_);
  return rule == LayoutRule::Race || (rule == LayoutRule::RaceInTasks && taskPlay());
}

LevelRules::Carried LevelRules::carried() const {
  if (!inEnvironment()) return Carried::Nothing;
  // Deer is the answer for every other level in an environment, even one with nothing to carry, so
  // this value alone does not mark a carrying level.
  return rabbitCarry() ? Carried::Rabbit : Carried::Deer;
}

std::optional<float> LevelRules::closeInDistance() const {
  if (inEnvironment() && layout_ && layout_->closeIn) return kCloseInDistance;
  return std::nullopt;
}

}  // namespace morvak
