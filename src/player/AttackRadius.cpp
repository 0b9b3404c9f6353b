// The reach of the player's attack.
#include "player/AttackRadius.h"

#include <string>

#include "animals/MorvakEnemyManager.h"
#include "core/Names.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Registry.h"

namespace morvak {

using platform::GameObject;
using platform::Vector3;

namespace {

constexpr float kReach = 3;         // world units around the attack point
// The sphere query meets colliders, but this limit is measured to an object's position, so a large
// animal touched within 3 units can still be 5 or more away. A lone hit is never measured against
// it.
constexpr float kNearestLimit = 5;  // world units: farther entries are never chosen

void Hurt(GameObject* go) {
  if (!go) return;
  auto* animal = go->GetComponent<MorvakEnemyManager>();
  // The tagged collider may sit on a child of the animal, so the parents are searched when the
  // object itself has no behaviour.
  if (!animal) animal = go->GetComponentInParent<MorvakEnemyManager>();
  if (animal)
    animal->OnHurt();
  else
    platform::Debug::LogError("AttackRadius: an object tagged \"Enemy\" (" + go->Path() +
                              ") has no MorvakEnemyManager");
}

}  // namespace

void AttackRadius::FindEnemies() {
  for (platform::Collider* c : platform::Physics::OverlapSphere(transform()->position(), kReach))
    if (c->CompareTag(tags::kEnemy)) collidedObjects.emplace_back(c->gameObject());
  // One animal with two colliders counts as two entries and takes the nearest-animal path.
  if (collidedObjects.size() == 1)
    Hurt(collidedObjects[0].get());
  else if (collidedObjects.size() >= 2)
    CheckNearestEnemy();
  // The query above appends, so entries left here would count as hits in the next attack.
  collidedObjects.clear();
}

int NearestEnemy(Vector3 from, const std::vector<platform::Ref<GameObject>>& list, size_t measured,
                 int kept) {
  float best = kNearestLimit;
  for (size_t i = 0; i < measured && i < list.size(); ++i) {
    GameObject* go = list[i].get();
    if (!go) continue;
    const float d = Vector3::Distance(from, go->transform()->position());
    platform::Debug::Log(std::to_string(d));
    // Strictly less keeps the earliest of equals: distances 4, 2, 2 lower `best` from 5 to 4 to 2,
    // and index 1 is returned.
    if (d < best) {
      kept = static_cast<int>(i);
      best = d;
    }
  }
  return kept;
}

void AttackRadius::CheckNearestEnemy() {
  const int n = static_cast<int>(collidedObjects.size());
  currentEnemyIndex = NearestEnemy(transform()->position(), collidedObjects, collidedObjects.size(),
                                   currentEnemyIndex);
  // An index kept from a longer list of an earlier search hits nobody.
  if (currentEnemyIndex < 0 || currentEnemyIndex >= n) return;
  // An entry whose object is gone yields null here, which Hurt ignores.
  Hurt(collidedObjects[static_cast<size_t>(currentEnemyIndex)].get());
}

namespace {

// Initialising this constant performs the registration during static initialisation.
const bool kRegistered = platform::RegisterClass<AttackRadius>(
    "AttackRadius", [](platform::ClassBuilder<AttackRadius>& c) {
      using A = AttackRadius;
      c.Base<platform::Behaviour>()
          .Field("collidedObjects", &A::collidedObjects)
          .Field("currentEnemyIndex", &A::currentEnemyIndex)
          .Method("FindEnemies", &A::FindEnemies)
          .Method("CheckNearestEnemy", &A::CheckNearestEnemy);
    });

}  // namespace
}  // namespace morvak
