/*
 * Polls six movement keys each frame and shifts the object once for every key held, with a step
 * scaled by the frame time.
 */
#include "desktop/WASD.h"

#include <array>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/reflect/Registry.h"

namespace morvak {

using platform::KeyCode;
using platform::Vector3;

void WASD::Update() {
  struct KeyMove {
    KeyCode key;
    Vector3 direction;  // in the object's own axes
  };
  // Static, so the table is built on the first Update and shared by all instances.
  static const std::array<KeyMove, 6> kMoves = {{
      {KeyCode::D, {1, 0, 0}},
      {KeyCode::A, {-1, 0, 0}},
      {KeyCode::E, {0, -1, 0}},
      {KeyCode::Q, {0, 1, 0}},
      {KeyCode::S, {0, 0, -1}},
      {KeyCode::W, {0, 0, 1}},
  }};
  const float step = speed * platform::Time::deltaTime();  // units this frame
  // Each held key adds a full step: with speed 5 and a 0.02 s frame, W and D together move 0.1
  // forward and 0.1 right.
  for (const KeyMove& move : kMoves)
    if (platform::Input::GetKey(move.key)) transform()->Translate(move.direction * step, true);
}

namespace {

const bool kRegistered = platform::RegisterClass<WASD>("WASD", [](platform::ClassBuilder<WASD>& c) {
  c.Base<platform::Behaviour>().Field("speed", &WASD::speed);
});

}  // namespace
}  // namespace morvak
