// Sphere-overlap and ray queries. They are answered from the colliders' shapes as their
// transforms are now, with exact geometry (closest points and ray intersections), so that
// a sphere that just touches a shape counts and the answer never waits for a physics step.
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/internal/PhysicsWorld.h"

namespace platform {
namespace {

using Shape = Collider::WorldShape;

float Comp(Vector3 v, int a) {
  return a == 0 ? v.x : a == 1 ? v.y : v.z;
}
// Uses the same axis numbering as Comp: 0 is x, 1 is y and everything else falls through to z, so
// an index is not range-checked.
Vector3 AxisVector(int a) {
  return a == 0 ? Vector3::right() : a == 1 ? Vector3::up() : Vector3::forward();
}

// The capsule's core segment in world space.
void CapsuleSegment(const Shape& s, Vector3& a, Vector3& b) {
  // halfHeight leaves out the round ends, so a and b are the cap centres and callers add the
  // radius themselves. A halfHeight of 0 gives a == b, which both ClosestOnSegment and RayCapsule
  // handle as a point.
  Vector3 half = s.rotation * (AxisVector(s.axis) * s.halfHeight);
  a = s.position - half;
  b = s.position + half;
}

Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
  Vector3 ab = b - a;
  float len2 = ab.sqrMagnitude();
  // A segment of no length would divide 0 by 0 below.
  if (len2 <= 0) return a;
  // The clamp keeps the result on the segment. With a = (0,0,0), b = (0,2,0) and p = (1,3,0), the
  // ratio is 6 / 4 = 1.5, clamped to 1, so the answer is b.
  float t = Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
  return a + ab * t;
}

// Closest point to p on triangle abc (Ericson, Real-Time Collision Detection, 5.1.5).
Vector3 ClosestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
  Vector3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
  // The corner and edge regions are ruled out one after another, and the last return relies on
  // that: by then p projects into the face.
  if (d1 <= 0 && d2 <= 0) return a;
  Vector3 bp = p - b;
  float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  // vc is c's unscaled barycentric weight; at or below zero p lies beyond edge ab. For a =
  // (0,0,0), b = (1,0,0), c = (0,0,1), p = (0.25,0,-1): vc = -1, d1 = 0.25, d3 = -0.75, so the
  // point is a quarter of the way from a to b.
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  Vector3 cp = p - c;
  float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Dividing by the sum turns va, vb and vc into weights that add up to 1. For the triangle
  // (0,0,0), (1,0,0), (0,0,1) and p = (0.25,5,0.25) they are 0.5, 0.25 and 0.25, giving
  // (0.25,0,0.25).
  float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// The terrain as the queries see it: grid points in world space, two triangles per cell.
struct TerrainGrid {
  // Borrowed, not owned: a grid is built for one query and must not outlive the terrain.
  const Terrain* terrain;
  Vector3 origin;
  int n;         // grid points per side
  float dx, dz;  // cell size, world units
  bool flat;

