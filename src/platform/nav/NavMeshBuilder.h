// Turns static geometry into a navigation mesh, tile by tile. The tiles are built on a few
// worker threads (each tile alone, so the result does not depend on their number) and joined
// into one mesh before Build returns.
#pragma once

#include <memory>
#include <string>

#include "platform/nav/NavMeshGeometry.h"

class dtNavMesh;

namespace platform {

// The one kind of walker the mesh is made for (world units, degrees). Agents of another
// radius still walk it; they only keep this radius from walls.
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;    // walls and drops are kept this far away
  float agentHeight = 2.0f;    // clearance needed under overhangs
  float agentClimb = 0.4f;     // highest step walked up or down
  float agentSlope = 45.0f;    // steepest walkable slope, degrees
  float cellSize = 0.25f;      // voxel width; finer is more exact and slower to build
  float cellHeight = 0.1f;     // voxel height (raised on tall levels to fit the voxel range)
  int tileCells = 128;         // voxels along a tile's side
  float minRegionArea = 2.0f;  // square world units: walkable islands smaller than this go
  int threads = 0;             // worker threads; 0 picks from the machine (at most 8)
};

struct NavMeshBuildStats {
  int tiles = 0;  // tiles holding at least one polygon
  int polygons = 0;
  double milliseconds = 0;
  bool fromCache = false;  // read back from the mesh cache (NavMeshCache.h), not built
};

// Meshes cached on disk are keyed by this too: raise it with any change to BuildNavMesh that
// changes the mesh it makes for the same geometry and settings.
constexpr int kNavMeshBuildRevision = 1;

struct DetourMeshDeleter {
  void operator()(dtNavMesh* mesh) const;
};
using DetourMeshPtr = std::unique_ptr<dtNavMesh, DetourMeshDeleter>;

// Builds the mesh. Null when there is nothing walkable; `error` is set only when the build
// itself failed (out of memory, a level too large for the mesh's address space).
DetourMeshPtr BuildNavMesh(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                           NavMeshBuildStats& stats, std::string& error);

}  // namespace platform
