// SceneRenderSettings: a scene's sky, fog and ambient light.
#include "platform/render/SceneRenderSettings.h"

#include "platform/core/World.h"
#include "platform/reflect/Registry.h"
#include "platform/render/RenderSettings.h"

namespace platform {
namespace {

// Copies one component's five look values into the world's shared RenderSettings, on Awake and
// again at each call of Apply. Changing a field afterwards shows only once Apply runs again, which
// is registered by name beside the fields.
const bool kRegistered = RegisterClass<SceneRenderSettings>(
    "SceneRenderSettings", [](ClassBuilder<SceneRenderSettings>& c) {
      c.Base<Behaviour>()
          .Field("fog", &SceneRenderSettings::fog)
          .Field("fogColour", &SceneRenderSettings::fogColour)
          .Field("fogDensity", &SceneRenderSettings::fogDensity)
          .Field("skybox", &SceneRenderSettings::skybox)
          .Field("ambientLight", &SceneRenderSettings::ambientLight)
          .Method("Apply", &SceneRenderSettings::Apply);
    });

}  // namespace

void SceneRenderSettings::Awake() {
  Apply();
}

void SceneRenderSettings::Apply() {
  // Goes through the component's own world, not RenderSettings::Get(), which would pick whichever
  // world is current.
  RenderSettings& rs = world()->GetService<RenderSettings>();
  rs.fog = fog;
  rs.fogColour = fogColour;
  rs.fogDensity = fogDensity;
  // Only the name is copied here; RenderSettings::ResolveSky turns it into colours.
  rs.skybox = skybox;
  rs.ambientLight = ambientLight;
}

}  // namespace platform
