// Opening addresses (what would be launched, and what is refused), quit, platform and the
// application identifier.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app/Application.h"
#include "platform/core/Log.h"

using namespace platform;

namespace {

// Drives Application through its static interface and checks what reaches the launcher, the record
// of opened addresses and the log. The fixture swaps the real launcher for a lambda that copies
// every argument vector into launched and reports success, so no browser starts. Settings made on
// Application outlast a test, so SetUp empties the record and the log, and TearDown puts back the
// launcher and the headless flag. Address cases go through OpenURL, while one table calls the
// mapping in DesktopAddress directly. The plain tests at the end use no fixture and reset the
// state they touch themselves.
class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEcho(false);
    // Refusals are checked by searching the log, so a line left by an earlier test could make a
    // later one pass wrongly.
    Debug::ClearLines();
    Application::ClearOpenedURLs();
    // The lambda holds a pointer to this fixture, so it must not stay installed after the test
    // ends. Returning true is what lets OpenURL report success.
    Application::SetLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
  }
  void TearDown() override {
    // An empty launcher brings the default one back and drops the lambda, whose captured pointer
    // is about to dangle.
    Application::SetLauncher({});
    Application::SetHeadless(false);
  }
  // One entry for each launch: element 0 is the opener's name, element 1 the address.
  std::vector<std::vector<std::string>> launched;
};

// One row of the table. For rows that open, logged is not read and stays empty; for refused rows,
// launchedAs is not read.
struct UrlCase {
  const char* name;
  std::string url;
  bool opened;
  const char* logged;                // part of the refusal's log line
  const char* launchedAs = nullptr;  // what the desktop opener gets, when not `url` itself
};

class OpenURLCases : public ApplicationTest, public ::testing::WithParamInterface<UrlCase> {};

// An accepted address must give exactly one launch and one record entry, a refused one neither.
// StorePage shows that the two can differ: the launch gets the https page while the record keeps
// the market address that was asked for.
TEST_P(OpenURLCases, HandsOnOneArgumentOrRefuses) {
  const UrlCase& c = GetParam();
  EXPECT_EQ(Application::OpenURL(c.url), c.opened);
  if (c.opened) {
    ASSERT_EQ(launched.size(), 1u);
    ASSERT_EQ(launched[0].size(), 2u);  // the opener and the address, nothing else
    // A null launchedAs means the address is expected to arrive unchanged, as with
    // SchemeInCapitals, whose HTTPS is accepted without being rewritten.
    EXPECT_EQ(launched[0][1], c.launchedAs ? c.launchedAs : c.url);
    EXPECT_EQ(Application::OpenedURLs(), std::vector<std::string>{c.url});
  } else {
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(Application::OpenedURLs().empty());
    EXPECT_TRUE(Debug::Contains(c.logged)) << c.name;
  }
}

// The scheme is compared as a whole, so "https-evil" does not pass for starting with "https".
// Refused control characters appear escaped in the log: byte 1 shows as \x01 and a newline as \n.
// The name field becomes the test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenURLCases,
    ::testing::Values(
        UrlCase{"HttpsPage", "https://example.org/privacy", true, ""},
        UrlCase{"StorePage", "market://details?id=com.morvak.game", true, "",
                "https://play.google.com/store/apps/details?id=com.morvak.game"},
        UrlCase{"PlainHttp", "http://example.org/", true, ""},
        UrlCase{"SchemeInCapitals", "HTTPS://example.org/", true, ""},
        // Only the schemes the game needs: nothing that runs, reads local files or reaches
        // another app.
        UrlCase{"LocalFile", "file:///etc/passwd", false,
                "refused an address with the scheme \"file\" (only https, http and market"},
        UrlCase{"Script", "javascript:alert(1)", false, "the scheme \"javascript\""},
        UrlCase{"OtherApp", "intent://scan/#Intent;scheme=zxing;end", false,
                "the scheme \"intent\""},
        UrlCase{"LookAlikeScheme", "https-evil://example.org", false, "the scheme \"https-evil\""},
        UrlCase{"NoScheme", "example.org/page", false, "refused an address without a scheme"},
        UrlCase{"ColonFirst", "://example.org", false, "refused an address without a scheme"},
        // Shell characters are plain characters of the one argument: nothing interprets them.
        UrlCase{"ShellCharactersStayInTheArgument", "https://example.org/a?b=1&c=$(id);`x` 'y'",
                true, ""},
        UrlCase{"ControlCharacter", std::string("https://example.org/\x01x"), false,
                "refused an address with a control character: \"https://example.org/\\x01x\""},
        UrlCase{"Newline", "https://example.org/\nrm -rf", false,
                "refused an address with a control character: \"https://example.org/\\nrm -rf\""},
        UrlCase{"Delete", std::string("https://example.org/\x7f"), false, "control character"},
        UrlCase{"LeadingDash", "--help", false, "refused an address starting with '-'"},
        UrlCase{"Empty", "", false, "refused an empty address"}),
    [](const auto& p) { return std::string(p.param.name); });

