// A companion that walks after its target.
#include "companions/MorvakFollow.h"

#include "core/Names.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Registry.h"

namespace morvak {

namespace {
constexpr int kFollowing = 1;  // "animState" while walking after the target
constexpr int kStopped = 3;    // "animState" inside a "Stop" volume
}  // namespace

void MorvakFollow::Start() {
  agent = GetComponent<platform::NavMeshAgent>();
  // Returning here leaves "animState" untouched, so a companion that cannot walk is not shown
  // walking. Update makes the same test silently, which keeps the error to one report.
  if (!agent || !Target) {
    platform::Debug::LogError(gameObject()->Path() + "#MorvakFollow: " +
                              (agent ? "Target is not set" : "no NavMeshAgent on the object") +
                              ": it stands still");
    return;
  }
  agent->SetDestination(Target->position());
  SetState(kFollowing);
}

void MorvakFollow::Update() {
  if (!agent || !Target) return;
  // SetDestination takes a point, not the transform, so a moving target needs a fresh call each
  // frame. This goes on while the agent is held, so it leaves a "Stop" volume with a current goal.
  agent->SetDestination(Target->position());
}

void MorvakFollow::OnTriggerEnter(platform::Collider* other) {
  if (!other->CompareTag(tags::kStop)) return;
  // A count, not a flag: entering A then B gives 2, leaving A gives 1 and it stays held, leaving B
  // gives 0 and it walks.
  ++stops_;
  SetState(kStopped);
  Hold(true);
}

void MorvakFollow::OnTriggerExit(platform::Collider* other) {
  if (!other->CompareTag(tags::kStop)) return;
  // Never below zero: from -1, entering two volumes and leaving one would give 0 and release it
  // while still inside the other.
  if (stops_ > 0) --stops_;
  // Overlapping volumes: it walks on only out of the last of them.
  SetState(stops_ > 0 ? kStopped : kFollowing);
  Hold(stops_ > 0);
}

void MorvakFollow::Hold(bool stopped) {
  // Triggers can arrive even when Start found no agent, hence the null test.
  if (platform::NavMeshAgent* a = agent.get()) a->isStopped = stopped;
}

void MorvakFollow::SetState(int state) {
  if (anim) anim->SetInteger(anim::kAnimState, state);
}

namespace {
const bool kRegistered = platform::RegisterClass<MorvakFollow>(
    "MorvakFollow", [](platform::ClassBuilder<MorvakFollow>& c) {
      c.Base<platform::Behaviour>()
          .Field("agent", &MorvakFollow::agent)
          .Field("Target", &MorvakFollow::Target)
          .Field("anim", &MorvakFollow::anim);
    });
}  // namespace

}  // namespace morvak
