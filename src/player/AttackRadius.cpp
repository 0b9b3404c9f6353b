// The reach of the player's attack.
#include "player/AttackRadius.h"

#include "platform/reflect/Registry.h"

namespace morvak {

void AttackRadius::FindEnemies() {}
void AttackRadius::CheckNearestEnemy() {}

namespace {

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
