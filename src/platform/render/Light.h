// A directional light (the sun): it shines along its object's forward direction. Without one
// in the scene the renderer lights from high in the south-west.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class World;

class Light : public Behaviour {
 public:
  Colour colour{1.0f, 0.96f, 0.88f, 1};
  float intensity = 1;

  // The first enabled light of the world on an active object, or null (from the render
  // list, not a scan of the world).
  static Light* FindSun(const World& world);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
