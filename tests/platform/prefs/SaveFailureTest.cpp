// A Save that cannot write logs an error naming the file and loses nothing: the values stay
// readable, the old file stays as it was, and the next Save that can write does.
#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <memory>

#include "PrefsTestSupport.h"
#include "platform/prefs/PreferenceStore.h"

namespace platform::prefstest {
namespace {

// Files may grow to `bytes` at most while this lives: writes beyond fail as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

struct FailureCase {
  const char* name;
  // Makes the data folder refuse the next Save; the returned object undoes it when dropped.
  // Returns nullptr where this cannot be arranged here.
  std::function<std::shared_ptr<void>(const fs::path& dir)> arrange;
};

class SaveFailureTest : public PrefsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SaveFailureTest, LogsTheFileAndKeepsEveryValue) {
  PreferenceStore store(dirName());
  store.SetInt("Level", 1);
  ASSERT_TRUE(store.Save());
  const std::string before = ReadBytes(file());

  store.SetInt("Level", 2);
  store.SetString("Mode", "Snow");
  {
    std::shared_ptr<void> refusal = GetParam().arrange(dir());
    if (!refusal) GTEST_SKIP() << "cannot arrange this failure here";
    EXPECT_FALSE(store.Save());
  }

  const std::vector<std::string> errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file().string()), std::string::npos) << errors[0];
  EXPECT_EQ(store.GetInt("Level"), 2);
  EXPECT_EQ(store.GetString("Mode"), "Snow");
  EXPECT_EQ(ReadBytes(file()), before);
  EXPECT_TRUE(FilesStartingWith(dir(), "prefs.txt.tmp").empty());

  // Once the folder takes writes again, the next Save writes everything, nothing changed since.
  ASSERT_TRUE(store.Save());
  PreferenceStore reopened(dirName());
  EXPECT_EQ(reopened.GetInt("Level"), 2);
  EXPECT_EQ(reopened.GetString("Mode"), "Snow");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, SaveFailureTest,
    ::testing::Values(FailureCase{"ReadOnlyFolder",
                                  [](const fs::path& dir) -> std::shared_ptr<void> {
                                    auto readOnly = std::make_shared<ReadOnlyFolder>(dir);
                                    if (!readOnly->active()) return nullptr;
                                    return readOnly;
                                  }},
                      FailureCase{"DiskFull",
                                  [](const fs::path&) -> std::shared_ptr<void> {
                                    return std::make_shared<FileSizeLimit>(20);
                                  }},
                      FailureCase{"FolderRemovedAndReplacedByAFile",
                                  [](const fs::path& dir) -> std::shared_ptr<void> {
                                    const fs::path keep = dir.parent_path() / "kept";
                                    fs::rename(dir, keep);
                                    WriteBytes(dir, "not a folder");
                                    return std::shared_ptr<void>(new int(0), [dir, keep](int* p) {
                                      delete p;
                                      fs::remove(dir);
                                      fs::rename(keep, dir);
                                    });
                                  }}),
    RowName());

TEST_F(PrefsTest, FolderThatCannotBeCreatedFailsTheSave) {
  WriteBytes(root() / "plain-file", "x");
  const fs::path dataDir = root() / "plain-file" / "morvak";
  PreferenceStore store(dataDir.string());
  store.SetInt("Level", 3);
  EXPECT_FALSE(store.Save());
  const std::vector<std::string> errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find((dataDir / "prefs.txt").string()), std::string::npos) << errors[0];
  EXPECT_EQ(store.GetInt("Level"), 3);
}

}  // namespace
}  // namespace platform::prefstest
