// The navigation service of a world: builds the navigation mesh from the scene's static
// geometry when a scene has loaded (or when Build is called, as tests do), or reads it back
// from the mesh cache when the same geometry was built before, and moves every
// enabled NavMeshAgent over it in frame step 6 by the frame's game time. Many agents are
// steered as one crowd: each keeps to its path, brakes to stop at its stopping distance and
// steps aside for the others. Path searches run at once, on the main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshGeometry.h"

namespace platform {

class NavMeshAgent;
struct NavMeshPath;

class NavMeshService : public Service {
 public:
  explicit NavMeshService(World& world);
  ~NavMeshService() override;
  NavMeshService(const NavMeshService&) = delete;
  NavMeshService& operator=(const NavMeshService&) = delete;

  // World units left along a path that count as there: remainingDistance reads 0.
  static constexpr float kArrivedDistance = 0.05f;

  // Read by the next build.
  NavMeshBuildSettings settings;
  // Where built meshes are kept and looked for (NavMeshCache.h); empty: none are. A new
  // service takes the default folder, which is empty until the program sets one (the game
  // sets the user's cache folder; tests that cache set a folder of their own).
  std::string cacheFolder;
  static void SetDefaultCacheFolder(std::string folder);

  // Builds the mesh from the world's static geometry now (see NavMeshGeometry), or from
  // the given geometry, and puts every agent on it again. False when there is nothing
  // walkable: the world then has no mesh. A service made after its scene loaded builds
  // when it is first needed.
  bool Build();
  bool Build(const NavMeshGeometry& geometry);
  bool hasMesh() const;
  const NavMeshBuildStats& lastBuild() const { return stats_; }

  void AfterSceneLoad() override;
  void AfterUpdate(float dt) override;

  // The nearest mesh point within `maxDistance` world units of `source`.
  bool SamplePosition(Vector3 source, float maxDistance, Vector3& out);
  // A path between the mesh points nearest to `source` and `target` (see NavMesh.h).
  bool CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path);

 private:
  friend class NavMeshAgent;
  struct Impl;

  void EnsureBuilt();
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  bool Place(NavMeshAgent& agent, Vector3 position);
  void Remove(NavMeshAgent& agent);
  bool Sync(NavMeshAgent& agent);
  bool Plan(NavMeshAgent& agent, Vector3 target, bool allowCheap);
  float Remaining(const NavMeshAgent& agent) const;
  Vector3 Velocity(const NavMeshAgent& agent) const;
  Vector3 Foot(const NavMeshAgent& agent) const;
  bool Pending(const NavMeshAgent& agent) const;
  void ClearPath(NavMeshAgent& agent);
  void Steer(NavMeshAgent& agent);
  void Apply(NavMeshAgent& agent, float dt);

  World& world_;
  std::unique_ptr<Impl> impl_;
  std::vector<NavMeshAgent*> agents_;
  NavMeshBuildStats stats_;
  bool built_ = false;  // a build has run since this service was made
  bool noMeshReported_ = false;
  long long moveCount_ = 0;  // counts agent moves, so that measured path lengths expire
};

}  // namespace platform
