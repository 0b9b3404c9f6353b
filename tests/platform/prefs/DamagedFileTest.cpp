// A file that cannot be read is kept aside with its bytes, reported with the line, and the
// store starts empty; nothing the player had is deleted.
#include <ctime>

#include "PrefsTestSupport.h"
#include "platform/prefs/PreferenceStore.h"

namespace platform::prefstest {
namespace {

constexpr const char* kHeader = "morvak-prefs 1\n";

// One damaged file. Lines are counted from 1 with the header included, and when the bytes run out,
// the line is the one where more was expected.
struct DamageCase {
  const char* name;
  std::string bytes;
  int line;  // where reading stopped
};

class DamagedFileTest : public PrefsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, IsKeptAsideReportedAndTheStoreStartsEmpty) {
  const DamageCase& damage = GetParam();
  // The bytes must be on disk before the store is built, because the constructor reads the file
  // and moves it aside.
  WriteBytes(file(), damage.bytes);

  PreferenceStore store(dirName());

  EXPECT_EQ(store.Size(), 0u);
  EXPECT_FALSE(fs::exists(file()));
  const std::vector<std::string> aside = FilesStartingWith(dir(), "prefs.txt.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(dir() / aside[0]), damage.bytes);

  const std::vector<std::string> errors = ErrorLines();
  // One damaged file gives one error, and that single message must name the old path, the aside
  // path and the line.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(file().string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find((dir() / aside[0]).string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("line " + std::to_string(damage.line) + ":"), std::string::npos)
      << errors[0];

  // The game goes on with a working store; the aside copy stays.
  store.SetInt("Level", 1);
  ASSERT_TRUE(store.Save());
  // A second store is built from the folder, so the value checked comes from the saved file and
  // not from the first store's memory.
  EXPECT_EQ(PreferenceStore(dirName()).GetInt("Level"), 1);
  EXPECT_EQ(ReadBytes(dir() / aside[0]), damage.bytes);
}

std::string Body(const std::string& lines) {
  return kHeader + lines;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedFileTest,
    ::testing::Values(
        DamageCase{"EmptyFile", "", 1}, DamageCase{"OtherFormat", "[prefs]\nLevel=5\n", 1},
        DamageCase{"NewerVersion", "morvak-prefs 3\nend 0\n", 1},
        DamageCase{"CutInsideTheHeader", "morvak-pre", 1},
        DamageCase{"NoEndMarker", Body("int \"Level\" 5\n"), 3},
        DamageCase{"CutInsideALine", Body("int \"Level\" 5\ntext \"Mo"), 3},
        DamageCase{"CutInsideTheEndMarker", Body("int \"Level\" 5\nend 1"), 3},
        DamageCase{"EndCountsTooFew", Body("int \"Level\" 5\nint \"Coins\" 5\nend 1\n"), 4},
        DamageCase{"EndCountsTooMany", Body("int \"Level\" 5\nend 2\n"), 3},
        DamageCase{"EndCountNotANumber", Body("end x\n"), 2},
        DamageCase{"TextAfterTheEnd", Body("end 0\nint \"Level\" 5\n"), 3},
        DamageCase{"UnknownKind", Body("bool \"Sound\" 1\nend 1\n"), 2},
        DamageCase{"KeyNotQuoted", Body("int Level 5\nend 1\n"), 2},
        DamageCase{"KeyNotClosed", Body("int \"Level 5\nend 1\n"), 2},
        DamageCase{"TwoSpaces", Body("int  \"Level\" 5\nend 1\n"), 2},
        DamageCase{"NoValue", Body("int \"Level\"\nend 1\n"), 2},
        DamageCase{"TextAfterTheValue", Body("int \"Level\" 5 6\nend 1\n"), 2},
        DamageCase{"BadEscape", Body("text \"Mode\" \"Sn\\ow\"\nend 1\n"), 2},
        DamageCase{"ShortHexEscape", Body("text \"Mode\" \"\\x4\"\nend 1\n"), 2},
        DamageCase{"BackslashAtTheEnd", Body("text \"Mode\" \"Snow\\\nend 1\n"), 2},
        DamageCase{"RawControlByte", Body("text \"Mode\" \"Sn\x01ow\"\nend 1\n"), 2},
        DamageCase{"TextNotQuoted", Body("text \"Mode\" Snow\nend 1\n"), 2},
        DamageCase{"BadInteger", Body("int \"Level\" 1\nint \"Coins\" 12x\nend 2\n"), 3},
        DamageCase{"IntegerWithPlus", Body("int \"Level\" +5\nend 1\n"), 2},
        DamageCase{"BadFloat", Body("float \"PlayerPower\" 2.0.1\nend 1\n"), 2},
        DamageCase{"FloatWithComma", Body("float \"PlayerPower\" 2,5\nend 1\n"), 2},
        DamageCase{"BadNanBits", Body("float \"PlayerPower\" nan:3f800000\nend 1\n"), 2},
        DamageCase{"KeyTwice", Body("int \"Level\" 1\ntext \"Level\" \"x\"\nend 2\n"), 3},
        DamageCase{"BinaryGarbage", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11), 1}),
    RowName());

using DamageTest = PrefsTest;

TEST_F(DamageTest, EarlierAsideCopiesAreNeverOverwritten) {
  // Earlier copies under every name the next few seconds could pick.
  const long long now = static_cast<long long>(std::time(nullptr));
  // Takes three names: now, now + 1 and now + 2.
  for (long long t = now; t < now + 3; ++t)
    WriteBytes(dir() / ("prefs.txt.damaged-" + std::to_string(t)), "earlier " + std::to_string(t));
  WriteBytes(file(), "garbage one");
  // Building the store is enough to move the file aside. The braces matter: with parentheses this
  // statement would declare a function named dirName and build no store.
  PreferenceStore{dirName()};
  WriteBytes(file(), "garbage two");
  PreferenceStore{dirName()};

  const std::vector<std::string> aside = FilesStartingWith(dir(), "prefs.txt.damaged-");
  // Three earlier copies plus the two moved here; a smaller count would mean one was overwritten.
  ASSERT_EQ(aside.size(), 5u);
  std::vector<std::string> contents;
  for (const std::string& name : aside)
    contents.push_back(ReadBytes(dir() / name));
  // The names picked for the two garbage files are not known beforehand, so the contents are
  // compared in sorted order, whichever file holds them.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{
                          "earlier " + std::to_string(now), "earlier " + std::to_string(now + 1),
                          "earlier " + std::to_string(now + 2), "garbage one", "garbage two"}));
}

