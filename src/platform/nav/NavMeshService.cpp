// The navigation service: the mesh, one crowd of agents on it, and the per-frame steering.
//
// Agents move as a Detour crowd (neighbour avoidance, corner anticipation, staying on the
// mesh). Their paths do not go through the crowd's own queue, which would spread searches
// over later frames: the service searches each path at once and hands the crowd the result,
// so an agent sets off in the frame its destination was set. A destination that moves a
// little (a target that is being followed) slides the end of the path along instead of
// searching again; a far move, or a path that ends short of its goal, is searched afresh,
// at most a few times a second while the goal keeps moving.
//
// Each frame, before the crowd moves: agents moved by hand are placed again, and each
// agent's top speed is set, lowered for braking so that it comes to rest at its stopping
// distance (the braking curve of `acceleration`), or 0 when it is stopped or has arrived.
// After the crowd has moved: positions go back to the objects, and the objects turn towards
// their velocity at `angularSpeed`.
#include "platform/nav/NavMeshService.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshCache.h"

// Detour: the mesh queries (nearest point, path search) and the crowd that steers agents.
#include "DetourCommon.h"
#include "DetourCrowd.h"
#include "DetourNavMesh.h"
#include "DetourNavMeshQuery.h"

namespace platform {
namespace {

constexpr int kMaxPath = 256;             // polygons in an agent's path (the crowd's corridor size)
constexpr int kMaxQueryPath = 2048;       // polygons in a path asked for through NavMesh
constexpr int kSearchNodes = 8192;        // nodes of one path search
constexpr int kFirstCrowdSize = 64;       // agents; the crowd doubles when full
constexpr float kCrowdMaxRadius = 1.0f;   // world units: the crowd's grid cell and placement reach
constexpr float kSlideGoal = 1.0f;        // a goal moved less than this slides the path's end
constexpr float kReplanInterval = 0.25f;  // seconds of game time between searches for a moving goal
constexpr float kReplanDistance = 2.0f;   // ... unless it moved farther than this
constexpr float kBrakeShare = 0.8f;       // share of `acceleration` the braking curve asks for
constexpr float kMovedByHand = 1e-3f;  // world units: a larger change of position is a move by hand
constexpr int kExtendAt = 8;           // polygons left on a cut-short path before it is extended

Vector3 V(const float* p) {
  return {p[0], p[1], p[2]};
}
void Put(Vector3 v, float* p) {
  p[0] = v.x;
  p[1] = v.y;
  p[2] = v.z;
}

dtCrowdAgentParams ParamsOf(const NavMeshAgent& a) {
  dtCrowdAgentParams p{};
  p.radius = std::max(a.radius, 0.05f);
  p.height = std::max(a.height, 0.1f);
  p.maxAcceleration = std::max(a.acceleration, 0.0f);
  p.maxSpeed = std::max(a.speed, 0.0f);
  p.collisionQueryRange = std::max(p.radius * 8.0f, 2.0f);
  p.pathOptimizationRange = std::max(p.radius * 30.0f, 10.0f);
  p.separationWeight = 0;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_OPTIMIZE_VIS |
                  DT_CROWD_OPTIMIZE_TOPO;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  return p;
}

bool SameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
  return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
         a.maxSpeed == b.maxSpeed && a.collisionQueryRange == b.collisionQueryRange &&
         a.pathOptimizationRange == b.pathOptimizationRange && a.updateFlags == b.updateFlags;
}

struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};
struct QueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

}  // namespace

struct NavMeshService::Impl {
  DetourMeshPtr mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  int crowdSize = 0;
  dtQueryFilter filter;
  // Scratch space for path searches and path lengths.
  std::vector<dtPolyRef> path = std::vector<dtPolyRef>(kMaxQueryPath);
  std::vector<float> straight = std::vector<float>((kMaxQueryPath + 2) * 3);