  explicit TerrainGrid(const Terrain& t, Vector3 o) : terrain(&t), origin(o) {
    flat = !t.hasHeights();
    n = t.usedResolution();
    // n points span n - 1 cells: 65 points over 100 units give cells of 1.5625.
    dx = std::fabs(t.size.x) / static_cast<float>(n - 1);
    dz = std::fabs(t.size.z) / static_cast<float>(n - 1);
  }
  Vector3 Point(int x, int z) const {
    return origin +
           Vector3{static_cast<float>(x) * dx, terrain->HeightAt(x, z), static_cast<float>(z) * dz};
  }
  // The two triangles of cell (x, z), split as the collider splits them.
  void Cell(int x, int z, Vector3 tri[2][3]) const {
    // Reads the points at x + 1 and z + 1, so callers must keep x and z within 0..n - 2.
    Vector3 p00 = Point(x, z), p10 = Point(x + 1, z), p01 = Point(x, z + 1),
            p11 = Point(x + 1, z + 1);
    // The two triangles wind in opposite directions: on level ground the first one's cross product
    // points down and the second one's up. RayTerrain therefore has to orient the normal itself.
    tri[0][0] = p00, tri[0][1] = p10, tri[0][2] = p01;
    tri[1][0] = p10, tri[1][1] = p01, tri[1][2] = p11;
  }
  bool Inside(Vector3 p) const {
    float lx = p.x - origin.x, lz = p.z - origin.z;
    return lx >= 0 && lz >= 0 && lx <= dx * static_cast<float>(n - 1) &&
           lz <= dz * static_cast<float>(n - 1);
  }
  // Below the surface, inside the rectangle: the ground is solid underneath.
  bool Below(Vector3 p) const { return Inside(p) && p.y - origin.y < terrain->SampleHeight(p); }
};

bool SphereTouchesTerrain(const TerrainGrid& g, Vector3 c, float r) {
  // Must come before the triangle tests: a sphere wholly underground reaches no surface triangle
  // but still counts as touching.
  if (g.Below(c)) return true;
  if (g.dx <= 0 || g.dz <= 0) return false;
  // Turns an interval on one axis into the cells it covers, cut to the grid; a > b means it misses
  // the grid. With cells of 1.5625, the interval 3 to 5 covers cells 1 to 3.
  auto cellRange = [&](float lo, float hi, float d, int& a, int& b) {
    a = std::max(0, static_cast<int>(std::floor(lo / d)));
    b = std::min(g.n - 2, static_cast<int>(std::floor(hi / d)));
    return a <= b;
  };
  int x0, x1, z0, z1;
  if (!cellRange(c.x - g.origin.x - r, c.x - g.origin.x + r, g.dx, x0, x1)) return false;
  if (!cellRange(c.z - g.origin.z - r, c.z - g.origin.z + r, g.dz, z0, z1)) return false;
  const float r2 = r * r;
  Vector3 tri[2][3];
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      g.Cell(x, z, tri);
      for (auto& t : tri)
        if ((ClosestOnTriangle(c, t[0], t[1], t[2]) - c).sqrMagnitude() <= r2) return true;
    }
  return false;
}

// The collider itself is needed only for terrain, whose heights are not in the shape. The cast
// there relies on kind Terrain being reported by a TerrainCollider alone.
bool SphereTouches(const Collider& col, const Shape& s, Vector3 c, float r) {
  switch (s.kind) {
    case Shape::Sphere: {
      float reach = s.radius + r;
      return (c - s.position).sqrMagnitude() <= reach * reach;
    }
    case Shape::Box: {
      // Rotation keeps lengths, so a distance measured in the box's own axes equals the one in the
      // world.
      Vector3 d = s.rotation.Inverse() * (c - s.position);
      // Clamping gives the box's nearest point. With half extents of 1 and d = (3,0,0), q is
      // (1,0,0), 2 units away. A centre inside the box clamps to itself, at distance 0.
      Vector3 q{Mathf::Clamp(d.x, -s.halfExtents.x, s.halfExtents.x),
                Mathf::Clamp(d.y, -s.halfExtents.y, s.halfExtents.y),
                Mathf::Clamp(d.z, -s.halfExtents.z, s.halfExtents.z)};
      return (d - q).sqrMagnitude() <= r * r;
    }
    case Shape::Capsule: {
      Vector3 a, b;
      CapsuleSegment(s, a, b);
      float reach = s.radius + r;
      return (ClosestOnSegment(c, a, b) - c).sqrMagnitude() <= reach * reach;
    }
    case Shape::Terrain: {
      const Terrain* t = static_cast<const TerrainCollider&>(col).terrain();
      return t && SphereTouchesTerrain(TerrainGrid(*t, s.position), c, r);
    }
  }
  return false;
}

// ---- rays: each returns the distance along the unit direction d, or false ----

bool RaySphere(Vector3 o, Vector3 d, Vector3 centre, float radius, float& t, Vector3& n) {
  // Solves t² + 2bt + c = 0, which holds only for a unit d. From (0,0,-5) along +z at a unit
  // sphere on the origin: b = -5, c = 24, disc = 1, so t = 4.
  Vector3 m = o - centre;
  float c = m.sqrMagnitude() - radius * radius;
  if (c <= 0) return t = 0, n = -d, true;  // starts inside
  float b = Vector3::Dot(m, d);
  if (b > 0) return false;  // pointing away
  float disc = b * b - c;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  n = (o + d * t - centre).normalized();
  return true;
}

