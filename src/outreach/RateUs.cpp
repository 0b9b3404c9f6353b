// The rating prompt: its single instance, the whole-hour interval check and the answers.
#include "outreach/RateUs.h"

#include <charconv>
#include <chrono>

#include "core/PrefKeys.h"
#include "outreach/CrossPromo.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"

namespace morvak {

using platform::Debug;
using platform::PlayerPrefs;

platform::Ref<RateUs> RateUs::i;

namespace {
std::function<std::int64_t()>& Clock() {
  static std::function<std::int64_t()> clock;
  return clock;
}
constexpr std::int64_t kSecondsPerHour = 3600;
}  // namespace

std::int64_t RateUs::Now() {
  if (Clock()) return Clock()();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void RateUs::SetClock(std::function<std::int64_t()> clock) {
  Clock() = std::move(clock);
}

std::optional<std::int64_t> RateUs::ParseTime(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string RateUs::StorePage() {
  return CrossPromo::StorePage(platform::Application::identifier());
}

void RateUs::Awake() {
  // The live object is claimed when it wakes, so that the menu's CheckRating finds it
  // whichever of the two starts first.
  if (!i) i = this;
}

void RateUs::Start() {
  if (i.get() == this) {
    world()->DontDestroyOnLoad(gameObject());
  } else {
    world()->Destroy(gameObject());  // a copy in a later scene: gone at the end of the frame
  }
  if (checkRateOnStart) RateSequence();
}

void RateUs::OnDestroy() {
  if (i.get() == this) i = nullptr;
}

void RateUs::CheckRating() {
  if (!i) {
    Debug::LogWarning("RateUs.CheckRating: there is no rating object");
    return;
  }
  i->RateSequence();
}

void RateUs::ShowRatingUnconditionally() {
  if (i && i->ratePanel) i->ratePanel->SetActive(true);
}

void RateUs::RateSequence() {
  if (PlayerPrefs::GetInt(keys::kNeverRate) != 0) return;
  const std::int64_t now = Now();
  // A stored time that is not a decimal number of seconds counts as none: it is stamped
  // again, as on the first check.
  const std::optional<std::int64_t> old =
      PlayerPrefs::HasKey(keys::kOldDateTime)
          ? ParseTime(PlayerPrefs::GetString(keys::kOldDateTime))
          : std::nullopt;
  if (!old) {
    PlayerPrefs::SetString(keys::kOldDateTime, std::to_string(now));
    return;
  }
  if (PlayerPrefs::GetInt(keys::kFirstTimeRateUs) == 0) {
    ShowRatingUnconditionally();
    PlayerPrefs::SetInt(keys::kFirstTimeRateUs, 1);
  }
  // Whole hours since 1970, not elapsed seconds: 10:59:59 and 10:00:00 of the next day are
  // 24 hours apart.
  const std::int64_t nowHours = now / kSecondsPerHour;
  const std::int64_t oldHours = *old / kSecondsPerHour;
  if (nowHours < oldHours + showAfterHours) return;
  RatingPopup();
  PlayerPrefs::SetString(keys::kOldDateTime, std::to_string(now));
  Debug::Log("worked");
}

void RateUs::RatingPopup() {
  CrossPromo::HideCrossPromotionIcon();
  // The live object's panel: a copy in a later scene goes at the end of its frame, and a
  // prompt on its panel would vanish with the icon left hidden.
  RateUs* shown = i ? i.get() : this;
  if (shown->ratePanel) shown->ratePanel->SetActive(true);
}

void RateUs::LaterRate() {
  if (ratePanel) ratePanel->SetActive(false);
  CrossPromo::ShowCrossPromotionIcon();
}

void RateUs::NeverRate() {
  PlayerPrefs::SetInt(keys::kNeverRate, 1);
  if (ratePanel) ratePanel->SetActive(false);
  CrossPromo::ShowCrossPromotionIcon();
}

void RateUs::Rate() {
  PlayerPrefs::SetInt(keys::kNeverRate, 1);
  if (ratePanel) ratePanel->SetActive(false);
  CrossPromo::ShowCrossPromotionIcon();
  platform::Application::OpenURL(StorePage());
}

std::string RateUs::InstanceField() const {
  return i ? platform::FormatObjectPath(i->gameObject()) : std::string("null");
}

const bool RateUs::kRegistered =
    platform::RegisterClass<RateUs>("RateUs", [](platform::ClassBuilder<RateUs>& c) {
      c.Base<platform::Behaviour>()
          .Property("i", &RateUs::InstanceField, &RateUs::SetInstanceField)
          .Field("ratePanel", &RateUs::ratePanel)
          .Field("checkRateOnStart", &RateUs::checkRateOnStart)
          .Field("showAfterHours", &RateUs::showAfterHours)
          .Method("CheckRating", &RateUs::CheckRatingOn)
          .Method("ShowRatingUnconditionally", &RateUs::ShowRatingUnconditionallyOn)
          .Method("RateSequence", &RateUs::RateSequence)
          .Method("RatingPopup", &RateUs::RatingPopup)
          .Method("LaterRate", &RateUs::LaterRate)
          .Method("NeverRate", &RateUs::NeverRate)
          .Method("Rate", &RateUs::Rate);
    });

}  // namespace morvak