  std::unique_ptr<dtCrowd, CrowdDeleter> NewCrowd(int size) {
    std::unique_ptr<dtCrowd, CrowdDeleter> c(dtAllocCrowd());
    if (!c || !c->init(size, kCrowdMaxRadius, mesh.get())) return nullptr;
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.4f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 2;
    c->setObstacleAvoidanceParams(0, &p);
    return c;
  }

  // The nearest mesh point to `p`: searched in growing boxes up to `reach` world units, then
  // once more in a box as large as the distance found, so that nothing nearer is missed.
  bool Nearest(Vector3 p, float firstReach, float reach, dtPolyRef& ref, Vector3& out) const {
    if (!query) return false;
    float c[3], pt[3];
    Put(p, c);
    for (float r = firstReach;; r = std::min(r * 5.0f, reach)) {
      const float ext[3] = {r, std::max(r, 2.0f), r};
      ref = 0;
      query->findNearestPoly(c, ext, &filter, &ref, pt);
      if (ref) {
        float d = Vector3::Distance(V(pt), p);
        if (d > r) {
          const float wide[3] = {d, d, d};
          dtPolyRef again = 0;
          float pt2[3];
          query->findNearestPoly(c, wide, &filter, &again, pt2);
          if (again && Vector3::Distance(V(pt2), p) < d) {
            ref = again;
            dtVcopy(pt, pt2);
          }
        }
        out = V(pt);
        return true;
      }
      if (r >= reach) return false;
    }
  }

  // Length of the straight path from `from` to `to` through `polys`.
  float StraightLength(const float* from, const float* to, const dtPolyRef* polys, int n) {
    int ns = 0;
    const int maxPoints = static_cast<int>(straight.size() / 3);
    if (n <= 0 ||
        dtStatusFailed(query->findStraightPath(from, to, polys, n, straight.data(), nullptr,
                                               nullptr, &ns, maxPoints)) ||
        ns == 0)
      return dtVdist(from, to);
    float len = 0;
    for (int i = 0; i + 1 < ns; ++i)
      len +=
          dtVdist(&straight[static_cast<size_t>(i) * 3], &straight[static_cast<size_t>(i + 1) * 3]);
    return len;
  }
};

namespace {
std::string& DefaultCacheFolder() {
  static std::string folder;
  return folder;
}
}  // namespace

NavMeshService::NavMeshService(World& world)
    : cacheFolder(DefaultCacheFolder()), world_(world), impl_(std::make_unique<Impl>()) {}

NavMeshService::~NavMeshService() {
  for (NavMeshAgent* a : agents_) {
    a->service_ = nullptr;
    a->slot_ = -1;
    a->crowdIndex_ = -1;
  }
}

bool NavMeshService::hasMesh() const {
  return impl_->mesh != nullptr;
}

void NavMeshService::AfterSceneLoad() {
  Build();
}

bool NavMeshService::Build() {
  return Build(NavMeshGeometry::Collect(world_));
}

void NavMeshService::EnsureBuilt() {
  if (!built_) Build();
}

void NavMeshService::SetDefaultCacheFolder(std::string folder) {
  DefaultCacheFolder() = std::move(folder);
}

