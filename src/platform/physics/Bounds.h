// An axis-aligned box in world space (world units): what a collider covers, for culling,
// minimaps and tests.
#pragma once

#include <algorithm>

#include "platform/core/Math.h"

namespace platform {

struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size along each axis

  constexpr Bounds() = default;
  constexpr Bounds(Vector3 c, Vector3 e) : center(c), extents(e) {}
  static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  bool Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  // Grows the box to take in `p`.
  void Encapsulate(Vector3 p) {
    Vector3 lo = min(), hi = max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    *this = FromMinMax(lo, hi);
  }
  bool operator==(const Bounds&) const = default;
};

}  // namespace platform
