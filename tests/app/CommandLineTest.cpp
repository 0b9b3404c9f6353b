// The game's command line: what it accepts, and every combination it refuses with a reason.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

TEST(CommandLineTest, AcceptsTheDocumentedOptions) {
  morvak::CommandLine cl =
      morvak::ParseCommandLine({"--headless", "--data-dir=/tmp/m", "--seed", "7", "--scene",
                                "MorvakGame", "--script", "a.txt"});
  EXPECT_EQ(cl.error, "");
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(cl.dataDir, "/tmp/m");
  EXPECT_TRUE(cl.seedGiven);
  EXPECT_EQ(cl.seed, 7u);
  EXPECT_EQ(cl.scene, "MorvakGame");
  EXPECT_EQ(cl.script, "a.txt");

  cl = morvak::ParseCommandLine({"--screenshot", "shot.png", "--frames", "12"});
  EXPECT_EQ(cl.error, "");
  EXPECT_EQ(cl.frames, 12);

  cl = morvak::ParseCommandLine({"--report-first-frame", "--scene", "MorvakGame"});
  EXPECT_EQ(cl.error, "");
  EXPECT_TRUE(cl.reportFirstFrame);

  cl = morvak::ParseCommandLine({});
  EXPECT_EQ(cl.width, 1280);
  EXPECT_EQ(cl.height, 720);
  cl = morvak::ParseCommandLine({"--screenshot", "f.png", "--size", "2340x1080", "--scene=Menu"});
  EXPECT_EQ(cl.error, "");
  EXPECT_EQ(cl.width, 2340);
  EXPECT_EQ(cl.height, 1080);
  cl = morvak::ParseCommandLine({"--size=16x8192"});
  EXPECT_EQ(cl.error, "");
  EXPECT_EQ(cl.width, 16);
  EXPECT_EQ(cl.height, 8192);
}

// The whole unsigned range, on targets where `long` is 32 bits too.
TEST(CommandLineTest, SeedTakesTheWholeUnsignedRange) {
  morvak::CommandLine cl = morvak::ParseCommandLine({"--seed", "4294967295"});
  EXPECT_EQ(cl.error, "");
  EXPECT_EQ(cl.seed, 4294967295u);
  cl = morvak::ParseCommandLine({"--seed=2147483648"});
  EXPECT_EQ(cl.error, "");
  EXPECT_EQ(cl.seed, 2147483648u);
  for (const char* bad : {"4294967296", "99999999999999999999", "-1"}) {
    cl = morvak::ParseCommandLine({"--seed", bad});
    EXPECT_NE(cl.error.find("--seed needs a whole number from 0 to 4294967295"), std::string::npos)
        << bad << ": " << cl.error;
  }
}

TEST(CommandLineTest, SamplesFromNoneToSixteen) {
  EXPECT_EQ(morvak::ParseCommandLine({}).samples, -1);  // the game's choice
  for (const char* good : {"0", "1", "4", "16"}) {
    const morvak::CommandLine cl = morvak::ParseCommandLine({"--samples", good});
    EXPECT_EQ(cl.error, "") << good;
    EXPECT_EQ(cl.samples, std::stoi(good));
  }
  for (const char* bad : {"17", "-1", "four", ""}) {
    const morvak::CommandLine cl = morvak::ParseCommandLine({"--samples", bad});
    EXPECT_NE(cl.error.find("--samples needs a count from 0 to 16"), std::string::npos)
        << bad << ": " << cl.error;
  }
}

TEST(CommandLineTest, RefusesSizesThatAreNoWindow) {
  // Covers missing parts, zero, one step past each bound, a number too long for an integer, signs,
  // a space, a capital X and trailing text. In the last entry only the height is wrong.
  for (const char* bad : {"1280", "1280x", "x720", "0x720", "1280x0", "15x720", "8193x720",
                          "1280x99999999999999999999", "-1280x720", "+1280x720", "1280 x720",
                          "1280X720", "1280x720x2", "axb", "", "8192x9000"}) {
    SCOPED_TRACE(bad);
    const morvak::CommandLine cl = morvak::ParseCommandLine({"--size", bad});
    EXPECT_NE(cl.error.find("--size needs WIDTHxHEIGHT"), std::string::npos) << cl.error;
    // A refused size leaves both defaults in place. For "8192x9000" the width alone would be
    // valid, yet it must not be taken over.
    EXPECT_EQ(cl.width, 1280);
    EXPECT_EQ(cl.height, 720);
  }
}

TEST(CommandLineTest, RefusesWhatItWouldOtherwiseIgnore) {
  struct Case {
    const char* name;
    Args args;
    const char* error;
  };
  const Case cases[] = {
      {"frames without a screenshot", {"--frames", "5"}, "give --screenshot FILE too"},
      {"frames without a screenshot, headless", {"--headless", "--frames=5"}, "--screenshot"},
      {"a screenshot with a scenario",
       {"--screenshot", "a.png", "--script", "s.txt"},
       "cannot be combined"},
      {"a screenshot headless", {"--headless", "--screenshot", "a.png"}, "needs rendering"},
      {"frames of zero", {"--screenshot", "a.png", "--frames", "0"}, "a count from 1"},
      {"frames over the bound", {"--screenshot", "a.png", "--frames", "1000001"}, "to 1000000"},
      {"an empty script", {"--script="}, "--script needs a file"},
      {"an empty scene", {"--scene", ""}, "--scene needs a scene name"},
      {"an unknown option", {"--fly"}, "unrecognized option '--fly'"},
      {"a missing value", {"--seed"}, "requires an argument"},
      {"a value where none is taken", {"--headless=yes"}, "doesn't allow an argument"},
      {"the first frame reported headless",
       {"--headless", "--report-first-frame"},
       "--report-first-frame needs a window"},
      {"touch without a scenario", {"--touch"}, "give --script FILE too"},
      {"touch headless", {"--touch", "--script", "s.txt", "--headless"}, "needs a screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const morvak::CommandLine cl = morvak::ParseCommandLine(c.args);
    EXPECT_NE(cl.error.find(c.error), std::string::npos) << cl.error;
  }
}

}  // namespace
