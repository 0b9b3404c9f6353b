// A box-shaped collider: `size` in the object's local units around `center`.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider final : public Collider {
 public:
  Vector3 size{1, 1, 1};  // full edge lengths in local units

  bool GetWorldShape(WorldShape& out) const override;
};

}  // namespace platform
