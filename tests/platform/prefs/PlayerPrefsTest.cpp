// The static calls the game uses, the in-memory store before Open, and the default folder.
#include <cstdlib>
#include <optional>

#include "PrefsTestSupport.h"
#include "platform/prefs/PlayerPrefs.h"

namespace platform::prefstest {
namespace {

// Sets or unsets an environment variable for the life of the object.
class EnvironmentValue {
 public:
  EnvironmentValue(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string before the change, since the pointer from getenv may
    // not stay valid after setenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  // A copy would restore the variable a second time, at the end of its own life, so copying is
  // ruled out.
  EnvironmentValue(const EnvironmentValue&) = delete;
  EnvironmentValue& operator=(const EnvironmentValue&) = delete;
  ~EnvironmentValue() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  // Empty optional means the variable was not set, which differs from set to an empty text; the
  // destructor unsets it in the first case only.
  std::optional<std::string> old_;
};

class PlayerPrefsTest : public PrefsTest {
 protected:
  void TearDown() override {
    // The current store is static and outlives a test, so it is switched back to memory before the
    // base fixture finishes; otherwise the next test would start with this one's file.
    PlayerPrefs::OpenInMemory();
    PrefsTest::TearDown();
  }
};

TEST_F(PlayerPrefsTest, BeforeOpenTheStoreIsInMemoryAndSaveWritesNowhere) {
  // With HOME on the test folder and XDG_DATA_HOME unset, a Save that wrongly used the default
  // folder would leave something under dir(), which the is_empty check below would find.
  EnvironmentValue home("HOME", dirName().c_str());
  EnvironmentValue xdg("XDG_DATA_HOME", nullptr);
  PlayerPrefs::OpenInMemory();
  EXPECT_TRUE(PlayerPrefs::Current().InMemory());
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 0);
  PlayerPrefs::SetInt("Level", 3);
  PlayerPrefs::SetFloat("Sensitivity", 30.0f);
  PlayerPrefs::SetString("Mode", "Jungle");
  PlayerPrefs::Save();
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("Sensitivity"), 30.0f);
  EXPECT_EQ(PlayerPrefs::GetString("Mode"), "Jungle");
  EXPECT_TRUE(PlayerPrefs::HasKey("Mode"));
  EXPECT_TRUE(fs::is_empty(dir()));
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(PlayerPrefsTest, OpenUsesTheFileInTheDataFolder) {
  PlayerPrefs::Open(dirName());
  EXPECT_EQ(PlayerPrefs::Current().FilePath(), file().string());
  PlayerPrefs::SetString("Mode", "Snow");
  PlayerPrefs::SetInt("Level", 4);
  PlayerPrefs::Save();
  EXPECT_TRUE(fs::is_regular_file(file()));

  // Going through an in-memory store drops the values, so what the second Open returns must come
  // from the file.
  PlayerPrefs::OpenInMemory();
  EXPECT_FALSE(PlayerPrefs::HasKey("Mode"));
  PlayerPrefs::Open(dirName());
  EXPECT_EQ(PlayerPrefs::GetString("Mode"), "Snow");
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 4);
  EXPECT_EQ(PlayerPrefs::GetInt("Coins", 10), 10);
  EXPECT_EQ(PlayerPrefs::GetFloat("PlayerPower", 2.0f), 2.0f);
  EXPECT_EQ(PlayerPrefs::GetString("Winner", "none"), "none");
}

TEST_F(PlayerPrefsTest, OpenWithoutAFolderLogsAndStaysInMemory) {
  // An empty folder name is also what DefaultDataDir returns when neither variable is set.
  PlayerPrefs::Open("");
  EXPECT_TRUE(PlayerPrefs::Current().InMemory());
  EXPECT_EQ(ErrorLines().size(), 1u);
}

struct DataDirCase {
  const char* name;
  const char* xdg;   // nullptr: unset
  const char* home;  // nullptr: unset
  const char* expected;
};

// Only a path is computed here, so the plain gtest base is enough and no test folder is needed.
class DefaultDataDirTest : public ::testing::TestWithParam<DataDirCase> {};

TEST_P(DefaultDataDirTest, FollowsTheEnvironment) {
  EnvironmentValue xdg("XDG_DATA_HOME", GetParam().xdg);
  EnvironmentValue home("HOME", GetParam().home);
  EXPECT_EQ(PlayerPrefs::DefaultDataDir(), GetParam().expected);
}

// An absolute XDG_DATA_HOME wins and gets "/morvak" appended; unset, empty or relative, it gives
// way to HOME with "/.local/share/morvak".
INSTANTIATE_TEST_SUITE_P(
    Environment, DefaultDataDirTest,
    ::testing::Values(DataDirCase{"XdgSet", "/data/xdg", "/home/p", "/data/xdg/morvak"},
                      DataDirCase{"XdgUnset", nullptr, "/home/p", "/home/p/.local/share/morvak"},
                      DataDirCase{"XdgEmpty", "", "/home/p", "/home/p/.local/share/morvak"},
                      DataDirCase{"XdgRelativeIsIgnored", "data", "/home/p",
                                  "/home/p/.local/share/morvak"},
                      DataDirCase{"XdgSetWithoutHome", "/data/xdg", nullptr, "/data/xdg/morvak"},
                      DataDirCase{"NeitherSet", nullptr, nullptr, ""}),
    RowName());

}  // namespace
}  // namespace platform::prefstest
