/*
 * Looks the player up once at the start, then compares world z positions each frame until the
 * object falls far enough behind to be destroyed.
 */
#include "level/Destroyer.h"

#include "core/Names.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"

namespace morvak {

void Destroyer::Start() {
  player = platform::GameObject::FindWithTag(tags::kPlayer);
}

void Destroyer::Update() {
  platform::GameObject* target = player.get();
  if (!target) return;
  // With the player at z 100 and a gap of 15, an object at 84.9 goes and one at exactly 85 stays.
  if (transform()->position().z < target->transform()->position().z - gap)
    world()->Destroy(gameObject());
}

namespace {

const bool kRegistered =
    platform::RegisterClass<Destroyer>("Destroyer", [](platform::ClassBuilder<Destroyer>& c) {
      c.Base<platform::Behaviour>()
          .Field("player", &Destroyer::player)
          .Field("gap", &Destroyer::gap);
    });

}  // namespace
}  // namespace morvak
