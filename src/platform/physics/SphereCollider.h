// A sphere-shaped collider. Under a non-uniform scale the largest axis scales the radius.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;  // local units

  bool GetWorldShape(WorldShape& out) const override;
};

}  // namespace platform
