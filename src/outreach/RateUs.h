// The rating prompt: at most once per interval of whole hours (on the device clock) the
// panel asks the player to rate the game, with three answers: later, never, and rate now
// (which opens this game's page in the store). The main menu runs the check when it starts;
// the object can also run it when it starts. While the panel is open the cross-promotion
// icon is hidden; each answer shows it again. The state lives in the store: "oldDateTime"
// (seconds since 1970 UTC, the first check and later the last prompt), "FirstTimeRateUs"
// and "NeverRate".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace morvak {

class RateUs : public platform::Behaviour {
 public:
  // The live rating object, or null.
  static platform::Ref<RateUs> i;

  platform::Ref<platform::GameObject> ratePanel;  // the prompt with its three answers
  bool checkRateOnStart = false;
  int showAfterHours = 24;  // whole hours between two prompts

  // Runs the interval check on the live rating object.
  static void CheckRating();
  // Shows the live object's panel, if it has one; the cross-promotion icon stays as it is.
  static void ShowRatingUnconditionally();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // The three answers.
  void LaterRate();
  void NeverRate();
  void Rate();

  // The interval check (see the algorithm in RateUs.cpp).
  void RateSequence();
  // Hides the cross-promotion icon and shows the prompt.
  void RatingPopup();

  // Seconds since 1970-01-01 00:00 UTC, from the system clock unless a test set a clock.
  static std::int64_t Now();
  // A clock for tests; an empty function returns to the system clock.
  static void SetClock(std::function<std::int64_t()> clock);
  // A stored time as a decimal integer of seconds; nullopt for anything else (an empty,
  // signed-garbage or out-of-range text), which the check treats as no stored time.
  static std::optional<std::int64_t> ParseTime(const std::string& text);
  // The store's page of this game.
  static std::string StorePage();

 private:
  static const bool kRegistered;
  void CheckRatingOn() { CheckRating(); }
  void ShowRatingUnconditionallyOn() { ShowRatingUnconditionally(); }
  // `i` as a field: the live object's path, or null; content cannot set it.
  std::string InstanceField() const;
  void SetInstanceField(std::string) {}
};

}  // namespace morvak
