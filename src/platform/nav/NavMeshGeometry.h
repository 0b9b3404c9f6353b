// The static geometry a navigation mesh is built from: the level's terrains and the solid
// shapes that stand on them. Collect() reads it from a world; tests and benchmarks may also
// fill it by hand.
//
// What counts as static, read from the world:
//   - every enabled Terrain on an active object;
//   - every enabled, non-trigger box, sphere or capsule collider on an active object, unless
//     it belongs to an enabled Rigidbody, dynamic or kinematic (either moves), or it moves
//     with a NavMeshAgent (the agent's own object or one of its children): agents must not
//     carve holes for themselves.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/Collider.h"

namespace platform {

class World;

struct NavMeshGeometry {
  // A height grid over a rectangle starting at `origin` along +x and +z.
  struct HeightGrid {
    Vector3 origin;
    float sizeX = 0, sizeZ = 0;  // world units
    int resolution = 2;          // grid points per side
    // resolution * resolution heights in world units above origin.y, row-major by z.
    std::vector<float> heights;
    float HeightAt(int x, int z) const { return heights[static_cast<size_t>(z) * resolution + x]; }
  };

  std::vector<HeightGrid> terrains;
  std::vector<Collider::WorldShape> solids;  // Box, Sphere and Capsule only

  static NavMeshGeometry Collect(const World& world);

  // A flat rectangle at height y, from (x0, z0) to (x1, z1).
  void AddGround(float x0, float z0, float x1, float z1, float y = 0);
  // An upright box: `center` and full `size` in world units, turned by `yawDegrees` about y.
  void AddBox(Vector3 center, Vector3 size, float yawDegrees = 0);

  bool empty() const { return terrains.empty() && solids.empty(); }
  // The world-space box around everything; only meaningful when not empty.
  Bounds bounds() const;
};

}  // namespace platform
