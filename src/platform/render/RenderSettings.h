// The look of the current scene that is not an object: the sky, fog and ambient light. The
// level manager sets them ("fog on, fog colour := ..., the scene's sky := ..."); a scene
// can set them with a SceneRenderSettings object. They go back to the defaults when a scene
// is unloaded. One per world; headless worlds keep them too (nothing draws them).
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace platform {

// The colours of a gradient sky: straight up, at the horizon, and below it.
struct SkyGradient {
  Colour top, horizon, ground;
};

class RenderSettings : public Service {
 public:
  RenderSettings() = default;
  explicit RenderSettings(World& world);
  // The settings of the current world.
  static RenderSettings& Get();

  bool fog = false;
  Colour fogColour{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0.01f;  // exponential squared fog, per world unit
  // The sky material by name: a gradient in assets/resources/Skies/<name>.json ("Default",
  // "SnowSky", "JungleSky") or one defined with DefineSky; or a flat colour "#RRGGBB".
  // Empty, or a sky that cannot be read: the camera's background colour.
  std::string skybox = "Default";
  Colour ambientLight{0.42f, 0.45f, 0.5f, 1};

  // Back to the defaults above.
  void Reset();
  void BeforeSceneUnload() override { Reset(); }

  // Adds or replaces a named sky material for every world.
  static void DefineSky(const std::string& name, const SkyGradient& gradient);
  // The gradient of a sky material name or colour; false for an empty name or one whose
  // file is missing or wrong (logged once, with the file and the fault).
  static bool ResolveSky(const std::string& skybox, SkyGradient& out);
};

}  // namespace platform
