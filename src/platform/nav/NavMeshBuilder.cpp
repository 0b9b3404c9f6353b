// The navigation mesh build: each tile's geometry is voxelised (terrains as surfaces, solid
// shapes as filled columns so that nothing can be walked inside them), the voxels an agent
// can stand on are grown into regions and polygons, and the tiles are joined in one mesh.
#include "platform/nav/NavMeshBuilder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <new>
#include <thread>
#include <vector>

// Recast: voxelisation and polygon building. Detour: the tiled mesh the agents walk on.
#include "DetourAlloc.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshBuilder.h"
#include "Recast.h"
#include "platform/core/Tasks.h"

namespace platform {

// Turns collider shapes and height grids into one Detour mesh. BuildNavMesh first settles a Plan
// (voxel sizes, tile grid, split of the reference bits); then threads draw tile numbers from an
// atomic counter and run BuildTile, which reads the shared plan and geometry and fills its own
// TileResult slot. Inside a tile, AddTerrain and AddSolid fill a heightfield, and Recast's stages
// turn that into Detour tile data. The tiles are added to the mesh after the threads have ended;
// from then on the mesh owns their bytes and frees them when this deleter frees the mesh.
void DetourMeshDeleter::operator()(dtNavMesh* mesh) const {
  dtFreeNavMesh(mesh);
}

namespace {

using Shape = Collider::WorldShape;

// Polygon flag that every walkable polygon carries (queries include only flagged ones).
constexpr unsigned short kWalkableFlag = 1;
// Tile and polygon ids share 22 bits of a polygon reference; this many go to tiles at most.
constexpr int kMaxTileBits = 12;

// What every tile of one build shares.
struct Plan {
  // The y bounds are shared by all tiles and set in BuildNavMesh. BuildTile sets x and z in its
  // own copy, so the threads do not write to the plan.
  rcConfig cfg{};  // bmin/bmax are set per tile
  float originX = 0, originZ = 0;
  float tileWorld = 0;  // world units along a tile's side
  int tilesX = 0, tilesZ = 0;
  // A power of two, from the reference bits that the tile count leaves over; a tile with more
  // polygons fails the build.
  int maxPolysPerTile = 0;
  // The cosine of the slope limit: 45 degrees gives about 0.707, and steeper surfaces have a
  // smaller up component.
  float walkableUp = 0;  // least up component of a walkable surface normal
};

// A tile ends with data, with nothing walkable (data and failedStage both null) or with
// failedStage set. The stages are string literals, so the pointer outlives the thread that set it.
struct TileResult {
  unsigned char* data = nullptr;  // Detour tile data (dtAlloc), or null for an empty tile
  int size = 0;
  int polygons = 0;
  const char* failedStage = nullptr;
};

Vector3 AxisVector(int a) {
  return a == 0 ? Vector3::right() : a == 2 ? Vector3::forward() : Vector3::up();
}

// A segment of almost no length gives `a` instead of dividing by zero, so a capsule without a
// straight part acts as a sphere.
Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
  Vector3 ab = b - a;
  float len2 = ab.sqrMagnitude();
  float t = len2 > 1e-12f ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0.0f;
  return a + ab * t;
}

// Where the vertical line through (x, z) passes through a box, a sphere or a capsule: the
// lowest and highest world y inside it, and the up component of the surface normal at the top.
// False when the line misses the shape.
bool ColumnThroughBox(const Shape& s, float x, float z, float& lo, float& hi, float& topUp) {
  // In the box's own axes the line is p + t * d, where t is the world height.
  const Quaternion inv = s.rotation.Inverse();
  // Starting the line at world y = 0 is what makes t the world height, so tmin and tmax can be
  // handed out as lo and hi unchanged.
  const Vector3 p = inv * (Vector3{x, 0, z} - s.position);
  const Vector3 d = inv * Vector3::up();
  const float pa[3] = {p.x, p.y, p.z}, da[3] = {d.x, d.y, d.z};
  const float ha[3] = {s.halfExtents.x, s.halfExtents.y, s.halfExtents.z};
  // The stretch inside the box is where the stretches between its three pairs of faces overlap:
  // from the latest entry to the earliest exit.
  float tmin = -std::numeric_limits<float>::infinity(),
        tmax = std::numeric_limits<float>::infinity();
  int exitAxis = 1;
  float exitSign = 1;
  for (int i = 0; i < 3; ++i) {
    // The line runs parallel to this pair of faces, so it lies between them along its whole length
    // or misses the box; dividing by da would give no usable bound.
    if (std::fabs(da[i]) < 1e-6f) {
      if (std::fabs(pa[i]) > ha[i]) return false;
      continue;
    }
    float t1 = (-ha[i] - pa[i]) / da[i], t2 = (ha[i] - pa[i]) / da[i];
    // Records which face of the pair the line leaves by: after the swap it is the negative one,
    // and the normal must be turned to point outward.
    float s2 = 1;
    if (t1 > t2) {
      std::swap(t1, t2);
      s2 = -1;
    }
    tmin = std::max(tmin, t1);
    if (t2 < tmax) {
      tmax = t2;
      exitAxis = i;
      exitSign = s2;
    }
  }
  if (tmin > tmax) return false;
  lo = tmin;
  hi = tmax;
  // The line leaves by the top, so the exit face is the one walked on. A box with half extents of
  // 1, tilted 30 degrees about z, has d = (0.5, 0.866, 0) up to sign; through its centre the y
  // faces are left at 1.155, before the x faces at 2, and the result is 0.866.
  topUp = (s.rotation * (AxisVector(exitAxis) * exitSign)).y;
  return true;
}

bool ColumnThroughSphere(const Shape& s, float x, float z, float& lo, float& hi, float& topUp) {
  const float dx = x - s.position.x, dz = z - s.position.z;
  const float h2 = s.radius * s.radius - dx * dx - dz * dz;
  if (h2 < 0) return false;
  const float h = std::sqrt(h2);
  lo = s.position.y - h;
  hi = s.position.y + h;
  topUp = s.radius > 0 ? h / s.radius : 1.0f;
  return true;
}

bool ColumnThroughCapsule(const Shape& s, float x, float z, float& lo, float& hi, float& topUp) {
  // The points within `radius` of the axis segment: a convex set, so the heights inside
  // it form one interval. Its lowest point lies near the segment's nearest approach,
  // found by ternary search; the ends by bisection.
  const Vector3 half = s.rotation * (AxisVector(s.axis) * s.halfHeight);
  const Vector3 a = s.position - half, b = s.position + half;
  const float r2 = s.radius * s.radius;
  auto dist2 = [&](float y) {
    Vector3 q{x, y, z};
    return (q - ClosestOnSegment(q, a, b)).sqrMagnitude();
  };
  // Both ends lie outside the capsule or just touch it, which the bisections below rely on for
  // their outer ends.
  float ylo = std::min(a.y, b.y) - s.radius, yhi = std::max(a.y, b.y) + s.radius;
  float l = ylo, r = yhi;
  // A round drops a third of the range, so 48 rounds leave about 3.5e-9 of it. Convexity makes
  // this valid: the minimum cannot lie beyond the probe with the larger distance.
  for (int i = 0; i < 48; ++i) {
    float m1 = l + (r - l) / 3, m2 = r - (r - l) / 3;
    if (dist2(m1) < dist2(m2))
      r = m2;
    else
      l = m1;
  }
  const float ymid = (l + r) * 0.5f;
  if (dist2(ymid) > r2) return false;
  // inL stays inside the shape and outL stays the outer end, so the surface is between them
  // throughout and the result errs to the inside.
  float inL = ymid, outL = ylo;
  for (int i = 0; i < 32; ++i) {
    float m = (inL + outL) * 0.5f;
    (dist2(m) <= r2 ? inL : outL) = m;
  }
  float inH = ymid, outH = yhi;
  for (int i = 0; i < 32; ++i) {
    float m = (inH + outH) * 0.5f;
    (dist2(m) <= r2 ? inH : outH) = m;
  }
  lo = inL;
  hi = inH;
  Vector3 top{x, hi, z};
  Vector3 n = top - ClosestOnSegment(top, a, b);
  // With a zero radius the top point lies on the axis itself and there is no direction to
  // normalise; it counts as facing straight up.
  topUp = n.sqrMagnitude() > 1e-12f ? n.normalized().y : 1.0f;
  return true;
}

bool ColumnThrough(const Shape& s, float x, float z, float& lo, float& hi, float& topUp) {
  switch (s.kind) {
    case Shape::Box:
      return ColumnThroughBox(s, x, z, lo, hi, topUp);
    case Shape::Sphere:
      return ColumnThroughSphere(s, x, z, lo, hi, topUp);
    case Shape::Capsule:
      return ColumnThroughCapsule(s, x, z, lo, hi, topUp);
    // Height grids are rasterised by AddTerrain; a terrain kind that gets here fills nothing.
    case Shape::Terrain:
      return false;
  }
  return false;
}

// Fills the columns of a solid shape into the heightfield. False when Recast ran out of memory.
bool AddSolid(rcContext& ctx, rcHeightfield& hf, const Shape& s, const Bounds& b, float walkableUp,
              int mergeThr) {
  const float cs = hf.cs, ch = hf.ch;
  const Vector3 lo = b.min(), hi = b.max();
  // Out of the tile's height range is not an error: false is kept for failed allocations and would
  // end the whole build.
  if (hi.y < hf.bmin[1] || lo.y > hf.bmax[1]) return true;
  const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - hf.bmin[0]) / cs)));
  const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((hi.x - hf.bmin[0]) / cs)));
  const int z0 = std::max(0, static_cast<int>(std::floor((lo.z - hf.bmin[2]) / cs)));
  const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((hi.z - hf.bmin[2]) / cs)));
  for (int iz = z0; iz <= z1; ++iz) {
    for (int ix = x0; ix <= x1; ++ix) {
      // The shape is sampled at the middle of the voxel column, and that one height range stands
      // for the full cell.
      const float cx = hf.bmin[0] + (static_cast<float>(ix) + 0.5f) * cs;
      const float cz = hf.bmin[2] + (static_cast<float>(iz) + 0.5f) * cs;
      float ylo, yhi, up;
      if (!ColumnThrough(s, cx, cz, ylo, yhi, up)) continue;
      // Rounds outward, so the span covers the whole stretch. With the field's floor at -1 and
      // steps of 0.25, heights 0.3 to 1.1 give 5.2 and 8.4, hence the span 5 to 9.
      int smin = static_cast<int>(std::floor((ylo - hf.bmin[1]) / ch));
      int smax = static_cast<int>(std::ceil((yhi - hf.bmin[1]) / ch));
      smin = std::clamp(smin, 0, RC_SPAN_MAX_HEIGHT - 1);
      // Keeps the span at least one step thick, since a flat shape can round to equal ends.
      smax = std::clamp(smax, smin + 1, RC_SPAN_MAX_HEIGHT);
      // A surface too steep to walk still adds its span: it must block the way and take headroom
      // from what lies below.
      const unsigned char area = up >= walkableUp ? RC_WALKABLE_AREA : RC_NULL_AREA;
      // When spans merge and their tops are within mergeThr steps, Recast keeps the walkable mark
      // of either one.
      if (!rcAddSpan(&ctx, hf, ix, iz, static_cast<unsigned short>(smin),
                     static_cast<unsigned short>(smax), area, mergeThr))
        return false;
    }
  }
  return true;
}

