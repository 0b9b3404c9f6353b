// Puts a scene's own render settings in place when the scene wakes: one object in a scene
// file with this component sets the sky, fog and ambient light for that scene.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class SceneRenderSettings : public Behaviour {
 public:
  bool fog = false;
  Colour fogColour{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0.01f;
  std::string skybox = "Default";
  Colour ambientLight{0.42f, 0.45f, 0.5f, 1};

  void Awake() override;
  // Writes these values into the world's render settings.
  void Apply();
};

}  // namespace platform
