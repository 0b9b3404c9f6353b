// The static navigation questions, answered by the current world's navigation service.
#include "platform/nav/NavMesh.h"

#include "platform/core/World.h"
#include "platform/nav/NavMeshService.h"

namespace platform {

float NavMeshPath::length() const {
  float len = 0;
  // Starting at 1 pairs each corner with the one before it, so a path with no corners or just one
  // has length 0.
  for (size_t i = 1; i < corners.size(); ++i)
    len += Vector3::Distance(corners[i - 1], corners[i]);
  return len;
}

bool NavMesh::SamplePosition(Vector3 source, float maxDistance, Vector3& out) {
  World* w = World::Current();
  return w && w->GetService<NavMeshService>().SamplePosition(source, maxDistance, out);
}

bool NavMesh::CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path) {
  // Done before the world is looked up, so with no current world the caller gets no corners and
  // PathInvalid instead of an earlier result.
  path = {};
  World* w = World::Current();
  return w && w->GetService<NavMeshService>().CalculatePath(source, target, path);
}

}  // namespace platform