// Rasterises the part of a height grid under the heightfield: two triangles per grid cell,
// split along the diagonal from (x+1, z) to (x, z+1) as the terrain's collider is.
bool AddTerrain(rcContext& ctx, rcHeightfield& hf, const NavMeshGeometry::HeightGrid& g,
                float slopeDeg, int mergeThr, std::vector<float>& verts, std::vector<int>& tris,
                std::vector<unsigned char>& areas) {
  const int n = g.resolution;
  if (n < 2 || g.sizeX <= 0 || g.sizeZ <= 0) return true;
  const float minX = hf.bmin[0], maxX = hf.bmax[0], minZ = hf.bmin[2], maxZ = hf.bmax[2];
  if (g.origin.x > maxX || g.origin.x + g.sizeX < minX || g.origin.z > maxZ ||
      g.origin.z + g.sizeZ < minZ)
    return true;
  const float cellX = g.sizeX / static_cast<float>(n - 1),
              cellZ = g.sizeZ / static_cast<float>(n - 1);
  // Cell v uses the samples v and v + 1, so the last cell is n - 2. The clamp also keeps a tile
  // reaching past the terrain inside the grid.
  auto cellIndex = [n](float v) { return std::clamp(static_cast<int>(std::floor(v)), 0, n - 2); };
  const int x0 = cellIndex((minX - g.origin.x) / cellX),
            x1 = cellIndex((maxX - g.origin.x) / cellX);
  const int z0 = cellIndex((minZ - g.origin.z) / cellZ),
            z1 = cellIndex((maxZ - g.origin.z) / cellZ);
  // One more sample than cells in both directions. A grid of 5 samples over 8 units has cells of
  // 2; a tile from 3 to 5 touches cells 1 and 2 and needs 3 columns, at 2, 4 and 6.
  const int cols = x1 - x0 + 2, rows = z1 - z0 + 2;
  // The buffers are the caller's, so their memory is reused from one terrain to the next.
  verts.clear();
  tris.clear();
  for (int z = z0; z <= z1 + 1; ++z) {
    for (int x = x0; x <= x1 + 1; ++x) {
      verts.push_back(g.origin.x + static_cast<float>(x) * cellX);
      verts.push_back(g.origin.y + g.HeightAt(x, z));
      verts.push_back(g.origin.z + static_cast<float>(z) * cellZ);
    }
  }
  for (int r = 0; r + 1 < rows; ++r) {
    for (int c = 0; c + 1 < cols; ++c) {
      const int a = r * cols + c, b = a + 1, d = a + cols, e = d + 1;
      // Counter-clockwise seen from above, so that the normals point up.
      tris.insert(tris.end(), {a, d, b, b, d, e});
    }
  }
  const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);
  // Recast's marking raises the triangles that are flat enough and leaves the rest as they were,
  // so all must start as unwalkable. The steep ones are rasterised too and act as obstacles.
  areas.assign(static_cast<size_t>(nt), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, slopeDeg, verts.data(), nv, tris.data(), nt, areas.data());
  return rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, hf, mergeThr);
}

