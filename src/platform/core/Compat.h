// Small portable forms of the few C++20 library pieces that not every standard library we
// build with has yet (the browser build's libc++ lacks <coroutine>, std::bit_cast and the
// floating-point to_chars/from_chars). Both builds use these same forms, so a float written
// on one reads back to the same bits on the other.
#pragma once

#include <cstdint>
#include <system_error>

#if __has_include(<coroutine>)
#include <coroutine>
namespace platform::compat {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace platform::compat
#else
#include <experimental/coroutine>
namespace platform::compat {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace platform::compat
#endif

namespace platform::compat {

// std::bit_cast: the same bits seen as another type of the same size.
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "BitCast needs types of the same size");
  return __builtin_bit_cast(To, from);
}

struct CharsResult {
  char* ptr;
  std::errc ec;
};
struct FromCharsResult {
  const char* ptr;
  std::errc ec;
};

// std::to_chars(first, last, value): the shortest text that reads back to the same float,
// in fixed or scientific form, whichever is shorter (fixed on a tie): "0.1", "1e-45",
// "123456792", "1e+10", "-0", "inf", "nan". errc::value_too_large when it does not fit.
CharsResult FloatToChars(char* first, char* last, float value);

// std::from_chars(first, last, value) for floats in its general format: an optional '-',
// decimal digits with an optional point and exponent, or inf/infinity/nan[(chars)] in any
// case. Rounds to nearest. On errc::result_out_of_range (too large, or so small it would
// round to zero) and errc::invalid_argument, `value` is left as it was.
FromCharsResult FloatFromChars(const char* first, const char* last, float& value);

}  // namespace platform::compat
