// A box-shaped collider: `size` in the object's local units around `center`.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider final : public Collider {
 public:
  Vector3 size{1, 1, 1};  // full edge lengths in local units

  bool GetWorldShape(WorldShape& out) const override;
  bool GetLocalShape(LocalShape& out) const override {
    out = {0, isTrigger, center, size, 0, 0, 0};
    return true;
  }
};

}  // namespace platform
