// What the store does with a file that is not what it wrote: a changed byte, an editor's line
// ends, an older format, things that are not files at all, a file it may not read, a second
// game on the same folder, and bytes that must not reach the log raw.
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <future>

#include "PrefsTestSupport.h"
#include "platform/prefs/PreferenceStore.h"

namespace platform::prefstest {
namespace {

using RecoveryTest = PrefsTest;

// Changes the first occurrence only. A `from` that is not there fails the test, since the bytes
// would come back unchanged and the test would check nothing. It uses EXPECT_NE because ASSERT_NE
// cannot be used in a function that returns a value.
std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  const size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

// Expects bytes with bare '\n' line ends: "a\n" becomes "a\r\n", while a line that already ended
// in "\r\n" would get a second '\r'.
std::string ToCrLf(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Two saves: the file holds the second, prefs.txt.prev the first.
void SaveTwoStates(const std::string& dir) {
  PreferenceStore store(dir);
  store.SetInt("Coins", 100);
  store.SetString("Mode", "Snow");
  ASSERT_TRUE(store.Save());
  // Only "Coins" changes, so "Mode" is "Snow" in both files and can be recovered from the previous
  // save when it is damaged in the current one.
  store.SetInt("Coins", 250);
  ASSERT_TRUE(store.Save());
}

struct ChangedByte {
  const char* name;
  // Both have the same length and `from` must occur in the second save. The quotes around the key
  // are part of it.
  std::string from, to;
};

class ChangedByteTest : public RecoveryTest, public ::testing::WithParamInterface<ChangedByte> {};

// One changed byte that still parses: only the checksum can tell.
TEST_P(ChangedByteTest, IsDamageAndTheStoreGoesBackToThePreviousSave) {
  SaveTwoStates(dirName());
  const std::string damaged = Replaced(ReadBytes(file()), GetParam().from, GetParam().to);
  WriteBytes(file(), damaged);

  PreferenceStore store(dirName());
  // 100 comes from the previous save. A store that trusted the changed file would give 259 in the
  // first row, and one that gave up would give 0.
  EXPECT_EQ(store.GetInt("Coins"), 100);
  EXPECT_EQ(store.GetString("Mode"), "Snow");
  const std::vector<std::string> errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("does not match the contents"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("went back to the previous save"), std::string::npos) << errors[0];
  // The kept file holds the damaged bytes as they were found, so nothing is repaired or lost in
  // moving it.
  const std::vector<std::string> aside = FilesStartingWith(dir(), "prefs.txt.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(dir() / aside[0]), damaged);

  // The next Save writes the recovered state back as the file, even with nothing changed.
  ASSERT_TRUE(store.Save());
  // Read by a second store while the first still has the lock. Without a rewritten prefs.txt the
  // damage would be gone but the folder would have only its previous save.
  EXPECT_EQ(PreferenceStore(dirName() + "/").GetInt("Coins"), 100);
}

// Each change leaves a line that parses: 259 is a valid int, "Coint" a valid key, "Snaw" a valid
// text.
INSTANTIATE_TEST_SUITE_P(Bytes, ChangedByteTest,
                         ::testing::Values(ChangedByte{"InAValue", "250", "259"},
                                           ChangedByte{"InAKey", "\"Coins\"", "\"Coint\""},
                                           ChangedByte{"InAText", "Snow", "Snaw"}),
                         RowName());

TEST_F(RecoveryTest, StartsEmptyOnlyWhenThePreviousSaveIsDamagedToo) {
  SaveTwoStates(dirName());
  WriteBytes(file(), Replaced(ReadBytes(file()), "250", "251"));
  const fs::path previous = dir() / "prefs.txt.prev";
  // Each file is changed in its own value, to 251 and 101. Both would parse, so an empty store
  // shows that the checksum is also applied to the previous save.
  WriteBytes(previous, Replaced(ReadBytes(previous), "100", "101"));

  PreferenceStore store(dirName());
  EXPECT_EQ(store.Size(), 0u);
  const std::vector<std::string> errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("started from an empty store (the previous save"), std::string::npos)
      << errors[0];
  EXPECT_NE(errors[0].find("cannot be read either"), std::string::npos) << errors[0];
}

TEST_F(RecoveryTest, EachSaveKeepsTheOneBeforeAsThePreviousSave) {
  SaveTwoStates(dirName());
  // With the current file gone, the store can only get "Coins" from the previous save. Since that
  // one is good, the fallback logs no error.
  fs::remove(file());
  PreferenceStore store(dirName());
  EXPECT_EQ(store.GetInt("Coins"), 100);
  EXPECT_TRUE(ErrorLines().empty());
}

struct Readable {
  const char* name;
  std::string bytes;
};

class ReadableTest : public RecoveryTest, public ::testing::WithParamInterface<Readable> {};

TEST_P(ReadableTest, LoadsWithAllItsValues) {
  // The bytes are put there directly, without a Save, so reading is checked on its own. Each row
  // must give the same three values.
  WriteBytes(file(), GetParam().bytes);
  PreferenceStore store(dirName());
  EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
  EXPECT_EQ(store.GetInt("Level"), 5);
  EXPECT_EQ(store.GetString("Mode"), "Snow");
  EXPECT_EQ(store.GetFloat("PlayerPower"), 2.5f);
  EXPECT_EQ(store.Size(), 3u);
}

// A version 1 file has no checksum: its end line carries only the count of entries.
const std::string kVersion1 =
    "morvak-prefs 1\nint \"Level\" 5\ntext \"Mode\" \"Snow\"\nfloat \"PlayerPower\" 2.5\nend 3\n";
// What Save writes for the same values (the checksum is zlib's crc32 of the lines above it).
const std::string kVersion2 =
    "morvak-prefs 2\nint \"Level\" 5\ntext \"Mode\" \"Snow\"\nfloat \"PlayerPower\" 2.5\n"
    "end 3 180a2be5\n";

// The "Version2CrLf" and "MixedLineEnds" rows keep the checksum made for '\n' line ends. They load
// only if the reader leaves the '\r' before a line end out of the sum, so an editor that changes
// line ends does no damage.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadableTest,
    ::testing::Values(Readable{"Version1", kVersion1}, Readable{"Version2", kVersion2},
                      Readable{"Version1CrLf", ToCrLf(kVersion1)},
                      Readable{"Version2CrLf", ToCrLf(kVersion2)},
                      Readable{"MixedLineEnds", Replaced(kVersion2, "\"Snow\"\n", "\"Snow\"\r\n")}),
    RowName());

TEST_F(RecoveryTest, TheFileWrittenIsTheFormatDescribed) {
  PreferenceStore store(dirName());
  store.SetInt("Level", 5);
  store.SetString("Mode", "Snow");
  store.SetFloat("PlayerPower", 2.5f);
  ASSERT_TRUE(store.Save());
  // Ties the two directions together: Save must write the very bytes that the "Version2" row above
  // reads.
  EXPECT_EQ(ReadBytes(file()), kVersion2);
}

// Runs `check` on a thread and fails when it does not finish in time; `unblock` then frees it
// so that the test ends either way.
void WithinSeconds(int seconds, const std::function<void()>& check,
                   const std::function<void()>& unblock) {
  // The launch policy forces a real thread. With a deferred launch the check would run only inside
  // get(), and the wait would never report it as ready.
  auto done = std::async(std::launch::async, check);
  if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
    ADD_FAILURE() << "the store waited on the file";
    unblock();
  }
  // Waits for the thread to end and passes on what it threw. If the check is still stuck this
  // would hang, which is why `unblock` has to run first.
  done.get();
}

struct NotAFile {
  const char* name;
  // Gets the path where prefs.txt belongs and the scratch folder, for things a link can point to.
  std::function<bool(const fs::path& file, const fs::path& root)> make;  // false: cannot here
  const char* reason;                                                    // part of the error line
};

class NotAFileTest : public RecoveryTest, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(NotAFileTest, IsRefusedAtOnceAndKeptAside) {
  if (!GetParam().make(file(), root())) GTEST_SKIP() << "cannot make this here";
  // A store cannot report this size here, so the 0 expected below must have been set by the check
  // itself.
  size_t size = 99;
  // A plain open of a FIFO for reading waits until someone opens it for writing, and nobody does.
  // The time limit turns such a wait into a failure instead of a test that hangs.
  WithinSeconds(
      10, [&] { size = PreferenceStore(dirName()).Size(); },
      [&] {
        // Opening the writing end lets a reader that is stuck in open go on. O_NONBLOCK makes this
        // open fail at once when there is no reader, so the helper cannot get stuck itself.
        const int fd = ::open(file().c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      });
  EXPECT_EQ(size, 0u);
  const std::vector<std::string> errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(GetParam().reason), std::string::npos) << errors[0];
  // The listing counts names of any type, so a FIFO or a link that was moved aside is found as
  // well.
  EXPECT_EQ(FilesStartingWith(dir(), "prefs.txt.damaged-").size(), 1u);

