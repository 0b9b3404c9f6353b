// The game's scene change.
#include "core/Fade.h"

#include "platform/core/Math.h"
#include "platform/ui/SceneFader.h"

namespace morvak {

void FadeTo(const char* scene) {
  platform::SceneFader::FadeTo(scene, platform::Color::black(), kFadeSpeed);
}

}  // namespace morvak