// Frees a Recast object at the end of the scope, which lets BuildTile return from any stage
// without cleaning up. `p` is null after a failed allocation, so it must be tested before -> or *
// is used.
template <class T, void (*Free)(T*)>
struct RcPtr {
  T* p;
  explicit RcPtr(T* ptr) : p(ptr) {}
  ~RcPtr() {
    if (p) Free(p);
  }
  RcPtr(const RcPtr&) = delete;
  RcPtr& operator=(const RcPtr&) = delete;
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
};

TileResult Fail(TileResult& out, const char* stage) {
  out.failedStage = stage;
  return out;
}

// Runs on several threads at once, so the geometry, bounds and plan may only be read here. A stage
// that leaves nothing to walk on returns an empty result; a stage that fails returns its name
// through Fail.
TileResult BuildTile(const NavMeshGeometry& geo, const std::vector<Bounds>& solidBounds,
                     const Plan& plan, int tx, int tz) {
  TileResult out;
  rcConfig cfg = plan.cfg;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  const float tminX = plan.originX + static_cast<float>(tx) * plan.tileWorld;
  const float tminZ = plan.originZ + static_cast<float>(tz) * plan.tileWorld;
  // The border takes in geometry from beyond the tile's edge, so that erosion and regions see a
  // wall just outside and neighbours agree at their seam. A tile from 0 to 32 with 5 border voxels
  // of 0.25 covers -1.25 to 33.25.
  cfg.bmin[0] = tminX - border;
  cfg.bmin[2] = tminZ - border;
  cfg.bmax[0] = tminX + plan.tileWorld + border;
  cfg.bmax[2] = tminZ + plan.tileWorld + border;

  rcContext ctx(false);
  RcPtr<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!solid.p ||
      !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Fail(out, "heightfield");

  bool any = false;
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  for (const auto& g : geo.terrains) {
    if (!AddTerrain(ctx, *solid, g, cfg.walkableSlopeAngle, cfg.walkableClimb, verts, tris, areas))
      return Fail(out, "terrain");
    any = true;
  }
  for (size_t i = 0; i < geo.solids.size(); ++i) {
    const Bounds& b = solidBounds[i];
    if (b.max().x < cfg.bmin[0] || b.min().x > cfg.bmax[0] || b.max().z < cfg.bmin[2] ||
        b.min().z > cfg.bmax[2])
      continue;
    if (!AddSolid(ctx, *solid, geo.solids[i], b, plan.walkableUp, cfg.walkableClimb))
      return Fail(out, "solid shapes");
    any = true;
  }
  if (!any) return out;

  // The order matters: the first filter can make low obstacles such as kerbs walkable again, and
  // the next two must then still be able to reject those spans for a drop or for lack of headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RcPtr<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf.p ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return Fail(out, "compact heightfield");
  if (chf->spanCount == 0) return out;
  // Pulls the walkable area back from walls and drops by the agent's radius, so path searches can
  // treat the agent as a point.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Fail(out, "erosion");
  // Layer partitioning: nearly as tidy polygons as the watershed at well under its cost.
  if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea))
    return Fail(out, "regions");

  RcPtr<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
  if (!cset.p || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return Fail(out, "contours");
  if (cset->nconts == 0) return out;

  RcPtr<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh.p || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return Fail(out, "polygons");
  if (pmesh->npolys == 0) return out;
  RcPtr<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh.p || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
    return Fail(out, "height detail");
  // A higher polygon index would not fit the bits left for it in a polygon reference.
  if (pmesh->npolys > plan.maxPolysPerTile)
    return Fail(out, "polygon count (a tile holds too many)");

  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // Converts back from whole voxels, so the stored values carry the rounding: a radius of 0.6 with
  // 0.25 voxels is 3 voxels, or 0.75.
  params.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;
  params.walkableRadius = static_cast<float>(cfg.walkableRadius) * cfg.cs;
  params.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
  params.tileX = tx;
  // Detour's second tile axis runs along world z.
  params.tileY = tz;
  params.tileLayer = 0;
  // Recast has already taken the border off these bounds, so they match the tile's place in the
  // grid and not the wider cfg bounds.
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  // Detour allocates the data here and the caller must release it with dtFree unless a mesh takes
  // it over.
  if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return Fail(out, "tile data");
  out.polygons = pmesh->npolys;
  return out;
}

