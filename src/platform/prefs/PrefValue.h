// The three kinds of value a preference holds, shared by the store, its file format and dumps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

static_assert(sizeof(int) == 4, "preference integers are 32-bit and read back as int");

enum class PrefKind { Int, Float, Text };

// The variant index follows PrefKind: 0 int, 1 float, 2 text.
using PrefValue = std::variant<int32_t, float, std::string>;

inline PrefKind KindOf(const PrefValue& value) {
  return static_cast<PrefKind>(value.index());
}

// The word the file uses for the kind: "int", "float" or "text".
std::string_view KindName(PrefKind kind);

// One stored value, as listed for a dump.
struct PrefEntry {
  std::string key;
  PrefValue value;
  PrefKind kind() const { return KindOf(value); }
};

// The value as the file writes it: an integer in decimal, a float in the shortest decimal that
// reads back to the same bits, a text in double quotes with escapes.
std::string FormatPrefValue(const PrefValue& value);

}  // namespace platform
