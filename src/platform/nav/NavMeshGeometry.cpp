// Reading the static geometry out of a world.
#include "platform/nav/NavMeshGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Terrain.h"

namespace platform {
namespace {

// Copies a world's static terrains and solid colliders into two lists and measures the space they
// fill. Collect walks the active objects, turning terrains into height grids through GridOf and
// keeping the collider shapes that pass CountsAsStatic. AddGround and AddBox append to the same
// lists by hand, and bounds() reads whatever they hold by then. Grid heights are relative to
// origin.y, so readers must add it back.
NavMeshGeometry::HeightGrid GridOf(const Terrain& t) {
  NavMeshGeometry::HeightGrid g;
  g.origin = t.GetPosition();
  g.sizeX = std::fabs(t.size.x);
  g.sizeZ = std::fabs(t.size.z);
  g.resolution = t.usedResolution();
  const size_t n = static_cast<size_t>(g.resolution) * static_cast<size_t>(g.resolution);
  g.heights.assign(n, 0.0f);
  // Without height data the zeros stay, giving a flat rectangle at the terrain's own y.
  if (t.hasHeights())
    for (int z = 0; z < g.resolution; ++z)
      for (int x = 0; x < g.resolution; ++x)
        g.heights[static_cast<size_t>(z) * g.resolution + x] = t.HeightAt(x, z);
  return g;
}

bool CountsAsStatic(const Collider& c) {
  if (!c.enabled() || c.isTrigger) return false;
  // Any body moves: a dynamic one under physics, a kinematic one with its transform (the
  // player's animal is one). A hole carved where it stood at load would stay there.
  if (c.attachedRigidbody()) return false;
  return c.gameObject()->GetComponentInParent<NavMeshAgent>() == nullptr;
}

}  // namespace

NavMeshGeometry NavMeshGeometry::Collect(const World& world) {
  NavMeshGeometry geo;
  for (GameObject* go : world.AllObjects()) {
    if (!go->activeInHierarchy()) continue;
    for (const auto& comp : go->components()) {
      if (!comp->IsAlive()) continue;
      if (auto* t = dynamic_cast<const Terrain*>(comp.get())) {
        if (t->enabled()) geo.terrains.push_back(GridOf(*t));
      } else if (auto* c = dynamic_cast<const Collider*>(comp.get())) {
        Collider::WorldShape s;
        if (!CountsAsStatic(*c) || !c->GetWorldShape(s)) continue;
        // The terrain's collider is the Terrain itself, read above.
        if (s.kind == Collider::WorldShape::Terrain) continue;
        geo.solids.push_back(s);
      }
    }
  }
  return geo;
}

void NavMeshGeometry::AddGround(float x0, float z0, float x1, float z1, float y) {
  HeightGrid g;
  // The corners may come in either order: x0 = 5, x1 = -5 gives origin x -5 and sizeX 10.
  g.origin = {std::min(x0, x1), y, std::min(z0, z1)};
  g.sizeX = std::fabs(x1 - x0);
  g.sizeZ = std::fabs(z1 - z0);
  g.resolution = 2;
  g.heights.assign(4, 0.0f);
  terrains.push_back(std::move(g));
}

void NavMeshGeometry::AddBox(Vector3 center, Vector3 size, float yawDegrees) {
  Collider::WorldShape s;
  s.kind = Collider::WorldShape::Box;
  s.position = center;
  s.rotation = Quaternion::Euler(0, yawDegrees, 0);
  s.halfExtents = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
  solids.push_back(s);
}

Bounds NavMeshGeometry::bounds() const {
  bool first = true;
  Bounds b;
  auto take = [&](Vector3 lo, Vector3 hi) {
    // The first box replaces the default Bounds instead of growing it, which would pull in a place
    // that holds no geometry.
    if (first) {
      b = Bounds::FromMinMax(lo, hi);
      first = false;
    } else {
      b.Encapsulate(lo);
      b.Encapsulate(hi);
    }
  };
  for (const HeightGrid& g : terrains) {
    // Starting from 0 keeps origin.y inside the range: heights from 3 to 7 give 0 to 7.
    float lo = 0, hi = 0;
    for (float h : g.heights) {
      lo = std::min(lo, h);
      hi = std::max(hi, h);
    }
    take({g.origin.x, g.origin.y + lo, g.origin.z},
         {g.origin.x + g.sizeX, g.origin.y + hi, g.origin.z + g.sizeZ});
  }
  for (const Collider::WorldShape& s : solids) {
    Vector3 e;
    switch (s.kind) {
      case Collider::WorldShape::Box: {
        auto abs3 = [](Vector3 v) {
          return Vector3{std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
        };
        // Summing the absolute rotated half axes gives the world-aligned reach: half extents (2,
        // 1, 1) turned 45 degrees about y reach about 2.12 in x and z, 1 in y.
        e = abs3(s.rotation * Vector3{s.halfExtents.x, 0, 0}) +
            abs3(s.rotation * Vector3{0, s.halfExtents.y, 0}) +
            abs3(s.rotation * Vector3{0, 0, s.halfExtents.z});
        break;
      }
      case Collider::WorldShape::Sphere:
        e = Vector3::one() * s.radius;
        break;
      case Collider::WorldShape::Capsule:
        // Uses the full reach on each axis, so it holds for any rotation without reading it.
        e = Vector3::one() * (s.radius + s.halfHeight);
        break;
      case Collider::WorldShape::Terrain:
        // Moves on to the next solid, skipping the take() below.
        continue;
    }
    take(s.position - e, s.position + e);
  }
  return b;
}

}  // namespace platform
