/*
 * Turns the two input axes into a move and a turn each frame, both scaled by the frame time so
 * that speed does not depend on the frame rate.
 */
#include "desktop/Player.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/reflect/Registry.h"

namespace morvak {

void Player::Update() {
  const float dt = platform::Time::deltaTime();  // seconds of game time
  // At full axis and a frame of 0.02 s, 20 * 1 * 0.02 moves 0.4 units. The turn comes afterwards,
  // so this step still follows the old heading.
  transform()->Translate({0, 0, moveSpeed * platform::Input::GetAxis("Vertical") * dt}, true);
  transform()->Rotate({0, rotationSpeed * platform::Input::GetAxis("Horizontal") * dt, 0});
}

namespace {

const bool kRegistered =
    platform::RegisterClass<Player>("Player", [](platform::ClassBuilder<Player>& c) {
      c.Base<platform::Behaviour>()
          .Field("moveSpeed", &Player::moveSpeed)
          .Field("rotationSpeed", &Player::rotationSpeed);
    });

}  // namespace
}  // namespace morvak