bool NavMeshService::Build(const NavMeshGeometry& geometry) {
  built_ = true;
  std::string error;
  DetourMeshPtr mesh;
  NavMeshCacheKey key;
  const bool caching = !cacheFolder.empty() && !geometry.empty();
  if (caching) {
    const auto started = std::chrono::steady_clock::now();
    key = NavMeshCacheKeyOf(geometry, settings);
    std::string problem;
    NavMeshBuildStats cached;
    mesh = LoadCachedNavMesh(cacheFolder, key, cached, problem);
    if (mesh) {
      stats_ = cached;
      stats_.fromCache = true;
      stats_.milliseconds =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
              .count();
    } else if (!problem.empty()) {
      Debug::LogWarning("Navigation mesh cache: " + problem + "; building the mesh again");
    }
  }
  if (!mesh) {
    stats_ = {};
    mesh = BuildNavMesh(geometry, settings, stats_, error);
    std::string saveError;
    if (mesh && caching && !SaveCachedNavMesh(cacheFolder, key, *mesh, stats_, saveError))
      Debug::LogWarning("Navigation mesh cache: " + saveError + "; the mesh is built each time");
  }
  if (!error.empty())
    Debug::LogError("Navigation mesh: " + error + "; agents stand still");
  else if (!mesh && !geometry.empty())
    Debug::LogWarning(
        "Navigation mesh: the scene's static geometry has no surface an agent can stand on");

  // Every agent leaves the old mesh and is put on the new one, keeping its goal.
  for (NavMeshAgent* a : agents_) {
    a->crowdIndex_ = -1;
    a->needsPlacement_ = true;
    a->warnedOffMesh_ = false;
  }
  impl_->crowd.reset();
  impl_->query.reset();
  impl_->mesh = std::move(mesh);
  noMeshReported_ = false;
  ++moveCount_;
  if (!impl_->mesh) {
    for (NavMeshAgent* a : agents_)
      ClearPath(*a);
    return false;
  }
  impl_->query.reset(dtAllocNavMeshQuery());
  if (!impl_->query || dtStatusFailed(impl_->query->init(impl_->mesh.get(), kSearchNodes))) {
    Debug::LogError("Navigation mesh: out of memory for path searches; agents stand still");
    impl_->query.reset();
    impl_->mesh.reset();
    return false;
  }
  impl_->crowdSize = std::max(kFirstCrowdSize, static_cast<int>(agents_.size()) * 2);
  impl_->crowd = impl_->NewCrowd(impl_->crowdSize);
  if (!impl_->crowd) {
    Debug::LogError("Navigation mesh: out of memory for agents; agents stand still");
    impl_->query.reset();
    impl_->mesh.reset();
    return false;
  }
  for (size_t i = 0; i < agents_.size(); ++i)
    Sync(*agents_[i]);
  return true;
}

// ---- agents joining and leaving ----

void NavMeshService::Register(NavMeshAgent& a) {
  if (a.service_) return;
  a.service_ = this;
  a.slot_ = static_cast<int>(agents_.size());
  agents_.push_back(&a);
  a.crowdIndex_ = -1;
  a.needsPlacement_ = true;
  a.warnedOffMesh_ = false;
  a.hasPath_ = false;
}

void NavMeshService::Unregister(NavMeshAgent& a) {
  if (a.service_ != this) return;
  ClearPath(a);
  Remove(a);
  const int slot = a.slot_;
  agents_[static_cast<size_t>(slot)] = agents_.back();
  agents_[static_cast<size_t>(slot)]->slot_ = slot;
  agents_.pop_back();
  a.service_ = nullptr;
  a.slot_ = -1;
}

