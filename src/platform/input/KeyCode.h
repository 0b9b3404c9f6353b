// The keys the game and the scenario runner name, with their text names ("Escape",
// "LeftShift", "W", "Alpha1", "UpArrow", "F11"). The desktop front end maps its keyboard's
// keys onto these; the scenario runner parses `key-down NAME` with KeyCodeFromName.
#pragma once

#include <string_view>

namespace platform {

// One row per group of keys.
// clang-format off
enum class KeyCode {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Backspace, Tab, Delete,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count  // number of key codes, not a key
};
// clang-format on

// The key of that exact name (case-sensitive, as listed above), or KeyCode::None.
KeyCode KeyCodeFromName(std::string_view name);
// The key's name ("None" for KeyCode::None and anything out of range).
const char* KeyName(KeyCode key);

}  // namespace platform
