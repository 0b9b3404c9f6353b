// Quoting, float text and hex colours.
#include "platform/core/Text.h"

#include <cstdio>

namespace platform {
namespace {
// Wraps text in quotes, prints floats briefly and turns hex digit pairs into colour channels.
// HexDigit returns -1 for a character that is not a hex digit, which lets ParseHexColour give up
// before it touches its output.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string Quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out += text;
  out += '"';
  return out;
}

std::string FormatFloat(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  return buf;
}

bool ParseHexColour(std::string_view text, Colour& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  float c[4] = {1, 1, 1, 1};
  // Seven characters give i = 0 to 2, so alpha keeps its 1.
  for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = HexDigit(text[1 + i * 2]), lo = HexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

}  // namespace platform