// DesktopAddress is called on its own here, so no launcher is involved. An escape already present
// is kept rather than escaped again: in a b"<x>|%41 the space becomes %20 and the bar %7C, but %41
// stays. Bytes outside ASCII are escaped one by one, so \xc3\xa9 gives %C3%A9.
TEST(ApplicationDesktopAddress, StorePagesBecomeTheStoresWebPages) {
  struct Row {
    const char* url;
    const char* desktop;
  };
  const Row rows[] = {
      {"market://details?id=com.example.game",
       "https://play.google.com/store/apps/details?id=com.example.game"},
      {"MARKET://details?id=com.example.game",
       "https://play.google.com/store/apps/details?id=com.example.game"},
      {"market://dev?id=maker", "https://play.google.com/store/apps/dev?id=maker"},
      {"market://search?q=pub:Morvak", "https://play.google.com/store/search?q=pub:Morvak"},
      // The query goes on as it came: more parameters stay parameters of the store's page,
      // the host cannot change, and what a web address cannot hold is escaped.
      {"market://details?id=com.x&hl=de#top",
       "https://play.google.com/store/apps/details?id=com.x&hl=de#top"},
      {"market://details?id=a@evil.example/x",
       "https://play.google.com/store/apps/details?id=a@evil.example/x"},
      {"market://details?id=a b\"<x>|%41",
       "https://play.google.com/store/apps/details?id=a%20b%22%3Cx%3E%7C%41"},
      {"market://details?id=\xc3\xa9", "https://play.google.com/store/apps/details?id=%C3%A9"},
      {"market://details?id=", "https://play.google.com/store/apps/details?id="},
      // Not a store page the web site has: as it is.
      {"market://apps/collection", "market://apps/collection"},
      {"market:details?id=x", "market:details?id=x"},
      {"https://example.org/market://details?id=x", "https://example.org/market://details?id=x"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(Application::DesktopAddress(r.url), r.desktop) << r.url;
}

TEST_F(ApplicationTest, OnAndroidTheStoreAppOpensAndEverywhereTheRecordIsTheAskedAddress) {
  // The checks come first: a store address with a control character is refused, not mapped.
  EXPECT_FALSE(Application::OpenURL("market://details?id=com.x\n-evil"));
  EXPECT_TRUE(launched.empty());
  ASSERT_TRUE(Application::OpenURL("market://details?id=com.x&hl=de"));
  // The override spans a single call and is lifted before the assertion. A failing ASSERT leaves
  // the test at once, and TearDown does not reset the platform.
  Application::SetPlatformOverride(RuntimePlatform::Android);
  const bool opened = Application::OpenURL("market://details?id=com.x");
  Application::SetPlatformOverride(std::nullopt);
  ASSERT_TRUE(opened);
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[0][1], "https://play.google.com/store/apps/details?id=com.x&hl=de");
  EXPECT_EQ(launched[1][1], "market://details?id=com.x");
  // Both entries are the addresses as asked for, although the first launch received the web page
  // instead.
  EXPECT_EQ(Application::OpenedURLs(), (std::vector<std::string>{"market://details?id=com.x&hl=de",
                                                                 "market://details?id=com.x"}));
}

TEST_F(ApplicationTest, TheOpenerIsTheSystemOne) {
  Application::OpenURL("https://example.org");
  ASSERT_EQ(launched.size(), 1u);
#if defined(__APPLE__)
  EXPECT_EQ(launched[0][0], "open");
#else
  EXPECT_EQ(launched[0][0], "xdg-open");
#endif
}

TEST_F(ApplicationTest, HeadlessRecordsAndLaunchesNothing) {
  // Headless mode skips only the launch: an accepted address still returns true and is recorded,
  // and the file address is still refused and left out of the record.
  Application::SetHeadless(true);
  EXPECT_TRUE(Application::OpenURL("https://example.org/a"));
  EXPECT_TRUE(Application::OpenURL("market://details?id=x"));
  EXPECT_FALSE(Application::OpenURL("file:///tmp/x"));
  EXPECT_TRUE(launched.empty());
  EXPECT_EQ(Application::OpenedURLs(),
            (std::vector<std::string>{"https://example.org/a", "market://details?id=x"}));
  // The default launcher is not tried either: with no opener on PATH it would log that it
  // cannot start one.
  Application::SetLauncher({});
  const char* oldPath = std::getenv("PATH");
  // The value is copied because setenv may invalidate the pointer that getenv returned. PATH is
  // put back before the expectations, so a failure cannot leave the process without it.
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", "/nonexistent", 1);
  const bool opened = Application::OpenURL("https://example.org/b");
  setenv("PATH", saved.c_str(), 1);
  EXPECT_TRUE(opened);
  EXPECT_FALSE(Debug::Contains("cannot start"));
}

TEST_F(ApplicationTest, AnOpenerThatCannotStartIsLoggedNotFatal) {
  Application::SetLauncher({});
  // Without a usable PATH the default launcher cannot find the opener.
  const char* oldPath = std::getenv("PATH");
  const std::string saved = oldPath ? oldPath : "";
  setenv("PATH", "/nonexistent", 1);
  const bool opened = Application::OpenURL("https://example.org");
  setenv("PATH", saved.c_str(), 1);
  // A failed start comes back as false from OpenURL, with the opener's name in the log.
  EXPECT_FALSE(opened);
  EXPECT_TRUE(Debug::Contains("Application.OpenURL: cannot start xdg-open"))
      << Debug::Lines().size();
}

TEST(Application, QuitSetsTheFlagTheMainLoopReads) {
  // The flag belongs to the whole process, so it is cleared before the first check and again at
  // the end to keep the request from reaching later tests.
  Application::CancelQuit();
  EXPECT_FALSE(Application::quitRequested());
  Application::Quit();
  EXPECT_TRUE(Application::quitRequested());
  Application::CancelQuit();
}

TEST(Application, TheDesktopBuildIsNotAndroidUnlessATestSaysSo) {
  EXPECT_FALSE(Application::isAndroid());
  Application::SetPlatformOverride(RuntimePlatform::Android);
  EXPECT_TRUE(Application::isAndroid());
  // An empty optional ends the override, and isAndroid answers for the real build again.
  Application::SetPlatformOverride(std::nullopt);
  EXPECT_FALSE(Application::isAndroid());
}

// An empty identifier counts as not set. The environment is read at each call, not once: the
// answer changes after setenv even though identifier() has already been called. A value set by the
// app wins while the variable is still present.
TEST(Application, IdentifierIsSetByTheAppElseTheEnvironmentElseTheDefault) {
  unsetenv("MORVAK_APP_ID");
  Application::SetIdentifier("");
  EXPECT_EQ(Application::identifier(), "com.morvak.game");
  setenv("MORVAK_APP_ID", "com.example.fromenv", 1);
  EXPECT_EQ(Application::identifier(), "com.example.fromenv");
  Application::SetIdentifier("com.example.set");
  EXPECT_EQ(Application::identifier(), "com.example.set");
  Application::SetIdentifier("");
  unsetenv("MORVAK_APP_ID");
}

}  // namespace
