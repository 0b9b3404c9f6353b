// A navigation agent: walks its object over the navigation mesh to a destination, keeping
// out of other agents' way, and turns it about y towards where it goes. The world's
// NavMeshService moves every agent in frame step 6, in game time (the pause slows them
// with everything else).
//
// The object's position is the agent's foot point on the mesh raised by `baseOffset`.
// Moving the object by hand places the agent there again (on the nearest mesh point) and
// keeps its destination. A disabled agent (or one on an inactive object) stands still and
// forgets its path.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class NavMeshService;

class NavMeshAgent final : public Behaviour {
 public:
  ~NavMeshAgent() override;

  float speed = 3.5f;           // top speed, world units per second
  float angularSpeed = 120.0f;  // turning speed, degrees per second
  float acceleration = 8.0f;    // world units per second squared, speeding up and braking
  float stoppingDistance = 0;   // stops this far (along the path) before the destination
  float radius = 0.5f;          // world units, for keeping apart from other agents
  float height = 2.0f;          // world units
  float baseOffset = 0;         // height of the object's position above the mesh
  bool isStopped = false;       // holds the agent where it is; the path is kept

  // Plans a path to the nearest mesh point to `target` (at once: there is no pending
  // state). False, with the old path kept, when the agent is not on a mesh or no mesh lies
  // within 50 world units of the target.
  bool SetDestination(Vector3 target);
  // The mesh point the agent walks to; its own position when it has no path.
  Vector3 destination() const;
  // World units left along the path (to its end when the target cannot be reached); 0 at
  // the end and without a path.
  float remainingDistance() const;
  bool hasPath() const { return hasPath_; }
  bool pathPending() const;
  // True when the target could not be reached and the path ends at the nearest point.
  bool isPathPartial() const { return partial_; }
  bool isOnNavMesh() const;
  // World units per second of game time.
  Vector3 velocity() const;
  // Moves the agent to the nearest mesh point to `position` at once; the path is dropped.
  // False (and nothing changes) when no mesh is near.
  bool Warp(Vector3 position);
  void ResetPath();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavMeshService;
  NavMeshService* service_ = nullptr;  // set while registered (enabled on an active object)
  int slot_ = -1;                      // index in the service's agent list
  int crowdIndex_ = -1;                // index in the crowd, -1 while not on the mesh
  bool needsPlacement_ = false;        // try to put it on the mesh at the next chance
  bool warnedOffMesh_ = false;
  bool warnedInactive_ = false;
  bool hasPath_ = false;
  bool partial_ = false;    // the path's end is the nearest reachable point, not the goal
  bool truncated_ = false;  // the path was cut short; it is extended as the agent nears its end
  Vector3 goal_;            // the mesh point asked for
  Vector3 request_;         // the last target as given to SetDestination
  double plannedAt_ = -1;   // game time of the last full path search
  Vector3 plannedGoal_;     // the goal of that search
  bool replanDue_ = false;  // a search was put off (the goal keeps moving)
  Vector3 lastWritten_;     // the position the service last gave the object
  mutable long long remainingKey_ = -1;  // when `remaining_` was measured
  mutable float remaining_ = 0;
  // The path's corners beyond the agent and, for each, the length from it to the end: the
  // remaining length is then the way to the next corner plus that corner's tail.
  mutable std::vector<Vector3> corners_;
  mutable std::vector<float> cornerTails_;
};

}  // namespace platform
