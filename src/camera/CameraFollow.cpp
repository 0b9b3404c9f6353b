/*
 * Each LateUpdate resolves the player reference afresh and turns this object to face its position;
 * the registration at the end exposes that reference as the field "player".
 */
#include "camera/CameraFollow.h"

#include "platform/core/Transform.h"
#include "platform/reflect/Registry.h"

namespace morvak {

void CameraFollow::LateUpdate() {
  if (platform::GameObject* target = player.get())
    transform()->LookAt(target->transform()->position());
}

namespace {

const bool kRegistered = platform::RegisterClass<CameraFollow>(
    "CameraFollow", [](platform::ClassBuilder<CameraFollow>& c) {
      c.Base<platform::Behaviour>().Field("player", &CameraFollow::player);
    });

}  // namespace
}  // namespace morvak
