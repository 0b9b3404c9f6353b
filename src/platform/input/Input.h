// What the game reads of the player's input, in the style of its own code:
// `Input::GetKeyDown(KeyCode::Escape)`, `Input::GetAxis("Horizontal")`. Every call reads the
// state that the current world's InputService latched at the start of this frame (the
// service is made on first use; before any injection every key is up, every axis reads 0).
#pragma once

#include <string_view>

#include "platform/core/Math.h"
#include "platform/input/InputService.h"
#include "platform/input/KeyCode.h"

namespace platform {

class Input {
 public:
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // "Horizontal" or "Vertical", -1..1; see InputService for the smoothing.
  static float GetAxis(std::string_view axis);
  static float GetAxisRaw(std::string_view axis);
  // Pixels, origin at the bottom-left of the screen.
  static Vector2 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static int touchCount();
  // The touch at `index` (0 .. touchCount()-1); an empty touch out of range.
  static Touch GetTouch(int index);
};

}  // namespace platform