TEST_F(DamageTest, FileThatCannotBeReadIsKeptAside) {
  // A folder exists under the right name but has no bytes to read as a file, so this reaches the
  // read failure and not a parse error.
  fs::create_directory(file());  // a folder where the file should be
  WriteBytes(file() / "inside", "kept");
  PreferenceStore store(dirName());
  EXPECT_EQ(store.Size(), 0u);
  const std::vector<std::string> aside = FilesStartingWith(dir(), "prefs.txt.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  // The folder is moved whole, with what it contains.
  EXPECT_EQ(ReadBytes(dir() / aside[0] / "inside"), "kept");
  ASSERT_EQ(ErrorLines().size(), 1u);
  EXPECT_NE(ErrorLines()[0].find(file().string()), std::string::npos);
  store.SetInt("Level", 1);
  // A file cannot take a name that a folder still holds, so this also needs the folder to be out
  // of the way.
  EXPECT_TRUE(store.Save());
}

// When the unreadable file cannot be moved aside, no Save may replace it: it is moved first
// as soon as the folder allows, and only then is the new state written.
TEST_F(DamageTest, UnreadableFileThatCannotBeMovedIsNeverSavedOver) {
  const std::string damaged = "morvak-prefs 1\nint \"Coins\" 900\n";  // cut short
  WriteBytes(file(), damaged);
  // Made read-only only after the damaged file is written, since creating that file needs a
  // writable folder.
  ReadOnlyFolder readOnly(dir());
  // A user whom folder permissions do not stop, such as root, could still move the file, and the
  // test would show nothing.
  if (!readOnly.active()) GTEST_SKIP() << "cannot make a folder read-only here";

  PreferenceStore store(dirName());
  EXPECT_EQ(store.Size(), 0u);
  // No lock file can be made in the folder either: that is said first, then the damage.
  ASSERT_EQ(ErrorLines().size(), 2u);
  EXPECT_NE(ErrorLines()[0].find("prefs.lock\" cannot be opened"), std::string::npos)
      << ErrorLines()[0];
  EXPECT_NE(ErrorLines()[1].find("line 3:"), std::string::npos) << ErrorLines()[1];
  store.SetInt("Level", 4);
  // Save reports failure and leaves the damaged bytes in place.
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(ReadBytes(file()), damaged);

  readOnly.Lift();
  // The same store object saves again, so it must still know that the file on disk is unread and
  // move it before writing.
  ASSERT_TRUE(store.Save());
  const std::vector<std::string> aside = FilesStartingWith(dir(), "prefs.txt.damaged-");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadBytes(dir() / aside[0]), damaged);
  // Level was set before the failed Save and is not set again, so the failure must not drop it
  // from memory.
  EXPECT_EQ(PreferenceStore(dirName()).GetInt("Level"), 4);
}

}  // namespace
}  // namespace platform::prefstest
