// Button dispatch: a name runs its row, any other name runs nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ButtonDispatch.h"

namespace {

// Records each method run on it in `ran`, so the tests can tell from that list which row of a
// constexpr name table was chosen and whether a miss ran nothing.
struct Screen {
  std::vector<std::string> ran;
  void Play() { ran.push_back("Play"); }
  void Back() { ran.push_back("Back"); }
  bool Stops() {
    ran.push_back("Stops");
    return false;
  }
};

// Stops has no row here, since its bool result needs the second template argument used in the last
// test.
constexpr morvak::ButtonAction<Screen> kButtons[] = {{"Play", &Screen::Play},
                                                     {"Back", &Screen::Back}};

TEST(ButtonDispatch, RunsTheNamedRowOnly) {
  Screen s;
  EXPECT_TRUE(morvak::DispatchButton(s, kButtons, "Back"));
  EXPECT_EQ(s.ran, std::vector<std::string>{"Back"});
}

TEST(ButtonDispatch, OtherNamesRunNothing) {
  Screen s;
  // Near misses in case and trailing space show that the match is exact.
  for (const char* name : {"", "play", "Play ", "Quit"})
    EXPECT_FALSE(morvak::DispatchButton(s, kButtons, name));
  EXPECT_TRUE(s.ran.empty());
}

TEST(ButtonDispatch, RowsMayReturnWhatTheCallerReads) {
  static constexpr morvak::ButtonAction<Screen, bool> kRows[] = {{"Stops", &Screen::Stops}};
  Screen s;
  const auto* row = morvak::FindButton(kRows, "Stops");
  ASSERT_NE(row, nullptr);
  // The row holds just a member pointer, so the caller supplies the object and receives the
  // result.
  EXPECT_FALSE((s.*(row->action))());
  EXPECT_EQ(morvak::FindButton(kRows, "Go"), nullptr);
}

}  // namespace
