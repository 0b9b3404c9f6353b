// The agent component: its calls go to the world's navigation service, which owns its place
// in the crowd. Registered for scene files with the fields the design's agents set.
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshService.h"
#include "platform/reflect/Registry.h"

namespace platform {

NavMeshAgent::~NavMeshAgent() {
  if (service_) service_->Unregister(*this);
}

void NavMeshAgent::OnEnable() {
  world()->GetService<NavMeshService>().Register(*this);
}

void NavMeshAgent::OnDisable() {
  if (service_) service_->Unregister(*this);
}

bool NavMeshAgent::SetDestination(Vector3 target) {
  if (!service_) {
    if (!warnedInactive_) {
      warnedInactive_ = true;
      Debug::LogWarning("SetDestination on the NavMeshAgent of '" + gameObject()->Path() +
                        "', which is disabled or inactive: ignored");
    }
    return false;
  }
  if (!service_->Sync(*this)) return false;
  if (hasPath_ && !replanDue_ && (target - request_).sqrMagnitude() < 1e-8f) return true;
  if (!service_->Plan(*this, target, true)) return false;
  request_ = target;
  return true;
}

Vector3 NavMeshAgent::destination() const {
  return hasPath_ ? goal_ : transform()->position() - Vector3::up() * baseOffset;
}

float NavMeshAgent::remainingDistance() const {
  if (!service_) return 0;
  float left = service_->Remaining(*this);
  return left <= NavMeshService::kArrivedDistance ? 0.0f : left;
}

bool NavMeshAgent::pathPending() const {
  return service_ && service_->Pending(*this);
}

bool NavMeshAgent::isOnNavMesh() const {
  return service_ && crowdIndex_ >= 0;
}

Vector3 NavMeshAgent::velocity() const {
  return service_ ? service_->Velocity(*this) : Vector3{};
}

bool NavMeshAgent::Warp(Vector3 position) {
  if (!service_) return false;
  service_->EnsureBuilt();
  if (!service_->Place(*this, position)) return false;
  service_->ClearPath(*this);
  // The object goes to the agent's new foot point on the mesh now.
  transform()->SetPosition(service_->Foot(*this) + Vector3::up() * baseOffset);
  lastWritten_ = transform()->position();
  return true;
}

void NavMeshAgent::ResetPath() {
  if (service_) service_->ClearPath(*this);
}

namespace {

const bool kNavMeshAgentRegistered =
    RegisterClass<NavMeshAgent>("NavMeshAgent", [](ClassBuilder<NavMeshAgent>& c) {
      c.Base<Behaviour>()                                      // "enabled"
          .Field("speed", &NavMeshAgent::speed)                // world units per second
          .Field("angularSpeed", &NavMeshAgent::angularSpeed)  // degrees per second
          .Field("acceleration", &NavMeshAgent::acceleration)  // world units per second squared
          .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
          .Field("radius", &NavMeshAgent::radius)
          .Field("height", &NavMeshAgent::height)
          .Field("baseOffset", &NavMeshAgent::baseOffset)
          .Field("isStopped", &NavMeshAgent::isStopped);
    });

}  // namespace
}  // namespace platform
