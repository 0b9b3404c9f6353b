// A partner that walks to its target.
#include "companions/PartnersScript.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/reflect/Registry.h"

namespace morvak {

void PartnersScript::Start() {
  agent = GetComponent<platform::NavMeshAgent>();
  // Only the agent is reported; an empty target is a normal state that Update skips.
  if (!agent)
    platform::Debug::LogError(gameObject()->Path() +
                              "#PartnersScript: no NavMeshAgent on the object: it stands still");
}

void PartnersScript::Update() {
  // The target is tested every frame, so one assigned later is taken up at the next Update.
  // Clearing it sends no new destination and does not stop the agent.
  if (agent && target) agent->SetDestination(target->position());
}

// Changes how far short the agent stops, not `target`. Without an agent the index is dropped
// rather than remembered, so call this once Start has found one.
void PartnersScript::SetTarget(int TargetIndex) {
  platform::NavMeshAgent* a = agent.get();
  if (!a) return;                                 // reported at start
  if (TargetIndex == 2) a->stoppingDistance = 2;  // world units
  if (TargetIndex == 1) a->stoppingDistance = 5;
}

namespace {
const bool kRegistered = platform::RegisterClass<PartnersScript>(
    "PartnersScript", [](platform::ClassBuilder<PartnersScript>& c) {
      c.Base<platform::Behaviour>()
          .Field("agent", &PartnersScript::agent)
          .Field("target", &PartnersScript::target)
          .Method("SetTarget", &PartnersScript::SetTarget);
    });
}  // namespace

}  // namespace morvak
