// Questions to the current world's navigation mesh, in the form the game asks them.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace platform {

enum class NavMeshPathStatus {
  PathComplete,  // reaches the target
  PathPartial,   // ends at the nearest reachable point to the target
  PathInvalid,   // no path (no mesh, or no mesh near the source or the target)
};

struct NavMeshPath {
  std::vector<Vector3> corners;  // from the source to the path's end, on the mesh
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  float length() const;
};

class NavMesh {
 public:
  // The nearest mesh point within `maxDistance` world units of `source`; false when there
  // is none (or no mesh).
  static bool SamplePosition(Vector3 source, float maxDistance, Vector3& out);
  // The path an agent would take from near `source` to near `target`. False when the
  // path is invalid.
  static bool CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path);
};

}  // namespace platform
