// Something loaded by path from assets/resources/ (a sprite, a clip, a template, a font).
// Resources are cached by path and live until the world's resource cache goes.
#pragma once

#include <string>

#include "platform/core/Object.h"

namespace platform {

class Resource : public Object {
 public:
  // The path it was loaded by, without the file extension ("SFX/Jump").
  std::string path;
};

}  // namespace platform
