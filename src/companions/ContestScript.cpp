// The race rival and the dead-heat rule at a finish line.
#include "companions/ContestScript.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Names.h"
#include "core/PrefKeys.h"
#include "level/MorvakGameManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"

namespace morvak {

using platform::Collider;
using platform::Debug;
using platform::GameObject;
using platform::PlayerPrefs;
using platform::Vector3;

namespace {

constexpr int kRunning = 1;        // "animState" while it runs
constexpr int kHalted = 3;         // "animState" at the finish
constexpr float kReloadDelay = 2;  // seconds of game time from the win to the level end
constexpr float kTie = 0.001f;     // world units: closer than this across the line is a tie
constexpr const char* kRacer = "Racer";
constexpr const char* kPlayerWon = "Player";

// True when one of `touching` belongs to `racer` (its own object or one below it).
bool Touches(const std::vector<Collider*>& touching, const GameObject& racer) {
  for (const Collider* c : touching)
    for (const platform::Transform* t = c->transform(); t; t = t->parent())
      if (t == racer.transform()) return true;
  return false;
}

}  // namespace

void ContestScript::Start() {
  PlayerPrefs::SetString(keys::kWinner, "");
  agent = GetComponent<platform::NavMeshAgent>();
  const std::string where = gameObject()->Path() + "#ContestScript: ";
  if (!agent) {
    Debug::LogError(where + "no NavMeshAgent on the object: the rival stands still");
  } else if (!FinishLine) {
    Debug::LogError(where + "FinishLine is not set: the rival stands still");
  } else if (!agent->SetDestination(FinishLine->position())) {
    Debug::LogError(where + "FinishLine " + FinishLine->gameObject()->Path() +
                    " is off the navigation mesh: the rival stands still");
  }
  // Aimed once: the finish does not move.
  SetState(kRunning);
}

void ContestScript::FixedUpdate() {
  // A line left to a racer ahead that did not take it after all: the rival's own arrival.
  Collider* line = gaveWay_.get();
  gaveWay_ = nullptr;
  if (line && line->CompareTag(tags::kFinishLine)) Cross(line);
}

void ContestScript::OnTriggerEnter(Collider* other) {
  // Its own finish, already taken: the race is over for it, it halts there.
  if (other->CompareTag(tags::kChange) && FinishLine && other->transform() == FinishLine.get())
    SetState(kHalted);
  if (!other->CompareTag(tags::kFinishLine)) return;
  if (SomeoneAhead(*other, *gameObject())) {
    gaveWay_ = other;
    SetState(kHalted);
    return;
  }
  Cross(other);
}

void ContestScript::Cross(Collider* line) {
  line->gameObject()->tag = tags::kChange;  // the line fires once, for the rival or the player
  SetState(kHalted);
  if (PlayerPrefs::GetString(keys::kWinner) == kPlayerWon) {
    Debug::Log("you win");
    return;
  }
  PlayerPrefs::SetString(keys::kWinner, kRacer);
  PlayerPrefs::Save();
  Debug::Log("you loose");
  Debug::Log("reload racer");
  Invoke("DelayLoad", kReloadDelay);
}

void ContestScript::DelayLoad() {
  if (MorvakGameManager* gm = GM.get())
    gm->ReLoadScene();
  else
    Debug::LogError(gameObject()->Path() +
                    "#ContestScript: GM is not set: the race cannot end the level");
}

void ContestScript::SetState(int state) {
  if (anim) anim->SetInteger(anim::kAnimState, state);
}

bool ContestScript::SomeoneAhead(const Collider& line, const GameObject& racer) {
  Collider::WorldShape shape;
  if (!line.GetWorldShape(shape) || shape.kind != Collider::WorldShape::Sphere) return false;
  platform::World* world = platform::World::Current();
  if (!world) return false;

  std::vector<GameObject*> racers = world->FindGameObjectsWithTag(tags::kPlayer);
  for (ContestScript* rival : world->FindObjectsOfType<ContestScript>())
    if (rival->isActiveAndEnabled()) racers.push_back(rival->gameObject());

  const Vector3 along = line.transform()->forward();
  auto across = [&](const GameObject& g) {
    return Vector3::Dot(g.transform()->position() - shape.position, along);
  };
  const float mine = across(racer);
  const bool racerIsPlayer = racer.CompareTag(tags::kPlayer);
  const std::vector<Collider*> touching =
      platform::Physics::OverlapSphere(shape.position, shape.radius);
  for (const GameObject* other : racers) {
    if (other == &racer || !Touches(touching, *other)) continue;
    const float theirs = across(*other);
    if (theirs > mine + kTie) return true;
    // A tie goes to the player.
    if (theirs >= mine - kTie && other->CompareTag(tags::kPlayer) && !racerIsPlayer) return true;
  }
  return false;
}

namespace {
const bool kRegistered = platform::RegisterClass<ContestScript>(
    "ContestScript", [](platform::ClassBuilder<ContestScript>& c) {
      c.Base<platform::Behaviour>()
          .Field("agent", &ContestScript::agent)
          .Field("FinishLine", &ContestScript::FinishLine)
          .Field("anim", &ContestScript::anim)
          .Field("GM", &ContestScript::GM)
          .Method("DelayLoad", &ContestScript::DelayLoad);
    });
}  // namespace

}  // namespace morvak
