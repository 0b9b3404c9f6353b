// The folder's lock when it cannot be had, the previous save when the file cannot be read or
// is damaged too, and values that do not fit their kind.
#include "PrefsTestSupport.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/PrefsFile.h"

namespace platform::prefstest {
namespace {

using LockTest = PrefsTest;
using PreviousTest = PrefsTest;

// Filters the whole log anew on each call and returns copies, the counterpart of ErrorLines. A
// vector taken earlier does not grow with later warnings, and after Debug::ClearLines the count
// starts at zero again.
std::vector<std::string> WarningLines() {
  std::vector<std::string> lines;
  for (const LogLine& line : Debug::Lines())
    if (line.level == LogLevel::Warning) lines.push_back(line.text);
  return lines;
}

bool Has(const std::string& line, const std::string& part) {
  return line.find(part) != std::string::npos;
}

// A version-2 file of `lines` (each ending in '\n') with its right checksum.
std::string Checksummed(const std::string& lines, int count) {
  // The checksum covers the header line and every entry line with their line ends, so it is taken
  // here, before the end line is appended. The end line itself is not part of it.
  std::string text = std::string(prefsfile::kHeader) + "\n" + lines;
  // Eight hex digits and the closing NUL need nine bytes. The %08x pads with zeros, so a small
  // checksum still fills eight digits.
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08x", prefsfile::Crc32(text));
  return text + "end " + std::to_string(count) + " " + crc + "\n";
}

// Leaves 250 in prefs.txt and 100 in prefs.txt.prev, so the value a test reads tells which of the
// two was loaded. The store ends with this function, which frees the folder's lock for the test's
// own store. A failed ASSERT_TRUE here leaves only this helper; the calling test runs on.
void SaveTwoStates(const std::string& dir) {
  PreferenceStore store(dir);
  store.SetInt("Coins", 100);
  ASSERT_TRUE(store.Save());
  store.SetInt("Coins", 250);
  ASSERT_TRUE(store.Save());
}

TEST_F(LockTest, ALockFileThatCannotBeOpenedMeansNoSaveAndNothingTouched) {
  SaveTwoStates(dirName());
  fs::remove(dir() / "prefs.lock");
  fs::create_directory(dir() / "prefs.lock");  // what stands there is no file to lock
  // Named like the temporary file of a Save. A store that holds the lock removes such files when
  // it opens; one without the lock must not, since the file may belong to a game that is saving
  // right now.
  const fs::path othersSave = dir() / "prefs.txt.tmp-424242-1";
  WriteBytes(othersSave, "another game's save in progress");
  const std::string before = ReadBytes(file());

  PreferenceStore store(dirName());
  // Loading does not depend on the lock: the values are read and only saving is refused.
  EXPECT_EQ(store.GetInt("Coins"), 250);
  ASSERT_EQ(ErrorLines().size(), 1u);
  EXPECT_TRUE(Has(ErrorLines()[0], "prefs.lock\" cannot be opened")) << ErrorLines()[0];
  EXPECT_TRUE(Has(ErrorLines()[0], "will not save")) << ErrorLines()[0];

  store.SetInt("Coins", 300);
  // Save asks for the lock again and fails again, so it returns false and adds a second error line
  // to the one from opening.
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(store.GetInt("Coins"), 300);  // kept in memory
  ASSERT_EQ(ErrorLines().size(), 2u);
  EXPECT_TRUE(Has(ErrorLines()[1], "could not save")) << ErrorLines()[1];
  // The file must still hold the bytes with 250, not 300, and the other temporary file must have
  // survived both the opening and the refused Save.
  EXPECT_EQ(ReadBytes(file()), before);
  EXPECT_EQ(ReadBytes(othersSave), "another game's save in progress");

  // Once a lock can be had, the next Save takes it and saves.
  fs::remove(dir() / "prefs.lock");
  EXPECT_TRUE(store.Save());
  // This second store opens while `store` still holds the lock, so it can only read. That is
  // enough to see what was saved; the trailing slash names the same folder.
  EXPECT_EQ(PreferenceStore(dirName() + "/").GetInt("Coins"), 300);
}

TEST_F(LockTest, AStoreThatCannotLockLeavesDamageWhereItIs) {
  // These bytes have no header line, so the file counts as damaged whatever else is checked.
  WriteBytes(file(), "garbage");
  fs::create_directory(dir() / "prefs.lock");
  PreferenceStore store(dirName());
  // Moving the damaged file aside changes the folder, and that needs the lock. Without it the
  // store may only report the damage, in the second of the two error lines.
  EXPECT_EQ(ReadBytes(file()), "garbage");
  EXPECT_TRUE(FilesStartingWith(dir(), "prefs.txt.damaged-").empty());
  ASSERT_EQ(ErrorLines().size(), 2u);
  EXPECT_TRUE(Has(ErrorLines()[1], "left it in place")) << ErrorLines()[1];

  // When it can lock after all, the damaged file is kept aside before anything is written.
  fs::remove(dir() / "prefs.lock");
  store.SetInt("Level", 2);
  ASSERT_TRUE(store.Save());
  // The kept file's name has an ending the test does not know, so it is looked up by its prefix.
  // Opening moved nothing, so this one file was put aside by the Save just above.
  const std::vector<std::string> aside = FilesStartingWith(dir(), "prefs.txt.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(dir() / aside[0]), "garbage");
}

TEST_F(LockTest, ALockFileLeftByAnotherUserStillLocks) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to leave a lock file of another user";
  // Made before any store opens, so that the lock file belongs to root and not to the user who
  // later asks for the lock.
  WriteBytes(dir() / "prefs.lock", "");
  ::chmod((dir() / "prefs.lock").c_str(), 0644);  // root's, read-only to others
  ::chmod(root().c_str(), 0755);
  ::chmod(dir().c_str(), 0777);
  // Must stay alive until the child is done, or the lock would be free. The chmod calls above let
  // the child reach the folder at all: mkdtemp makes the root folder with mode 0700.
  PreferenceStore mine(dirName());  // root holds the lock
  // Checks that fail in a child process do not reach this one, so the body answers with a number:
  // 1 for the wrong message, 2 for a Save that went through, 0 for success. The message must be
  // that the lock is taken, not that the lock file cannot be opened, although this user may only
  // read it.
  const int result = AsNobody([&] {
    PreferenceStore theirs(dirName());
    if (ErrorLines().size() != 1 || !Has(ErrorLines()[0], "another game is using")) return 1;
    theirs.SetInt("Coins", 5);
    return theirs.Save() ? 2 : 0;
  });
  if (result == 77) GTEST_SKIP() << "cannot switch to an unprivileged user here";
  EXPECT_EQ(result, 0);
  // `mine` never saves and `theirs` was refused, so no prefs.txt may have appeared.
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(PreviousTest, BothDamagedAreEachKeptAsideAndNeverOverwritten) {
  SaveTwoStates(dirName());
  // Written after SaveTwoStates has closed its store, so the damage is first met by the store
  // opened next.
  WriteBytes(file(), "damaged current");
  WriteBytes(dir() / "prefs.txt.prev", "damaged previous");

  PreferenceStore store(dirName());
  EXPECT_EQ(store.Size(), 0u);
  // Both failures are told in one error line, which also names the file the damaged previous save
  // was kept as; that name is compared further down.
  ASSERT_EQ(ErrorLines().size(), 1u);
  EXPECT_TRUE(Has(ErrorLines()[0], "cannot be read either")) << ErrorLines()[0];
  EXPECT_TRUE(Has(ErrorLines()[0], "kept it as")) << ErrorLines()[0];

  // Two saves: the second makes the first the previous save, and replaces nothing else.
  store.SetInt("Level", 1);
  ASSERT_TRUE(store.Save());
  store.SetInt("Level", 2);
  ASSERT_TRUE(store.Save());
  const auto current = FilesStartingWith(dir(), "prefs.txt.damaged-");
  const auto previous = FilesStartingWith(dir(), "prefs.txt.prev.damaged-");
  // Still one kept file of each sort after two saves: the saves neither add another nor touch the
  // bytes of these.
  ASSERT_EQ(current.size(), 1u);
  ASSERT_EQ(previous.size(), 1u);
  EXPECT_EQ(ReadBytes(dir() / current[0]), "damaged current");
  EXPECT_EQ(ReadBytes(dir() / previous[0]), "damaged previous");
  EXPECT_TRUE(Has(ErrorLines()[0], previous[0])) << ErrorLines()[0];
  EXPECT_EQ(PreferenceStore(dirName() + "/").GetInt("Level"), 2);
}

TEST_F(PreviousTest, ADamagedPreviousSaveBesideAGoodFileIsKeptAsideNotReplaced) {
  SaveTwoStates(dirName());
  WriteBytes(dir() / "prefs.txt.prev", "damaged previous");
  PreferenceStore store(dirName());
  EXPECT_EQ(store.GetInt("Coins"), 250);
  // The current file is whole and 250 was loaded, so no state is lost. A damaged previous save is
  // then a warning, not an error.
  EXPECT_TRUE(ErrorLines().empty());
  ASSERT_EQ(WarningLines().size(), 1u);
  EXPECT_TRUE(Has(WarningLines()[0], "the previous save")) << WarningLines()[0];
  store.SetInt("Coins", 260);
  ASSERT_TRUE(store.Save());
  const auto previous = FilesStartingWith(dir(), "prefs.txt.prev.damaged-");
  ASSERT_EQ(previous.size(), 1u);
  EXPECT_EQ(ReadBytes(dir() / previous[0]), "damaged previous");
  // The file with 250 became the previous save when 260 was written. It takes the name the damaged
  // one had, which is why that one had to be moved away first.
  EXPECT_TRUE(Has(ReadBytes(dir() / "prefs.txt.prev"), "\"Coins\" 250"));
}

TEST_F(PreviousTest, AMissingFileWithADamagedPreviousSaveIsReported) {
  SaveTwoStates(dirName());
  // A missing file alone is no error: with no previous save the store starts empty, and with a
  // good one it loads that. Only the damage to the previous save makes this case an error.
  fs::remove(file());
  WriteBytes(dir() / "prefs.txt.prev", "damaged previous");

  PreferenceStore store(dirName());
  EXPECT_EQ(store.Size(), 0u);
  ASSERT_EQ(ErrorLines().size(), 1u);
  EXPECT_TRUE(Has(ErrorLines()[0], "is missing and the previous save")) << ErrorLines()[0];
  EXPECT_TRUE(Has(ErrorLines()[0], "started from an empty store")) << ErrorLines()[0];
  // Looked up before the first Save, so the damaged file was already moved aside on opening. The
  // same name is read again at the end, after three saves, one of them with nothing changed.
  const auto previous = FilesStartingWith(dir(), "prefs.txt.prev.damaged-");
  ASSERT_EQ(previous.size(), 1u);
  store.SetInt("Level", 1);
  ASSERT_TRUE(store.Save());
  ASSERT_TRUE(store.Save());
  store.SetInt("Level", 2);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(ReadBytes(dir() / previous[0]), "damaged previous");
}

TEST_F(PreviousTest, AFileThatMayNotBeReadFallsBackToThePreviousSave) {
  SaveTwoStates(dirName());
  // Read while the mode still allows it. After the chmod to 0 only root could read the file for
  // the comparison at the end.
  const std::string theirs = ReadBytes(file());
  ::chmod(file().c_str(), 0);
  ::chmod(root().c_str(), 0755);
  ::chmod(dir().c_str(), 0777);
  ::chmod((dir() / "prefs.txt.prev").c_str(), 0644);
  // Runs either in a child process or in this one, so it reports by number: 1 for the wrong value,
  // 2 for the wrong message, 3 for a Save that went through.
  auto body = [&] {
    PreferenceStore store(dirName());
    if (store.GetInt("Coins") != 100) return 1;
    // Having a previous save to fall back on does not make the file free to replace: the values
    // are 100's, but the store must also say that it will not save over what it could not read.
    if (ErrorLines().size() != 1 || !Has(ErrorLines()[0], "went back to the previous save") ||
        !Has(ErrorLines()[0], "will not save over it"))
      return 2;
    store.SetInt("Coins", 7);
    return store.Save() ? 3 : 0;
  };
  int result = 0;
  if (::geteuid() == 0) {
    // Root reads any file: the lock file must be one the other user may lock.
    WriteBytes(dir() / "prefs.lock", "");
    ::chmod((dir() / "prefs.lock").c_str(), 0666);
    result = AsNobody(body);
    if (result == 77) GTEST_SKIP() << "cannot switch to an unprivileged user here";
  } else {
    result = body();
  }
  EXPECT_EQ(result, 0);
  ::chmod(file().c_str(), 0644);
  // The mode was given back just above because ReadBytes returns an empty string for a file it
  // cannot open, which would look like a lost file.
  EXPECT_EQ(ReadBytes(file()), theirs);
}

struct BadValueCase {
  const char* name;
  // Holds no line end; the test adds it. The same text is used for both file versions.
  std::string line;  // the entry that does not fit
  const char* key;
};

class BadValueTest : public PrefsTest, public ::testing::WithParamInterface<BadValueCase> {};

// One value too large for its kind is that value lost, not the store: the rest loads, the
// line is named, and the file as the player left it is kept.
TEST_P(BadValueTest, IsLeftOutAndTheRestLoads) {
  for (const bool version1 : {false, true}) {
    SCOPED_TRACE(version1 ? "version 1" : "version 2");
    // SetUp runs once per test but the loop runs twice, so the folder and the log are emptied by
    // hand. Otherwise the second round would count the first round's kept file and warning.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir()))
      fs::remove_all(entry.path(), ec);
    Debug::ClearLines();
    const std::string lines = "int \"Deer\" 3\n" + GetParam().line + "\ntext \"Mode\" \"Snow\"\n";
    // Version 1 ends with a count alone, version 2 with a count and a checksum. The count of 3
    // includes the bad entry, so the file is whole and only the value is wrong.
    const std::string bytes =
        version1 ? "morvak-prefs 1\n" + lines + "end 3\n" : Checksummed(lines, 3);
    WriteBytes(file(), bytes);

    PreferenceStore store(dirName());
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines()[0];
    EXPECT_EQ(store.GetInt("Deer"), 3);
    EXPECT_EQ(store.GetString("Mode"), "Snow");
    EXPECT_FALSE(store.HasKey(GetParam().key));
    const std::vector<std::string> warnings = WarningLines();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(Has(warnings[0], "line 3:")) << warnings[0];
    EXPECT_TRUE(Has(warnings[0], std::string("\"") + GetParam().key + "\"")) << warnings[0];
    EXPECT_TRUE(Has(warnings[0], "kept as")) << warnings[0];

    store.SetInt("Deer", 4);
    ASSERT_TRUE(store.Save());
    const auto kept = FilesStartingWith(dir(), "prefs.txt.damaged-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(dir() / kept[0]), bytes);
    // Two keys are left, "Deer" and "Mode": the value that did not fit is not written back, and
    // survives only in the kept file.
    PreferenceStore again(dirName());
    EXPECT_EQ(again.GetInt("Deer"), 4);
    EXPECT_EQ(again.Size(), 2u);
  }
}

// The ints lie one past the 32-bit range of -2147483648 to 2147483647. The first row is one past
// the signed 64-bit range as well, so reading through a wider integer does not help there. The
// largest float is about 3.4e38, so 1e39 is too large in either direction.
INSTANTIATE_TEST_SUITE_P(
    Values, BadValueTest,
    ::testing::Values(
        BadValueCase{"CoinsOfTwoToThe63", "int \"Coins\" 9223372036854775808", "Coins"},
        BadValueCase{"IntOnePastTheTop", "int \"Coins\" 2147483648", "Coins"},
        BadValueCase{"IntOnePastTheBottom", "int \"Rhino\" -2147483649", "Rhino"},
        BadValueCase{"FloatPastTheTop", "float \"PlayerPower\" 1e39", "PlayerPower"},
        BadValueCase{"FloatPastTheBottom", "float \"Sensitivity\" -1e39", "Sensitivity"}),
    RowName());

TEST_F(PrefsTest, AFloatOutsideWhatTheReaderTakesFallsBack) {
  PreferenceStore store;
  // `read` is what GetFloatIn must return for `stored` with the range 0 to 100, -1 for an absent
  // key and 30 for a value it does not take.
  struct Row {
    float stored, read;
  } rows[] = {{25.0f, 25.0f},
              {0.0f, 0.0f},
              {std::numeric_limits<float>::quiet_NaN(), 30.0f},
              {std::numeric_limits<float>::infinity(), 30.0f},
              {-std::numeric_limits<float>::infinity(), 30.0f},
              {1e30f, 30.0f},
              {-1e30f, 30.0f},
              {100.5f, 30.0f}};
  for (const Row& row : rows) {
    Debug::ClearLines();
    store.SetFloat("Sensitivity", row.stored);
    // A value out of range is not moved to the nearest limit: 100.5 reads as 30, not 100. The
    // limit 0 itself is taken.
    EXPECT_EQ(store.GetFloatIn("Sensitivity", 0, 100, -1, 30), row.read) << row.stored;
    // A warning is due exactly when the value was replaced. NaN equals nothing, so its row also
    // asks for one.
    EXPECT_EQ(WarningLines().size(), row.read == row.stored ? 0u : 1u) << row.stored;
  }
  // Absent gives -1, which lies outside the range and so cannot be mistaken for a stored value. A
  // key of another kind counts as absent too, not as a bad value.
  EXPECT_EQ(store.GetFloatIn("Absent", 0, 100, -1, 30), -1.0f);
  store.SetInt("AnInt", 5);
  EXPECT_EQ(store.GetFloatIn("AnInt", 0, 100, -1, 30), -1.0f);
}

}  // namespace
}  // namespace platform::prefstest
