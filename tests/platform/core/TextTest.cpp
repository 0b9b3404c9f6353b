// The shared text helpers: quoting, floats as text and hex colours.
#include "platform/core/Text.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Runs a table of colour strings through the parser, then compares the float and quoting helpers
// with exact text; the tests share no state.
TEST(TextTest, HexColours) {
  struct Case {
    const char* text;
    bool ok;
    Colour colour;
  };
  // Six digits leave alpha at 1; eight take it from the last pair, so 80 gives 128 / 255.
  const Case cases[] = {
      {"#5A8987", true, {0x5a / 255.0f, 0x89 / 255.0f, 0x87 / 255.0f, 1}},
      {"#ff000080", true, {1, 0, 0, 128 / 255.0f}},
      {"#FFffFF", true, {1, 1, 1, 1}},
      {"5A8987", false, {}},
      {"#5A898", false, {}},
      {"#5A89870", false, {}},
      {"#5G8987", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Equals no colour in the table, so a failed parse that wrote or cleared it would show.
    Colour out{0.25f, 0.25f, 0.25f, 0.25f};
    EXPECT_EQ(ParseHexColour(c.text, out), c.ok);
    EXPECT_EQ(out, c.ok ? c.colour : Colour(0.25f, 0.25f, 0.25f, 0.25f));  // unchanged on failure
  }
}

TEST(TextTest, FloatsAndQuotes) {
  EXPECT_EQ(FormatFloat(0.5f), "0.5");
  EXPECT_EQ(FormatFloat(30.0f), "30");
  EXPECT_EQ(FormatFloat(-0.001f), "-0.001");
  // Seven digits are too few to read back as the same float.
  EXPECT_EQ(FormatFloat(1.0f / 3.0f), "0.3333333");
  EXPECT_EQ(Quoted("Deer"), "\"Deer\"");
  EXPECT_EQ(Quoted(""), "\"\"");
}

}  // namespace
