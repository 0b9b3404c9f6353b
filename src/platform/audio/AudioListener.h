// Where a scene's sound is heard from. Kept for content that places one on its camera; the
// mixer is not positional, so it has no settings of its own.
#pragma once

#include "platform/core/Component.h"

namespace platform {

class AudioListener : public Behaviour {};

}  // namespace platform
