// The portable float text forms read and write exactly as the desktop's standard library
// does: the preference store's files must read back to the same bits in either build.
#include "platform/core/Compat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using namespace platform::compat;

namespace {

// Gives the text that FloatToChars writes for f. The string is built from buf up to r.ptr, the end
// the writer reports, so no terminating zero is needed.
std::string Ours(float f) {
  char buf[64];
  const CharsResult r = FloatToChars(buf, buf + sizeof buf, f);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

#if defined(__cpp_lib_to_chars)
// The plain to_chars overload picks the shortest text that reads back to the same float, which
// serves as the expected answer for Ours.
std::string Library(float f) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

// Writes `f` both ways, then reads the text back both ways: same text, same bits, same end.
void ExpectSameAsLibrary(float f) {
  const std::string text = Library(f);
  // A failed ASSERT leaves only this helper, so the calling loop goes on to its next value. The
  // bits are printed because they name the float exactly even when its text is wrong.
  ASSERT_EQ(Ours(f), text) << "bits " << std::hex << BitCast<uint32_t>(f);
  float mine = 0, theirs = 0;
  // Both readers get the library's text, so a writing error can't hide a reading error.
  const FromCharsResult a = FloatFromChars(text.data(), text.data() + text.size(), mine);
  const auto b = std::from_chars(text.data(), text.data() + text.size(), theirs);
  ASSERT_EQ(a.ec, b.ec) << text;
  ASSERT_EQ(a.ptr, b.ptr) << text;
  if (std::isnan(theirs))
    ASSERT_TRUE(std::isnan(mine)) << text;
  else
    ASSERT_EQ(BitCast<uint32_t>(mine), BitCast<uint32_t>(theirs)) << text;
}
#else
// A standard library without floating to_chars (the browser build's): each float still
// reads back to its own bits.
void ExpectSameAsLibrary(float f) {
  // With no library text to compare against, this proves only the round trip, not that the text is
  // the shortest or has the expected form.
  const std::string text = Ours(f);
  float back = 0;
  const FromCharsResult a = FloatFromChars(text.data(), text.data() + text.size(), back);
  ASSERT_EQ(a.ec, std::errc()) << text;
  ASSERT_EQ(a.ptr, text.data() + text.size()) << text;
  // Comparing bits tells -0 from 0, which == on floats would not.
  ASSERT_EQ(BitCast<uint32_t>(back), BitCast<uint32_t>(f)) << text;
}
#endif

// The shorter of fixed and scientific form is written, and fixed wins a tie: 0.001 stays "0.001"
// (five characters, as is "1e-03"), while 1e-4 becomes "1e-04" and 1e5 becomes "1e+05". The list
// also covers subnormals, the limits, and 16777216 (2^24), from where neighbouring floats are 2
// apart.
TEST(CompatTest, FloatTextMatchesTheLibraryAtTheEdges) {
  const float cases[] = {0.0f,
                         -0.0f,
                         0.1f,
                         1.0f / 3,
                         100.0f,
                         1e5f,
                         123456.0f,
                         1234567.0f,
                         16777216.0f,
                         16777218.0f,
                         123456792.0f,
                         4294967296.0f,
                         1e10f,
                         0.001f,
                         1e-4f,
                         1e-5f,
                         1e-45f,
                         3e-45f,
                         std::numeric_limits<float>::min(),
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::lowest(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         9.999999e9f,
                         2.5f,
                         0.5f,
                         8388607.5f,
                         33554432.0f,
                         1e38f,
                         7.0e-39f};
  for (float f : cases) {
    ExpectSameAsLibrary(f);
    ExpectSameAsLibrary(-f);
  }
  // Every power of two, where the gap below a float is half the gap above it.
  for (int e = -149; e <= 127; ++e)
    ExpectSameAsLibrary(std::ldexp(1.0f, e));
  // Whole numbers near the point where fixed and scientific forms trade places.
  for (float f = 1e6f; f < 1e15f; f *= 1.37f)
    ExpectSameAsLibrary(std::nearbyint(f));
}

TEST(CompatTest, FloatTextMatchesTheLibraryOverSpreadBitPatterns) {
  // The fixed seed gives the same sequence on every run and standard library, so a failure can be
  // repeated.
  std::mt19937 gen(20261231);
  for (int i = 0; i < 50000; ++i) {
    // Raw bits rather than evenly spread values, so that every exponent, tiny or huge, is about
    // equally likely.
    const float f = BitCast<float>(static_cast<uint32_t>(gen()));
    // Text does not carry a NaN's payload, so the bits could not be expected to come back.
    if (std::isnan(f)) continue;
    ExpectSameAsLibrary(f);
  }
}

#if defined(__cpp_lib_to_chars)
// Several texts sit on rounding borders. 340282356779733661637539395458142568448 is exactly
// halfway between the largest float and 2^128, so it overflows, while one less rounds down to the
// largest float. 1.000000059604644775390625 is 1 + 2^-24, a tie that goes to the even 1; the
// longer text just above it must round up. 7e-46 lies just below half the smallest subnormal and
// 8e-46 just above.
TEST(CompatTest, FloatReadingMatchesTheLibrary) {
  // Well-formed, partly read, out of range, malformed.
  const char* texts[] = {"0",
                         "-0",
                         "1",
                         "1.",
                         ".5",
                         "-.5",
                         "1e5",
                         "1E5",
                         "1e+05",
                         "1e-05",
                         "1e",
                         "1e+",
                         "2.5e",
                         "1.5x",
                         "0x1p3",
                         "+1",
                         " 1",
                         ".",
                         "-",
                         "",
                         "e5",
                         "inf",
                         "-inf",
                         "INF",
                         "infinity",
                         "infinit",
                         "nan",
                         "-nan",
                         "NaN",
                         "nan(123)",
                         "nan(",
                         "nan(1 2)",
                         "1e39",
                         "-1e39",
                         "1e-46",
                         "7e-46",
                         "8e-46",
                         "1e-50",
                         "0e-999",
                         "0.000000000000000000000000000000000000000000000001",
                         "340282356779733661637539395458142568447",
                         "340282356779733661637539395458142568448",
                         "1.00000005960464477539062500000000000000000001",
                         "1.000000059604644775390625",
                         "16777217",
                         "3.4028235e38"};
  for (const char* t : texts) {
    SCOPED_TRACE(std::string("text \"") + t + "\"");
    const char* end = t + std::strlen(t);
    // No text in the list reads as -7, so the final comparison also shows whether both readers
    // treat the output alike when they fail.
    float mine = -7, theirs = -7;
    const FromCharsResult a = FloatFromChars(t, end, mine);
    const auto b = std::from_chars(t, end, theirs);
    EXPECT_EQ(a.ec, b.ec);
    // Offsets show how far each reader got: "1.5x" stops at 3, and "1e+" at 1, because an exponent
    // without digits is not consumed.
    EXPECT_EQ(a.ptr - t, b.ptr - t);
    if (std::isnan(theirs)) {
      EXPECT_TRUE(std::isnan(mine));
      // NaN never compares equal, so its kind and sign are checked apart; the sign matters for
      // "-nan".
      EXPECT_EQ(std::signbit(mine), std::signbit(theirs));
    } else {
      EXPECT_EQ(BitCast<uint32_t>(mine), BitCast<uint32_t>(theirs));
    }
  }
}

#endif

// The text needs five characters and the buffer holds four, so the writer must report the failure
// and return the buffer's end, as to_chars does.
TEST(CompatTest, FloatWritingReportsASmallBuffer) {
  char buf[4];
  const CharsResult r = FloatToChars(buf, buf + sizeof buf, 0.125f);  // "0.125"
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buf + sizeof buf);
}

TEST(CompatTest, BitCastKeepsEveryBit) {
  // Being a static_assert, this also requires BitCast to work at compile time.
  static_assert(BitCast<uint32_t>(1.0f) == 0x3f800000u);
  // A NaN with a payload, compared as an integer because NaN is unequal even to itself.
  EXPECT_EQ(BitCast<uint32_t>(BitCast<float>(0x7fc12345u)), 0x7fc12345u);
  EXPECT_EQ(BitCast<uint64_t>(-0.0), 0x8000000000000000ull);
}

}  // namespace