  // The store in the check was a temporary and has given up the lock. With the odd thing out of
  // the way, the name is free for a normal Save.
  PreferenceStore store(dirName());
  store.SetInt("Level", 2);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(PreferenceStore(dirName()).GetInt("Level"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Things, NotAFileTest,
    ::testing::Values(
        NotAFile{"Fifo",
                 [](const fs::path& f, const fs::path&) { return ::mkfifo(f.c_str(), 0644) == 0; },
                 "not a regular file but a FIFO"},
        NotAFile{"LinkToAFifo",
                 [](const fs::path& f, const fs::path& root) {
                   // The FIFO is made outside the data folder, so the folder holds only the link.
                   // The error must name what the link leads to, not the link.
                   const fs::path fifo = root / "fifo";
                   return ::mkfifo(fifo.c_str(), 0644) == 0 &&
                          ::symlink(fifo.c_str(), f.c_str()) == 0;
                 },
                 "not a regular file but a FIFO"},
        NotAFile{"LinkToADevice",
                 [](const fs::path& f, const fs::path&) {
                   // This device never reports an end, so a store that read until the end of the
                   // file would not finish.
                   return ::symlink("/dev/zero", f.c_str()) == 0;
                 },
                 "not a regular file but a device"},
        // 64 GiB, sparse: reading it whole would take minutes and all the memory there is.
        NotAFile{"Huge",
                 [](const fs::path& f, const fs::path&) {
                   // Starts with a valid header, so the file is refused for its size and not for
                   // its first line.
                   WriteBytes(f, "morvak-prefs 2\n");
                   // The ll suffix makes the shift 64 bits wide; in an int, 64 << 30 would
                   // overflow. The result of 68719476736 bytes is far above the limit of 8388608.
                   return ::truncate(f.c_str(), 64ll << 30) == 0;
                 },
                 "bytes, more than the 8388608 a store may"}),
    RowName());

TEST_F(RecoveryTest, AFileThatMayNotBeReadIsLeftAloneAndNeverSavedOver) {
  const std::string theirs = kVersion2;
  WriteBytes(file(), theirs);
  ::chmod(file().c_str(), 0);
  // The folder lets anyone write: only the store's own rule keeps it from saving over the file.
  ::chmod(root().c_str(), 0755);
  ::chmod(dir().c_str(), 0777);
  int result = 0;
  // Root can read the file whatever its mode, so the checks have to run as another user. An
  // ordinary user can run them right here.
  if (::geteuid() == 0) {
    // Each step has its own number, from 1 to 4, so the exit code tells which one failed in the
    // child.
    result = AsNobody([&] {
      PreferenceStore store(dirName());
      if (store.Size() != 0) return 1;
      const std::vector<std::string> errors = ErrorLines();
      if (errors.size() != 1 || errors[0].find("Permission denied") == std::string::npos ||
          errors[0].find("will not save over it") == std::string::npos)
        return 2;
      store.SetInt("Level", 9);
      if (store.Save()) return 3;
      // The refused Save adds a second line with its reason. The first came on opening, so the
      // player is told before any change is lost.
      if (ErrorLines().size() != 2 || ErrorLines()[1].find("may not be read") == std::string::npos)
        return 4;
      return 0;
    });
    if (result == 77) GTEST_SKIP() << "cannot switch to an unprivileged user here";
  } else {
    PreferenceStore store(dirName());
    EXPECT_EQ(store.Size(), 0u);
    store.SetInt("Level", 9);
    EXPECT_FALSE(store.Save());
  }
  EXPECT_EQ(result, 0);
  ::chmod(file().c_str(), 0644);
  // The mode was set back first so that the file can be read for the comparison.
  EXPECT_EQ(ReadBytes(file()), theirs);
  // A file that cannot be read is not known to be damaged, so it must keep its name.
  EXPECT_TRUE(FilesStartingWith(dir(), "prefs.txt.damaged-").empty());
}

TEST_F(RecoveryTest, ASecondGameOnTheFolderSaysSoAndNeverSaves) {
  // Holds the lock until the end of the test. Every other store opened here is therefore a second
  // game on the same folder.
  PreferenceStore first(dirName());
  first.SetInt("Coins", 40);
  ASSERT_TRUE(first.Save());
  // A Save of the first game in progress: the second must not remove its temporary file.
  const fs::path inProgress = dir() / "prefs.txt.tmp-1-1";
  WriteBytes(inProgress, "morvak-prefs 2\n");

  PreferenceStore second(dirName());
  EXPECT_EQ(second.GetInt("Coins"), 40);
  ASSERT_EQ(ErrorLines().size(), 1u);
  EXPECT_NE(ErrorLines()[0].find("another game is using the data folder"), std::string::npos)
      << ErrorLines()[0];
  EXPECT_TRUE(fs::exists(inProgress));
  // Empties only the second store's memory. If its Save went through, the 40 of the first game
  // would be gone, which the third store checks below.
  second.DeleteAll();
  EXPECT_FALSE(second.Save());
  EXPECT_FALSE(second.SaveRefusal().empty());
  EXPECT_EQ(PreferenceStore(dirName()).GetInt("Coins"), 40);

  first.SetInt("Coins", 41);
  // The first store still has the lock and can save, although a second store is open on the folder
  // and a third has opened and closed.
  EXPECT_TRUE(first.Save());
}

TEST_F(RecoveryTest, TheFolderIsFreeAgainOnceTheGameEnds) {
  { PreferenceStore(dirName()).Save(); }
  // The store above was a temporary that ended with its statement, so its lock must be free again
  // here, within the same process.
  PreferenceStore next(dirName());
  next.SetInt("Coins", 1);
  EXPECT_TRUE(next.Save());
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(RecoveryTest, TheLockHoldsAcrossProcesses) {
  // Opened before the fork, so the lock is already taken when the child asks for it.
  PreferenceStore mine(dirName());
  const pid_t child = ::fork();
  if (child == 0) {
    // Opened inside the child, so the request comes from another process. The child then leaves
    // through _exit, which skips the test's own teardown; otherwise it would remove the folder
    // under the parent.
    PreferenceStore theirs(dirName());
    theirs.SetInt("Coins", 5);
    ::_exit(theirs.Save() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that crashed has no exit code to look at, so this is checked before the code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other process saved";
  EXPECT_FALSE(fs::exists(file()));
}

struct RawBytes {
  const char* name;
  std::string bytes;
  // A part of the expected line, with each raw byte spelled out: the one byte 0x1b appears as the
  // four characters \x1b, while printable characters after it stay as they are.
  const char* shown;  // how the log shows the bytes
};

class RawBytesTest : public RecoveryTest, public ::testing::WithParamInterface<RawBytes> {};

TEST_P(RawBytesTest, ReachTheLogEscaped) {
  WriteBytes(file(), GetParam().bytes);
  PreferenceStore store(dirName());
  const std::vector<std::string> errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(GetParam().shown), std::string::npos) << errors[0];
  // Read as unsigned char, since bytes from 0x80 up could be negative as plain char and fail the
  // first comparison. Control bytes, 0x7f and 0xff must not occur.
  for (const unsigned char c : errors[0])
    EXPECT_TRUE(c >= 0x20 && c != 0x7f && c != 0xff) << "raw byte " << int(c) << " logged";
}

// Each row puts its control bytes in another part of the file, from the header to the checksum,
// because each part has its own error message that quotes the input. In "InAnEscape" the backslash
// is shown first and then the escaped byte.
INSTANTIATE_TEST_SUITE_P(
    Lines, RawBytesTest,
    ::testing::Values(
        RawBytes{"InAnInteger", "morvak-prefs 2\nint \"Level\" 1\x1b[2J\xff\nend 1 00000000\n",
                 "1\\x1b[2J\\xff"},
        RawBytes{"InAKind", "morvak-prefs 2\n\x1b]0;owned\x07 \"k\" 1\nend 1 00000000\n",
                 "\\x1b]0;owned\\x07"},
        RawBytes{"InAFloat", "morvak-prefs 2\nfloat \"k\" 1\x08\x08\x08\nend 1 00000000\n",
                 "1\\x08\\x08\\x08"},
        RawBytes{"InTheHeader", "morvak-prefs 9\x1b[31m\nend 0\n", "morvak-prefs 9\\x1b[31m"},
        RawBytes{"InAnEscape", "morvak-prefs 2\ntext \"k\" \"\\\x1b\"\nend 1 00000000\n",
                 "bad escape \\\\x1b"},
        RawBytes{"InTheChecksum", "morvak-prefs 2\nend 0 \x1b[1mab\n", "\\x1b[1mab"}),
    RowName());

}  // namespace
}  // namespace platform::prefstest
