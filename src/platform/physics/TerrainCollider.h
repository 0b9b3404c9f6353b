// Makes the Terrain on the same object solid ground (a Bullet heightfield). Static: it never
// moves with a rigid body. Like other static solid geometry it produces no trigger calls
// unless it is itself marked as a trigger.
#pragma once

#include "platform/physics/Collider.h"

namespace platform {

class Terrain;

class TerrainCollider final : public Collider {
 public:
  // The Terrain it shapes: the one on its own object.
  Terrain* terrain() const;

  bool GetWorldShape(WorldShape& out) const override;
};

}  // namespace platform
