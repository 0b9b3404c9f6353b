// The terrain's heights and their sampling, and its registration for scene files.
#include "platform/physics/Terrain.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/reflect/Registry.h"

namespace platform {

// The fallback of 2 is the smallest grid that still forms a cell, so a mismatched resolution of 65
// also yields 2.
int Terrain::usedResolution() const {
  return hasHeights() ? resolution : 2;
}

bool Terrain::hasHeights() const {
  // Testing for at least 2 first keeps a negative resolution out of the size_t casts, and casting
  // before multiplying avoids int overflow.
  return resolution >= 2 &&
         heights.size() == static_cast<size_t>(resolution) * static_cast<size_t>(resolution);
}

void Terrain::Awake() {
  // Empty heights are a valid flat terrain, so only a non-empty mismatch is logged, such as 8
  // values at resolution 3, which needs 9.
  if (heights.empty() || hasHeights()) return;
  Debug::LogError("Terrain " + gameObject()->Path() + ": 'heights' has " +
                  std::to_string(heights.size()) + " values, but resolution " +
                  std::to_string(resolution) + " needs " +
                  std::to_string(resolution >= 2 ? resolution * resolution : 4) +
                  " (at least 2 x 2); the terrain is flat");
}

float Terrain::HeightAt(int x, int z) const {
  if (!hasHeights()) return 0;
  const int n = resolution;
  if (x < 0 || z < 0 || x >= n || z >= n) return 0;
  return heights[static_cast<size_t>(z) * static_cast<size_t>(n) + static_cast<size_t>(x)] * size.y;
}

Vector3 Terrain::GetPosition() const {
  return transform()->position();
}

// Finds the grid cell under the point and interpolates within one of its triangles. The origin's y
// is not added, so a caller wanting a world height adds GetPosition().y.
float Terrain::SampleHeight(Vector3 worldPos) const {
  if (!hasHeights()) return 0;
  const int n = resolution;
  Vector3 o = GetPosition();
  const float cells = static_cast<float>(n - 1);
  // Grid coordinates, clamped to the rectangle.
  float gx = size.x != 0 ? Mathf::Clamp((worldPos.x - o.x) / size.x, 0.0f, 1.0f) * cells : 0;
  float gz = size.z != 0 ? Mathf::Clamp((worldPos.z - o.z) / size.z, 0.0f, 1.0f) * cells : 0;
  // On the far edge gx equals n - 1, so the cap steps back to the last cell and keeps cx + 1
  // inside the grid: with n = 65, gx = 64 gives cx = 63 and u = 1.
  int cx = std::min(static_cast<int>(gx), n - 2);
  int cz = std::min(static_cast<int>(gz), n - 2);
  float u = gx - static_cast<float>(cx), v = gz - static_cast<float>(cz);
  float h00 = HeightAt(cx, cz), h10 = HeightAt(cx + 1, cz);
  float h01 = HeightAt(cx, cz + 1), h11 = HeightAt(cx + 1, cz + 1);
  // The same two triangles as the collider: (x,z) (x+1,z) (x,z+1) and (x+1,z) (x,z+1) (x+1,z+1).
  if (u + v <= 1) return h00 + (h10 - h00) * u + (h01 - h00) * v;
  // The far triangle is measured back from h11. With h10 = 2, h01 = 4, h11 = 10 and u = v = 0.75
  // this gives 10 - 1.5 - 2 = 6.5. Both formulas agree where u + v = 1, so the diagonal has no
  // step.
  return h11 + (h01 - h11) * (1 - u) + (h10 - h11) * (1 - v);
}

namespace {

// Initialising this constant is what runs the registration, during static initialisation.
const bool kTerrainRegistered = RegisterClass<Terrain>("Terrain", [](ClassBuilder<Terrain>& c) {
  c.Base<Behaviour>();
  c.Field("size", &Terrain::size);              // world units
  // No limit is set here, so resolution and heights can disagree after loading; hasHeights()
  // settles that at each use.
  c.Field("resolution", &Terrain::resolution);  // grid points per side
  c.Field("heights", &Terrain::heights);        // 0..1, heights[z * resolution + x]
});

}  // namespace
}  // namespace platform
