// Small text helpers shared by the engine and the game, so that every message quotes alike,
// every float reads alike and every colour in content parses alike.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace platform {

// `text` in double quotes, for messages: Quoted("Deer") is "\"Deer\"".
std::string Quoted(std::string_view text);

// A float as short text: up to 7 significant digits, no trailing zeros ("0.5", "30", "1e+20").
std::string FormatFloat(float value);

// "#RRGGBB" or "#RRGGBBAA" (hex digits in either case; alpha 1 when left out). False, and
// `out` unchanged, for anything else.
bool ParseHexColour(std::string_view text, Colour& out);

}  // namespace platform
