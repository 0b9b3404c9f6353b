// Light: registration and lookup.
#include "platform/render/Light.h"

#include "platform/core/World.h"
#include "platform/reflect/Registry.h"

namespace platform {
namespace {

const bool kLightRegistered = RegisterClass<Light>("Light", [](ClassBuilder<Light>& c) {
  c.Base<Behaviour>().Field("colour", &Light::colour).Field("intensity", &Light::intensity);
});

}  // namespace

Light* Light::FindSun(const World& world) {
  for (Light* l : world.FindObjectsOfType<Light>())
    if (l->isActiveAndEnabled()) return l;
  return nullptr;
}

}  // namespace platform