void NavMeshService::Remove(NavMeshAgent& a) {
  if (a.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(a.crowdIndex_);
  a.crowdIndex_ = -1;
}

bool NavMeshService::Place(NavMeshAgent& a, Vector3 position) {
  if (!impl_->crowd) return false;
  const Vector3 foot = position - Vector3::up() * a.baseOffset;
  const float reach = std::max(std::max(a.radius * 2.0f, 1.0f), a.height);
  dtPolyRef ref = 0;
  Vector3 onMesh;
  if (!impl_->Nearest(foot, reach, reach, ref, onMesh)) return false;
  Remove(a);
  float p[3];
  Put(onMesh, p);
  const dtCrowdAgentParams params = ParamsOf(a);
  int idx = impl_->crowd->addAgent(p, &params);
  if (idx < 0) {
    // Full: move everyone to a crowd twice the size, keeping their paths and speeds.
    auto bigger = impl_->NewCrowd(impl_->crowdSize * 2);
    if (!bigger) return false;
    for (NavMeshAgent* other : agents_) {
      if (other->crowdIndex_ < 0) continue;
      const dtCrowdAgent* from = impl_->crowd->getAgent(other->crowdIndex_);
      const int ni = bigger->addAgent(from->npos, &from->params);
      dtCrowdAgent* to = bigger->getEditableAgent(ni);
      dtVcopy(to->vel, from->vel);
      dtVcopy(to->dvel, from->dvel);
      dtVcopy(to->nvel, from->nvel);
      to->desiredSpeed = from->desiredSpeed;
      if (from->targetState == DT_CROWDAGENT_TARGET_VALID &&
          to->corridor.getFirstPoly() == from->corridor.getFirstPoly()) {
        to->corridor.setCorridor(from->corridor.getTarget(), from->corridor.getPath(),
                                 from->corridor.getPathCount());
        to->targetState = DT_CROWDAGENT_TARGET_VALID;
        to->targetRef = from->targetRef;
        dtVcopy(to->targetPos, from->targetPos);
        to->partial = from->partial;
      } else if (other->hasPath_) {
        other->replanDue_ = true;  // searched again after this frame's move
        other->plannedAt_ = -1;
      }
      other->crowdIndex_ = ni;
    }
    impl_->crowd = std::move(bigger);
    impl_->crowdSize *= 2;
    idx = impl_->crowd->addAgent(p, &params);
    if (idx < 0) return false;
  }
  if (impl_->crowd->getAgent(idx)->state == DT_CROWDAGENT_STATE_INVALID) {
    impl_->crowd->removeAgent(idx);
    return false;
  }
  a.crowdIndex_ = idx;
  a.needsPlacement_ = false;
  a.warnedOffMesh_ = false;
  a.lastWritten_ = position;
  ++moveCount_;
  return true;
}

// Puts the agent on the mesh if it is due (new, or moved by hand); true when it is on it.
bool NavMeshService::Sync(NavMeshAgent& a) {
  EnsureBuilt();
  if (!impl_->crowd) return false;
  const Vector3 pos = a.transform()->position();
  const bool moved = (pos - a.lastWritten_).sqrMagnitude() > kMovedByHand * kMovedByHand;
  if (a.crowdIndex_ >= 0 && !moved) return true;
  if (a.crowdIndex_ < 0 && !a.needsPlacement_ && !moved) return false;
  if (!Place(a, pos)) {
    Remove(a);
    ClearPath(a);
    a.needsPlacement_ = false;  // tried again when the object moves or the mesh is rebuilt
    a.lastWritten_ = pos;
    if (!a.warnedOffMesh_) {
      a.warnedOffMesh_ = true;
      Debug::LogWarning("NavMeshAgent on '" + a.gameObject()->Path() +
                        "' is not close enough to the navigation mesh; it stands still");
    }
    return false;
  }
  if (a.hasPath_ && !Plan(a, a.goal_, false)) ClearPath(a);
  return true;
}

void NavMeshService::ClearPath(NavMeshAgent& a) {
  a.hasPath_ = a.partial_ = a.truncated_ = a.replanDue_ = false;
  a.plannedAt_ = -1;
  a.remainingKey_ = -1;
  a.corners_.clear();
  if (a.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->resetMoveTarget(a.crowdIndex_);
}

// ---- paths ----

bool NavMeshService::Plan(NavMeshAgent& a, Vector3 target, bool allowCheap) {
  if (a.crowdIndex_ < 0 || !impl_->crowd) return false;
  Impl& m = *impl_;
  dtPolyRef endRef = 0;
  Vector3 end;
  if (!m.Nearest(target, 2.0f, 50.0f, endRef, end)) return false;
  dtCrowdAgent* ag = m.crowd->getEditableAgent(a.crowdIndex_);
  const double now = world_.time().time;
  ++moveCount_;
  a.corners_.clear();

  if (allowCheap && a.hasPath_ && !a.partial_ && !a.truncated_ &&
      ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
      Vector3::Distance(end, a.goal_) < kSlideGoal) {
    // Slide the path's end along the mesh to the new goal.
    float e[3];
    Put(end, e);
    if (ag->corridor.moveTargetPosition(e, m.query.get(), &m.filter)) {
      float t[3];
      dtVcopy(t, ag->corridor.getTarget());
      if (dtVdist2D(t, e) < 0.01f) {
        float h = t[1];
        if (dtStatusSucceed(m.query->getPolyHeight(ag->corridor.getLastPoly(), t, &h))) t[1] = h;
        const int np = ag->corridor.getPathCount();
        std::copy(ag->corridor.getPath(), ag->corridor.getPath() + np, m.path.begin());
        ag->corridor.setCorridor(t, m.path.data(), np);
        ag->targetRef = ag->corridor.getLastPoly();
        dtVcopy(ag->targetPos, t);
        a.goal_ = V(t);
        return true;
      }
    }
  }
  if (allowCheap && a.hasPath_ && a.plannedAt_ >= 0 && now - a.plannedAt_ < kReplanInterval &&
      Vector3::Distance(end, a.plannedGoal_) < kReplanDistance) {
    // The goal keeps moving: keep the path for now and search again shortly.
    a.goal_ = end;
    a.replanDue_ = true;
    return true;
  }

  float start[3], e[3];
  dtVcopy(start, ag->npos);
  Put(end, e);
  int n = 0;
  const dtStatus status = m.query->findPath(ag->corridor.getFirstPoly(), endRef, start, e,
                                            &m.filter, m.path.data(), &n, kMaxPath);
  if (dtStatusFailed(status) || n == 0) return false;
  const bool reached = m.path[static_cast<size_t>(n - 1)] == endRef;
  const bool cut = !reached && (status & (DT_BUFFER_TOO_SMALL | DT_OUT_OF_NODES)) != 0;
  float t[3];
  dtVcopy(t, e);
  if (!reached) m.query->closestPointOnPoly(m.path[static_cast<size_t>(n - 1)], e, t, nullptr);

  ag->corridor.setCorridor(t, m.path.data(), n);
  ag->boundary.reset();
  ag->targetState = DT_CROWDAGENT_TARGET_VALID;
  ag->targetRef = m.path[static_cast<size_t>(n - 1)];
  dtVcopy(ag->targetPos, t);
  ag->targetPathqRef = DT_PATHQ_INVALID;
  ag->targetReplan = false;
  ag->targetReplanTime = 0;
  ag->partial = !reached;

  a.hasPath_ = true;
  a.partial_ = !reached && !cut;
  a.truncated_ = cut;
  a.goal_ = end;
  a.plannedAt_ = now;
  a.plannedGoal_ = end;
  a.replanDue_ = false;
  return true;
}

// The length left along the path. The next corners are found afresh each time (a short
// search); the rest comes from the corner list, which is measured once per path and again
// only when the crowd has shortened the path so that its next corner is not on the list.
float NavMeshService::Remaining(const NavMeshAgent& a) const {
  if (!a.hasPath_ || a.crowdIndex_ < 0 || !impl_->crowd) return 0;
  if (a.remainingKey_ == moveCount_) return a.remaining_;
  const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
  float len = 0;
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) {
    len = Vector3::Distance(V(ag->npos), a.goal_);
  } else {
    const dtPathCorridor& c = ag->corridor;
    float pts[9];
    unsigned char flags[3] = {0, 0, 0};
    int n = 0;
    const dtStatus st = impl_->query->findStraightPath(
        ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), pts, flags, nullptr, &n, 3);
    if (dtStatusFailed(st) || n == 0) {
      len = dtVdist(ag->npos, c.getTarget());
    } else if ((flags[n - 1] & DT_STRAIGHTPATH_END) || n < 3) {
      for (int i = 0; i + 1 < n; ++i)
        len += dtVdist(&pts[i * 3], &pts[(i + 1) * 3]);
    } else {
      const Vector3 next = V(&pts[3]);
      size_t k = 0;
      while (k < a.corners_.size() && (a.corners_[k] - next).sqrMagnitude() > 1e-8f)
        ++k;
      if (k == a.corners_.size()) {
        // Measure the whole path once more and keep its corners.
        const int maxPoints = static_cast<int>(impl_->straight.size() / 3);
        int ns = 0;
        impl_->query->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(),
                                       impl_->straight.data(), nullptr, nullptr, &ns, maxPoints);
        a.corners_.clear();
        for (int i = 1; i < ns; ++i)
          a.corners_.push_back(V(&impl_->straight[static_cast<size_t>(i) * 3]));
        a.cornerTails_.assign(a.corners_.size(), 0.0f);
        for (size_t i = a.corners_.size(); i-- > 1;)
          a.cornerTails_[i - 1] =
              a.cornerTails_[i] + Vector3::Distance(a.corners_[i - 1], a.corners_[i]);
        k = 0;
        while (k < a.corners_.size() && (a.corners_[k] - next).sqrMagnitude() > 1e-8f)
          ++k;
      }
      len = dtVdist(ag->npos, &pts[3]) + (k < a.cornerTails_.size() ? a.cornerTails_[k] : 0.0f);
    }
    if (a.truncated_) len += Vector3::Distance(V(c.getTarget()), a.goal_);
  }
  a.remaining_ = len;
  a.remainingKey_ = moveCount_;
  return len;
}

