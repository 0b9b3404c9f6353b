// Light: registration and lookup.
#include "platform/render/Light.h"

#include "platform/core/World.h"
#include "platform/reflect/Registry.h"
#include "platform/render/RenderList.h"

namespace platform {
namespace {

// Registers the light's fields for content and finds the sun through the world's RenderList, which
// lights join when enabled and leave when disabled.
const bool kLightRegistered = RegisterClass<Light>("Light", [](ClassBuilder<Light>& c) {
  c.Base<Behaviour>().Field("colour", &Light::colour).Field("intensity", &Light::intensity);
});

}  // namespace

Light* Light::FindSun(const World& world) {
  const RenderList* list = world.FindService<RenderList>();
  if (!list) return nullptr;  // no light was ever enabled here
  // List order decides between several lights. Empty references are skipped before the active
  // check reads them.
  for (const Ref<Light>& l : list->lights())
    if (l && l->isActiveAndEnabled()) return l.get();
  return nullptr;
}

void Light::OnEnable() {
  world()->GetService<RenderList>().Add(this);
}

void Light::OnDisable() {
  world()->GetService<RenderList>().Remove(this);
}

}  // namespace platform