bool RayBox(Vector3 o, Vector3 d, const Shape& s, float& t, Vector3& n) {
  Quaternion inv = s.rotation.Inverse();
  Vector3 lo = inv * (o - s.position), ld = inv * d;
  // Each axis narrows the stretch of the ray that lies between its two faces. Starting tmin at 0
  // rejects boxes behind the origin, whose tmax turns negative.
  float tmin = 0, tmax = std::numeric_limits<float>::infinity();
  int axis = -1;
  float sign = 0;
  for (int a = 0; a < 3; ++a) {
    float p = Comp(lo, a), v = Comp(ld, a), h = Comp(s.halfExtents, a);
    // A ray parallel to these faces never crosses them, so it is either between them all along or
    // misses; dividing by v would be meaningless.
    if (std::fabs(v) < 1e-12f) {
      if (p < -h || p > h) return false;
      continue;
    }
    float t1 = (-h - p) / v, t2 = (h - p) / v;
    float enterSign = -1;
    // Moving along +axis the ray enters by the face at -h, whose normal is negative; moving the
    // other way the crossings swap and the normal is positive.
    if (t1 > t2) std::swap(t1, t2), enterSign = 1;
    if (t1 > tmin) tmin = t1, axis = a, sign = enterSign;
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  t = tmin;
  // No axis raised tmin above 0, so the origin already lies between all three pairs of faces.
  if (axis < 0) return n = -d, true;  // starts inside
  Vector3 ln;
  (axis == 0 ? ln.x : axis == 1 ? ln.y : ln.z) = sign;
  n = s.rotation * ln;
  return true;
}

bool RayCapsule(Vector3 o, Vector3 d, const Shape& s, float& t, Vector3& n) {
  Vector3 a, b;
  CapsuleSegment(s, a, b);
  const float r = s.radius;
  // Tested against the whole capsule first, so the side and cap tests below can assume an origin
  // outside.
  if ((ClosestOnSegment(o, a, b) - o).sqrMagnitude() <= r * r) return t = 0, n = -d, true;
  bool hit = false;
  float best = std::numeric_limits<float>::infinity();
  Vector3 bestN;
  // The cylinder between the caps.
  Vector3 ba = b - a, oa = o - a;
  float baba = ba.sqrMagnitude();
  if (baba > 1e-12f) {
    float bard = Vector3::Dot(ba, d), baoa = Vector3::Dot(ba, oa), rdoa = Vector3::Dot(d, oa),
          oaoa = oa.sqrMagnitude();
    // The quadratic is scaled by baba, which avoids normalizing the axis. qa approaches 0 as the
    // ray turns parallel to it; then only the caps can be hit first.
    float qa = baba - bard * bard, qb = baba * rdoa - baoa * bard,
          qc = baba * oaoa - baoa * baoa - r * r * baba;
    float h = qb * qb - qa * qc;
    if (qa > 1e-12f && h >= 0) {
      float tc = (-qb - std::sqrt(h)) / qa;
      float y = baoa + tc * bard;
      // y is the position along the axis times its length, so 0 and baba are the two ends. Hits
      // beyond them lie on the endless cylinder, not the capsule.
      if (tc >= 0 && y > 0 && y < baba) {
        Vector3 p = o + d * tc;
        hit = true, best = tc, bestN = (p - (a + ba * (y / baba))).normalized();
      }
    }
  }
  // The two caps.
  for (Vector3 cap : {a, b}) {
    float tc;
    Vector3 nc;
    // Whole spheres are tested although half of each lies inside the cylinder. A ray reaching that
    // inner half has crossed the outer surface earlier, so keeping the smallest distance discards
    // it.
    if (RaySphere(o, d, cap, r, tc, nc) && tc < best) hit = true, best = tc, bestN = nc;
  }
  if (hit) t = best, n = bestN;
  return hit;
}

// Möller–Trumbore, both faces.
bool RayTriangle(Vector3 o, Vector3 d, const Vector3 tri[3], float& t) {
  Vector3 e1 = tri[1] - tri[0], e2 = tri[2] - tri[0];
  Vector3 p = Vector3::Cross(d, e2);
  float det = Vector3::Dot(e1, p);
  // The determinant is near zero when the ray runs parallel to the triangle's plane or the
  // triangle has no area. Its sign is not checked, which is what admits both faces.
  if (std::fabs(det) < 1e-12f) return false;
  float inv = 1.0f / det;
  Vector3 s = o - tri[0];
  float u = Vector3::Dot(s, p) * inv;
  if (u < 0 || u > 1) return false;
  Vector3 q = Vector3::Cross(s, e1);
  float v = Vector3::Dot(d, q) * inv;
  if (v < 0 || u + v > 1) return false;
  t = Vector3::Dot(e2, q) * inv;
  return t >= 0;
}

bool RayTerrain(Vector3 o, Vector3 d, float maxDist, const TerrainGrid& g, float& t, Vector3& n) {
  if (g.Below(o)) return t = 0, n = -d, true;
  const float w = g.dx * static_cast<float>(g.n - 1), l = g.dz * static_cast<float>(g.n - 1);
  // Clip the ray to the rectangle in x and z.
  float t0 = 0, t1 = maxDist;
  // Shrinks t0..t1 to the part of the ray over the rectangle. As t1 starts at maxDist, a terrain
  // that begins farther away is rejected here.
  auto clip = [&](float p, float v, float lo, float hi) {
    if (std::fabs(v) < 1e-12f) return p >= lo && p <= hi;
    float a = (lo - p) / v, b = (hi - p) / v;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 <= t1;
  };
  Vector3 lo = o - g.origin;
  if (!clip(lo.x, d.x, 0, w) || !clip(lo.z, d.z, 0, l)) return false;
  if (g.dx <= 0 || g.dz <= 0) return false;
  // Walk the cells the ray crosses, nearest first (Amanatides and Woo).
  Vector3 start = lo + d * t0;
  // A ray entering exactly at the far edge would give index n - 1, one past the last cell; the
  // clamp also absorbs rounding at the near edge.
  int cx = std::clamp(static_cast<int>(std::floor(start.x / g.dx)), 0, g.n - 2);
  int cz = std::clamp(static_cast<int>(std::floor(start.z / g.dz)), 0, g.n - 2);
  const int sx = d.x > 0 ? 1 : -1, sz = d.z > 0 ? 1 : -1;
  const float inf = std::numeric_limits<float>::infinity();
  // Distances count from the ray's origin, not from the entry point, so they compare directly with
  // t1. With cells of 2, p = -3, v = 1 and cell 0, the first crossing is at 5 and the next at 7.
  auto firstCrossing = [&](float p, float v, int c, int step, float cell) {
    if (std::fabs(v) < 1e-12f) return inf;
    float edge = static_cast<float>(step > 0 ? c + 1 : c) * cell;
    return (edge - p) / v;
  };
  float nextX = firstCrossing(lo.x, d.x, cx, sx, g.dx),
        nextZ = firstCrossing(lo.z, d.z, cz, sz, g.dz);
  const float stepX = std::fabs(d.x) < 1e-12f ? inf : g.dx / std::fabs(d.x);
  const float stepZ = std::fabs(d.z) < 1e-12f ? inf : g.dz / std::fabs(d.z);
  Vector3 tri[2][3];
  while (cx >= 0 && cz >= 0 && cx <= g.n - 2 && cz <= g.n - 2) {
    g.Cell(cx, cz, tri);
    bool hit = false;
    float best = inf;
    int which = 0;
    for (int i = 0; i < 2; ++i) {
      float ti;
      if (RayTriangle(o, d, tri[i], ti) && ti < best) hit = true, best = ti, which = i;
    }
    // Each cell's triangles stay within its own column and cells come in order of distance, so the
    // first cell with a hit holds the nearest one.
    if (hit && best <= maxDist) {
      t = best;
      n = Vector3::Cross(tri[which][1] - tri[which][0], tri[which][2] - tri[which][0]).normalized();
      // Turns the normal against the ray, whichever way the triangle winds.
      if (Vector3::Dot(n, d) > 0) n = -n;
      return true;
    }
    const float leave = std::min(nextX, nextZ);
    // The rest of the ray lies past the rectangle or maxDist.
    if (leave > t1) break;
    if (nextX < nextZ)
      cx += sx, nextX += stepX;
    else
      cz += sz, nextZ += stepZ;
  }
  return false;
}

// t and n are meaningful only when this returns true. Only the terrain walk uses maxDist, to stop
// early; for the other shapes the caller must compare t with the limit.
bool RayShape(const Collider& col, const Shape& s, Vector3 o, Vector3 d, float maxDist, float& t,
              Vector3& n) {
  switch (s.kind) {
    case Shape::Sphere:
      return RaySphere(o, d, s.position, s.radius, t, n);
    case Shape::Box:
      return RayBox(o, d, s, t, n);
    case Shape::Capsule:
      return RayCapsule(o, d, s, t, n);
    case Shape::Terrain: {
      const Terrain* tr = static_cast<const TerrainCollider&>(col).terrain();
      return tr && RayTerrain(o, d, maxDist, TerrainGrid(*tr, s.position), t, n);
    }
  }
  return false;
}

PhysicsWorld* CurrentPhysics() {
  World* w = World::Current();
  return w ? w->FindService<PhysicsWorld>() : nullptr;
}

}  // namespace

