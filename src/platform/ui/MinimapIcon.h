// A minimap icon: put on a world object (an animal, a meat piece, a way point) it shows on
// every minimap while it is enabled on an active object. DestroyIcon removes the icon for
// good (the component goes at the end of the frame); destroying the object does the same.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Sprite.h"

namespace platform {

class MinimapIcon : public Behaviour {
 public:
  Sprite* sprite = nullptr;
  Colour colour = Colour::white();
  float size = 20;             // reference pixels
  bool clampToBorder = false;  // shown at the minimap's edge when out of its view

  // Takes the icon off the minimaps now and destroys this component.
  void DestroyIcon();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace platform