Vector3 NavMeshService::Velocity(const NavMeshAgent& a) const {
  if (a.crowdIndex_ < 0 || !impl_->crowd) return {};
  return V(impl_->crowd->getAgent(a.crowdIndex_)->vel);
}

Vector3 NavMeshService::Foot(const NavMeshAgent& a) const {
  if (a.crowdIndex_ < 0 || !impl_->crowd)
    return a.transform()->position() - Vector3::up() * a.baseOffset;
  return V(impl_->crowd->getAgent(a.crowdIndex_)->npos);
}

bool NavMeshService::Pending(const NavMeshAgent& a) const {
  if (a.crowdIndex_ < 0 || !impl_->crowd) return false;
  const unsigned char s = impl_->crowd->getAgent(a.crowdIndex_)->targetState;
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// ---- the frame ----

void NavMeshService::Steer(NavMeshAgent& a) {
  dtCrowdAgent* ag = impl_->crowd->getEditableAgent(a.crowdIndex_);
  dtCrowdAgentParams p = ParamsOf(a);
  float top = p.maxSpeed;
  if (a.isStopped || !a.hasPath_) {
    top = 0;
  } else if (!a.truncated_) {
    // Braking: the path length is only needed once the straight distance to the end could
    // be within the stopping distance plus the braking distance.
    const float accel = p.maxAcceleration;
    const float v = dtVlen(ag->vel);
    const float braking = accel > 0 ? v * v / (2.0f * accel * kBrakeShare) : 0.0f;
    const float stop = std::max(a.stoppingDistance, 0.0f);
    if (dtVdist(ag->npos, ag->corridor.getTarget()) <= stop + braking + 0.5f) {
      const float left = Remaining(a);
      if (left <= std::max(stop, NavMeshService::kArrivedDistance))
        top = 0;
      else if (accel > 0)
        top = std::min(top, std::sqrt(2.0f * accel * kBrakeShare * (left - stop)));
    }
  }
  p.maxSpeed = top;
  // Avoidance only for an agent that would move and only near others (as of the last frame;
  // one held at a speed of 0 would choose 0 from every sample); the look-ahead shortcut of the path
  // every fourth frame, each agent in its turn.
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_TOPO;
  if (ag->nneis > 0 && top > 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  if (((world_.time().frameCount + a.slot_) & 3) == 0) p.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
  if (!SameParams(p, ag->params)) impl_->crowd->updateAgentParameters(a.crowdIndex_, &p);
  if (top == 0) ag->desiredSpeed = 0;
}

void NavMeshService::Apply(NavMeshAgent& a, float dt) {
  const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
  Transform* tr = a.transform();
  tr->SetPosition(V(ag->npos) + Vector3::up() * a.baseOffset);
  a.lastWritten_ = tr->position();

  // Turn about y towards the direction of travel.
  const Vector3 v{ag->vel[0], 0, ag->vel[2]};
  if (a.angularSpeed > 0 && v.sqrMagnitude() > 1e-6f) {
    const Vector3 f = tr->forward();
    if (f.x * f.x + f.z * f.z > 1e-8f) {
      const float yaw = std::atan2(f.x, f.z) * Mathf::Rad2Deg;
      const float want = std::atan2(v.x, v.z) * Mathf::Rad2Deg;
      const float turned = Mathf::MoveTowardsAngle(yaw, want, a.angularSpeed * dt);
      tr->SetRotation(Quaternion::AngleAxis(Mathf::DeltaAngle(yaw, turned), Vector3::up()) *
                      tr->rotation());
    }
  }

  if (!a.hasPath_) return;
  const double now = world_.time().time;
  if (a.truncated_ && ag->corridor.getPathCount() < kExtendAt) {
    if (!Plan(a, a.goal_, false)) a.truncated_ = false;
  } else if (a.replanDue_ && (a.plannedAt_ < 0 || now - a.plannedAt_ >= kReplanInterval)) {
    Plan(a, a.goal_, false);
    a.replanDue_ = false;
  }
}

void NavMeshService::AfterUpdate(float dt) {
  if (!agents_.empty()) EnsureBuilt();
  if (!impl_->crowd) {
    if (!agents_.empty() && !noMeshReported_) {
      noMeshReported_ = true;
      Debug::LogError("NavMeshAgent on '" + agents_.front()->gameObject()->Path() +
                      "': there is no navigation mesh in this scene; agents stand still");
    }
    return;
  }
  if (dt <= 0) return;
  for (size_t i = 0; i < agents_.size(); ++i)
    if (Sync(*agents_[i])) Steer(*agents_[i]);
  impl_->crowd->update(dt, nullptr);
  ++moveCount_;
  for (size_t i = 0; i < agents_.size(); ++i)
    if (agents_[i]->crowdIndex_ >= 0) Apply(*agents_[i], dt);
}

// ---- queries ----

bool NavMeshService::SamplePosition(Vector3 source, float maxDistance, Vector3& out) {
  EnsureBuilt();
  if (!impl_->query || !(maxDistance >= 0)) return false;
  float c[3], pt[3];
  Put(source, c);
  const float r = std::max(maxDistance, 1e-3f);
  const float ext[3] = {r, r, r};
  dtPolyRef ref = 0;
  impl_->query->findNearestPoly(c, ext, &impl_->filter, &ref, pt);
  if (!ref || Vector3::Distance(V(pt), source) > maxDistance) return false;
  out = V(pt);
  return true;
}

bool NavMeshService::CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path) {
  EnsureBuilt();
  path.corners.clear();
  path.status = NavMeshPathStatus::PathInvalid;
  Impl& m = *impl_;
  dtPolyRef startRef = 0, endRef = 0;
  Vector3 start, end;
  if (!m.Nearest(source, 2.0f, 2.0f, startRef, start) ||
      !m.Nearest(target, 2.0f, 50.0f, endRef, end))
    return false;
  float s[3], e[3];
  Put(start, s);
  Put(end, e);
  int n = 0;
  const dtStatus status =
      m.query->findPath(startRef, endRef, s, e, &m.filter, m.path.data(), &n, kMaxQueryPath);
  if (dtStatusFailed(status) || n == 0) return false;
  const bool reached = m.path[static_cast<size_t>(n - 1)] == endRef;
  if (!reached) {
    float clamped[3];
    if (dtStatusSucceed(
            m.query->closestPointOnPoly(m.path[static_cast<size_t>(n - 1)], e, clamped, nullptr)))
      dtVcopy(e, clamped);
  }
  int ns = 0;
  m.query->findStraightPath(s, e, m.path.data(), n, m.straight.data(), nullptr, nullptr, &ns,
                            static_cast<int>(m.straight.size() / 3));
  for (int i = 0; i < ns; ++i)
    path.corners.push_back(V(&m.straight[static_cast<size_t>(i) * 3]));
  path.status = reached ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
  return true;
}

}  // namespace platform
