// A capsule-shaped collider: a cylinder with half-sphere caps along one local axis.
// `height` is the full length including both caps (a height below 2 * radius is a sphere).
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider final : public Collider {
 public:
  float radius = 0.5f;  // local units
  float height = 2.0f;  // local units, caps included
  int direction = 1;    // the long axis: 0 = x, 1 = y, 2 = z

  bool GetWorldShape(WorldShape& out) const override;
  bool GetLocalShape(LocalShape& out) const override {
    out = {2, isTrigger, center, {}, radius, height, direction};
    return true;
  }
};

}  // namespace platform
