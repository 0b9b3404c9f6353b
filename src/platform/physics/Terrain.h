// The level's terrain: a grid of heights over a rectangle. The renderer draws it, the
// navigation mesh is built from it, and a TerrainCollider on the same object makes it
// solid ground. The terrain starts at its object's world position and extends along +x
// and +z; the object's rotation and scale are not applied.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Terrain final : public Behaviour {
 public:
  // x: width, y: the height that a height value of 1 stands for, z: length (world units).
  Vector3 size{100, 10, 100};
  // Grid points along each side (e.g. 65); at least 2.
  int resolution = 65;
  // resolution * resolution values in 0..1, row-major by z: heights[z * resolution + x]
  // is the point at (x / (resolution - 1) * size.x, z / (resolution - 1) * size.z).
  // Empty means flat at the object's height.
  std::vector<float> heights;

  // The grid point's height in world units above the terrain's origin, 0 outside the grid
  // or for a flat terrain.
  float HeightAt(int x, int z) const;
  // The ground height under `worldPos` (its x and z), in world units above the terrain's own
  // y (as the collider sees the ground: two triangles per grid cell, split along the
  // diagonal from (x+1, z) to (x, z+1)). Points outside the rectangle take the height at
  // the nearest edge.
  float SampleHeight(Vector3 worldPos) const;
  // The world position of the terrain's origin corner.
  Vector3 GetPosition() const;
  // The grid side actually used: `resolution` when `heights` fits it, else 2 (flat).
  int usedResolution() const;
  // False for a flat terrain (no heights, or heights that do not fit the resolution).
  bool hasHeights() const;

  // Reports heights that do not fit the resolution (the terrain is then flat).
  void Awake() override;
};

}  // namespace platform