// Bits needed to number v things: 1 gives 0, 5 and 8 give 3, and 9 gives 4.
unsigned NextPow2Bits(unsigned v) {
  unsigned bits = 0;
  while ((1u << bits) < v)
    ++bits;
  return bits;
}

}  // namespace

DetourMeshPtr BuildNavMesh(const NavMeshGeometry& geo, const NavMeshBuildSettings& settings,
                           NavMeshBuildStats& stats, std::string& error) {
  const auto started = std::chrono::steady_clock::now();
  stats = {};
  error.clear();
  // Null with an empty error means nothing to walk on, not a failure.
  if (geo.empty()) return nullptr;

  const Bounds bounds = geo.bounds();
  const float cs = std::max(settings.cellSize, 0.05f);
  const float radius = std::max(settings.agentRadius, 0.0f);
  const float height = std::max(settings.agentHeight, 0.1f);
  // The voxel column holds RC_SPAN_MAX_HEIGHT steps; a tall level gets coarser steps.
  const float minY = bounds.min().y - 1.0f;
  // Adds the agent's height so that there is room in the field above the highest surface.
  const float maxY = bounds.max().y + height + 1.0f;
  // With 13-bit span heights there are 8183 usable steps, so a range of 1636.6 units raises a 0.1
  // step to 0.2.
  const float ch = std::max(std::max(settings.cellHeight, 0.01f),
                            (maxY - minY) / static_cast<float>(RC_SPAN_MAX_HEIGHT - 8));

  Plan plan;
  rcConfig& cfg = plan.cfg;
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = Mathf::Clamp(settings.agentSlope, 0.0f, 89.0f);
  // Height and radius round up and climb rounds down, so the voxel agent is not smaller or more
  // able than the one asked for. Recast needs a height of at least 3 voxels.
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(height / ch)));
  cfg.walkableClimb =
      std::max(0, static_cast<int>(std::floor(std::max(settings.agentClimb, 0.0f) / ch)));
  cfg.walkableRadius = static_cast<int>(std::ceil(radius / cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = static_cast<int>(std::max(settings.minRegionArea, 0.0f) / (cs * cs));
  cfg.mergeRegionArea = static_cast<int>(20.0f / (cs * cs));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cs * 6.0f;
  cfg.detailSampleMaxError = ch;
  // Must exceed the erosion radius, so that the false edge at the end of the voxel field is eroded
  // within the border and does not reach the tile.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.bmin[1] = minY;
  cfg.bmax[1] = maxY;
  plan.walkableUp = std::cos(cfg.walkableSlopeAngle * Mathf::Deg2Rad);

  // Tiles: widen them until the level fits the tile part of a polygon reference.
  const float sizeX = std::max(bounds.size().x, cs), sizeZ = std::max(bounds.size().z, cs);
  int tileCells = std::clamp(settings.tileCells, 16, 4096);
  // For 3000 by 3000 units with 0.25 voxels, 128 cells make tiles of 32 units and a grid of 94 by
  // 94 = 8836, over the limit of 4096; 256 cells make 47 by 47 = 2209, which fits.
  for (;;) {
    plan.tileWorld = static_cast<float>(tileCells) * cs;
    plan.tilesX = std::max(1, static_cast<int>(std::ceil(sizeX / plan.tileWorld)));
    plan.tilesZ = std::max(1, static_cast<int>(std::ceil(sizeZ / plan.tileWorld)));
    if (plan.tilesX * plan.tilesZ <= (1 << kMaxTileBits) || tileCells >= 4096) break;
    tileCells *= 2;
  }
  if (plan.tilesX * plan.tilesZ > (1 << kMaxTileBits)) {
    error = "the level is too large for the navigation mesh";
    return nullptr;
  }
  cfg.tileSize = tileCells;
  cfg.width = cfg.height = tileCells + cfg.borderSize * 2;
  plan.originX = bounds.min().x;
  plan.originZ = bounds.min().z;
  const unsigned tileBits = NextPow2Bits(static_cast<unsigned>(plan.tilesX * plan.tilesZ));
  // Fewer tiles leave more polygons for each: 2209 tiles take 12 bits and leave 10, or 1024
  // polygons, while a single tile takes none and gets the cap of 16 bits, or 65536.
  const unsigned polyBits = std::min(22u - tileBits, 16u);
  plan.maxPolysPerTile = 1 << polyBits;

  std::vector<Bounds> solidBounds;
  solidBounds.reserve(geo.solids.size());
  // Worked out once before the threads start, by wrapping the shape in a geometry of its own;
  // BuildTile uses the same index for both lists.
  for (const Shape& s : geo.solids) {
    NavMeshGeometry one;
    one.solids.push_back(s);
    solidBounds.push_back(one.bounds());
  }

  const int tileCount = plan.tilesX * plan.tilesZ;
  std::vector<TileResult> tiles(static_cast<size_t>(tileCount));
  std::atomic<int> next{0};
  auto work = [&] {
    // The counter hands out a tile number once, and a thread writes to that tile's slot alone, so
    // the results need no lock.
    for (int i = next++; i < tileCount; i = next++) {
      // An exception leaving a thread's function would end the program, so running out of memory
      // is turned into a failed tile.
      try {
        tiles[static_cast<size_t>(i)] =
            BuildTile(geo, solidBounds, plan, i % plan.tilesX, i / plan.tilesX);
      } catch (const std::bad_alloc&) {
        tiles[static_cast<size_t>(i)].failedStage = "memory";
      }
    }
  };
  int threads = settings.threads > 0 ? settings.threads : tasks::MaxWorkers();
  threads = std::min(threads, tileCount);
  if (!tasks::Threaded()) threads = 1;  // the browser: every tile on the main loop
  {
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too. The joins below must come before the
    // results are read.
    for (int i = 1; i < threads; ++i)
      pool.emplace_back(work);
    work();
    for (auto& t : pool)
      t.join();
  }

  auto freeTiles = [&] {
    for (auto& t : tiles)
      if (t.data) dtFree(t.data);
  };
  // One failed tile fails the build, since a mesh with a hole would look complete. No mesh owns
  // the data yet, so all of it is freed here.
  for (const auto& t : tiles) {
    if (t.failedStage) {
      error = std::string("building a tile failed at: ") + t.failedStage;
      freeTiles();
      return nullptr;
    }
  }

  DetourMeshPtr mesh(dtAllocNavMesh());
  dtNavMeshParams params{};
  params.orig[0] = plan.originX;
  params.orig[1] = minY;
  params.orig[2] = plan.originZ;
  params.tileWidth = plan.tileWorld;
  params.tileHeight = plan.tileWorld;
  params.maxTiles = tileCount;
  params.maxPolys = plan.maxPolysPerTile;
  if (!mesh || dtStatusFailed(mesh->init(&params))) {
    freeTiles();
    error = "the navigation mesh could not be set up";
    return nullptr;
  }
  // With DT_TILE_FREE_DATA an accepted tile belongs to the mesh; a refused one is still ours to
  // free. Clearing the pointer keeps freeTiles from releasing either a second time.
  for (auto& t : tiles) {
    if (!t.data) continue;
    if (dtStatusFailed(mesh->addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(t.data);
    } else {
      ++stats.tiles;
      stats.polygons += t.polygons;
    }
    t.data = nullptr;
  }
  stats.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  if (stats.polygons == 0) return nullptr;
  return mesh;
}

}  // namespace platform
