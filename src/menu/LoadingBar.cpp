// The loading bar's fill.
#include "menu/LoadingBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Time.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace morvak {

// Shows the empty bar at once, so no earlier fill is visible before the first Update.
void LoadingBar::Start() {
  elapsed_ = 0;
  Show();
}

void LoadingBar::Update() {
  elapsed_ += platform::Time::deltaTime();
  Show();
}

void LoadingBar::Show() {
  // A duration of zero or less counts as full, which avoids the division. The clamp holds the bar
  // at 1 while elapsed_ keeps growing.
  progress_ = seconds > 0 ? std::clamp(elapsed_ / seconds, 0.0f, 1.0f) : 1.0f;
  if (platform::Image* image = fill.get()) image->SetFillAmount(progress_);
  // Rounded down, so "100%" appears only on a full bar: 2.99 s of 3 gives 0.996 and shows "99%".
  if (platform::Text* label = percent.get())
    label->text = std::to_string(static_cast<int>(std::floor(progress_ * 100))) + "%";
}

namespace {
const bool kRegistered =
    platform::RegisterClass<LoadingBar>("LoadingBar", [](platform::ClassBuilder<LoadingBar>& c) {
      c.Base<platform::Behaviour>()
          .Field("seconds", &LoadingBar::seconds)
          .Field("fill", &LoadingBar::fill)
          .Field("percent", &LoadingBar::percent);
    });
}  // namespace

}  // namespace morvak