// Null for a hit that was never filled in, as after a missed raycast on a fresh RaycastHit.
Rigidbody* RaycastHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
  return collider ? collider->transform() : nullptr;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 centre, float radius) {
  std::vector<Collider*> out;
  PhysicsWorld* pw = CurrentPhysics();
  // Written as a negation so that NaN is refused along with negative values. A radius of 0 is
  // allowed and tests a single point.
  if (!pw || !(radius >= 0)) return out;
  // The list is a copy in creation order, which gives the result its order.
  for (Collider* c : pw->colliders()) {
    Shape s;
    if (c->GetWorldShape(s) && SphereTouches(*c, s, centre, radius)) out.push_back(c);
  }
  return out;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      QueryTriggerInteraction triggers) {
  PhysicsWorld* pw = CurrentPhysics();
  // Unit length makes every t a distance in world units, however long the caller's vector is. A
  // zero direction has no ray to follow and reports no hit.
  Vector3 d = direction.normalized();
  if (!pw || d == Vector3::zero() || !(maxDistance >= 0)) return false;
  bool found = false;
  for (Collider* c : pw->colliders()) {
    if (c->isTrigger && triggers == QueryTriggerInteraction::Ignore) continue;
    Shape s;
    float t;
    Vector3 n;
    // t and n are uninitialized until RayShape succeeds, so this test has to precede the
    // comparison of distances.
    if (!c->GetWorldShape(s) || !RayShape(*c, s, origin, d, maxDistance, t, n)) continue;
    // The nearest wins; of two at the same distance, the collider created first.
    if (t > maxDistance || (found && t >= hit.distance)) continue;
    found = true;
    // hit is written only for a collider that beats the best so far; on a miss it keeps what the
    // caller passed in.
    hit.distance = t;
    hit.point = origin + d * t;
    hit.normal = n;
    hit.collider = c;
  }
  return found;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, triggers);
}

Vector3 Physics::gravity() {
  PhysicsWorld* pw = CurrentPhysics();
  // Without a physics world the answer is the starting gravity, so callers need no check of their
  // own.
  return pw ? pw->gravity() : Vector3{0, -9.81f, 0};
}

void Physics::SetGravity(Vector3 g) {
  // With no current world the new value is dropped, not remembered for a later one.
  if (World* w = World::Current()) w->GetService<PhysicsWorld>().SetGravity(g);
}

}  // namespace platform
