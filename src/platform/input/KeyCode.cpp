// Key names, in the order of the KeyCode enumeration.
#include "platform/input/KeyCode.h"

#include <iterator>

namespace platform {
namespace {

// In the order of the enumeration, one row per group of keys.
// clang-format off
constexpr const char* kNames[] = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Return", "Escape", "Backspace", "Tab", "Delete",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// clang-format on
static_assert(std::size(kNames) == static_cast<size_t>(KeyCode::Count), "one name per key code");

}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
  for (size_t i = 1; i < std::size(kNames); ++i)
    if (name == kNames[i]) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

const char* KeyName(KeyCode key) {
  const auto i = static_cast<size_t>(key);
  return i < std::size(kNames) ? kNames[i] : "None";
}

}  // namespace platform
