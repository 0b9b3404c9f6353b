#include "platform/core/Compat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace platform::compat {
namespace {

// Copies `text` to [first, last) when it fits.
CharsResult Put(char* first, char* last, const char* text, size_t size) {
  if (static_cast<size_t>(last - first) < size) return {last, std::errc::value_too_large};
  std::memcpy(first, text, size);
  return {first + size, std::errc()};
}

// The float the decimal text reads back as (correctly rounded, as strtof rounds).
float Reads(const char* text) {
  return std::strtof(text, nullptr);
}

// A decimal mantissa of `digits` significant digits and its scientific exponent:
// value = mantissa * 10^(exponent - digits + 1).
struct Decimal {
  uint64_t mantissa;
  int digits;
  int exponent;
};

uint64_t Pow10(int n) {
  uint64_t p = 1;
  while (n-- > 0)
    p *= 10;
  return p;
}

std::string Scientific(const Decimal& d) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(d.mantissa));
  std::string text;
  text += buf[0];
  if (d.digits > 1) {
    text += '.';
    text.append(buf + 1);
  }
  std::snprintf(buf, sizeof buf, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  text += buf;
  return text;
}

// The shortest decimal that reads back as `a` (a finite float above zero); of several with
// as few digits, the nearest to it.
Decimal Shortest(float a) {
  const double exact = a;
  for (int digits = 1; digits <= 9; ++digits) {
    char buf[48];
    // printf rounds the exact value to the nearest `digits`-digit decimal.
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, exact);
    if (Reads(buf) == a) {
      Decimal d{0, digits, 0};
      const char* e = std::strchr(buf, 'e');
      for (const char* c = buf; c < e; ++c)
        if (*c >= '0' && *c <= '9') d.mantissa = d.mantissa * 10 + static_cast<uint64_t>(*c - '0');
      d.exponent = std::atoi(e + 1);
      return d;
    }
    // Beside a power of two the gap below is half the gap above, so the nearest decimal can
    // miss while its neighbour on the far side still reads back.
    Decimal d{0, digits, 0};
    const char* e = std::strchr(buf, 'e');
    for (const char* c = buf; c < e; ++c)
      if (*c >= '0' && *c <= '9') d.mantissa = d.mantissa * 10 + static_cast<uint64_t>(*c - '0');
    d.exponent = std::atoi(e + 1);
    if (std::strtod(buf, nullptr) < exact) {
      if (++d.mantissa == Pow10(digits)) {
        d.mantissa = Pow10(digits - 1);
        ++d.exponent;
      }
    } else {
      if (--d.mantissa < Pow10(digits - 1)) {
        d.mantissa = Pow10(digits) - 1;
        --d.exponent;
      }
    }
    if (Reads(Scientific(d).c_str()) == a) return d;
  }
  // Nine significant digits always read back.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.8e", exact);
  Decimal d{0, 9, 0};
  const char* e = std::strchr(buf, 'e');
  for (const char* c = buf; c < e; ++c)
    if (*c >= '0' && *c <= '9') d.mantissa = d.mantissa * 10 + static_cast<uint64_t>(*c - '0');
  d.exponent = std::atoi(e + 1);
  return d;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether [p, last) starts with `word`, in any case.
bool StartsWithWord(const char* p, const char* last, const char* word) {
  const size_t n = std::strlen(word);
  if (static_cast<size_t>(last - p) < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (Lower(p[i]) != word[i]) return false;
  return true;
}

}  // namespace

CharsResult FloatToChars(char* first, char* last, float value) {
  std::string text;
  if (std::signbit(value)) text += '-';
  const float a = std::fabs(value);
  if (std::isnan(value)) {
    text += "nan";
  } else if (std::isinf(value)) {
    text += "inf";
  } else if (a == 0) {
    text += '0';
  } else {
    Decimal d = Shortest(a);
    while (d.digits > 1 && d.mantissa % 10 == 0) {
      d.mantissa /= 10;
      --d.digits;
    }
    const int n = d.digits;
    const int x = d.exponent;
    const int sciLength = n + (n > 1 ? 1 : 0) + 2 + (std::abs(x) >= 100 ? 3 : 2);
    const int fixedLength = x >= n - 1 ? x + 1 : x >= 0 ? n + 1 : n + 1 - x;
    if (fixedLength > sciLength) {
      text += Scientific(d);
    } else if (x >= n - 1) {
      // A whole number: written exactly, every digit.
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(a));
      text += buf;
    } else {
      char buf[48];
      std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(d.mantissa));
      if (x >= 0) {
        text.append(buf, static_cast<size_t>(x + 1));
        text += '.';
        text.append(buf + x + 1);
      } else {
        text += "0.";
        text.append(static_cast<size_t>(-x - 1), '0');
        text += buf;
      }
    }
  }
  return Put(first, last, text.data(), text.size());
}

FromCharsResult FloatFromChars(const char* first, const char* last, float& value) {
  const char* p = first;
  const bool negative = p < last && *p == '-';
  if (negative) ++p;

  if (StartsWithWord(p, last, "inf")) {
    p += StartsWithWord(p, last, "infinity") ? 8 : 3;
    value =
        negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    return {p, std::errc()};
  }
  if (StartsWithWord(p, last, "nan")) {
    p += 3;
    if (p < last && *p == '(') {
      const char* q = p + 1;
      while (q < last && (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_'))
        ++q;
      if (q < last && *q == ')') p = q + 1;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    value = negative ? -nan : nan;
    return {p, std::errc()};
  }

  const char* start = p;
  bool anyDigit = false;
  bool nonZero = false;
  while (p < last && IsDigit(*p)) {
    anyDigit = true;
    nonZero |= *p != '0';
    ++p;
  }
  if (p < last && *p == '.') {
    const char* q = p + 1;
    bool fraction = false;
    while (q < last && IsDigit(*q)) {
      fraction = true;
      nonZero |= *q != '0';
      ++q;
    }
    if (anyDigit || fraction) {
      anyDigit = true;
      p = q;
    }
  }
  if (!anyDigit) return {first, std::errc::invalid_argument};
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    if (q < last && IsDigit(*q)) {
      while (q < last && IsDigit(*q))
        ++q;
      p = q;
    }
  }

  const std::string text(start, p);
  const float read = std::strtof(text.c_str(), nullptr);
  if (std::isinf(read) || (read == 0 && nonZero)) return {p, std::errc::result_out_of_range};
  value = negative ? -read : read;
  return {p, std::errc()};
}

}  // namespace platform::compat
