// A sphere-shaped collider. Under a non-uniform scale the largest axis scales the radius.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;  // local units

  bool GetWorldShape(WorldShape& out) const override;
  bool GetLocalShape(LocalShape& out) const override {
    out = {1, isTrigger, center, {}, radius, 0, 0};
    return true;
  }
};

}  // namespace platform
