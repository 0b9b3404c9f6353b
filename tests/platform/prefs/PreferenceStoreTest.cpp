// Values of the three kinds, absent keys, and the trip through the file and back.
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "PrefsTestSupport.h"
#include "platform/core/Compat.h"
#include "platform/prefs/PreferenceStore.h"

namespace platform::prefstest {
namespace {

using StoreTest = PrefsTest;

TEST_F(StoreTest, AbsentKeysReadAsZeroEmptyOrTheDefault) {
  PreferenceStore store(dirName());
  EXPECT_FALSE(store.HasKey("Level"));
  EXPECT_EQ(store.GetInt("Level"), 0);
  EXPECT_EQ(store.GetFloat("PlayerPower"), 0.0f);
  EXPECT_EQ(store.GetString("Mode"), "");
  EXPECT_EQ(store.GetInt("Level", 7), 7);
  EXPECT_EQ(store.GetFloat("PlayerPower", 2.5f), 2.5f);
  EXPECT_EQ(store.GetString("Mode", "Snow"), "Snow");
  // Six reads of absent keys have added no key, not even those that were given a default.
  EXPECT_EQ(store.Size(), 0u);
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(StoreTest, EachKindReadsBackWhatWasSet) {
  PreferenceStore store(dirName());
  store.SetInt("Coins", INT_MIN);
  // Both ends of the int range are stored, one read with a default and one without, so neither end
  // may be used inside the store as a mark for "absent".
  store.SetInt("Level", INT_MAX);
  store.SetFloat("Sensitivity", 30.0f);
  store.SetString("Mode", "Jungle");
  EXPECT_EQ(store.GetInt("Coins"), INT_MIN);
  EXPECT_EQ(store.GetInt("Level", 3), INT_MAX);
  EXPECT_EQ(store.GetFloat("Sensitivity"), 30.0f);
  EXPECT_EQ(store.GetString("Mode"), "Jungle");
  store.SetInt("Level", 5);
  EXPECT_EQ(store.GetInt("Level"), 5);
}

struct OtherKindCase {
  const char* name;
  // The kind under test is whichever alternative this holds; the test derives the rest from it.
  PrefValue stored;
};

class OtherKindTest : public PrefsTest, public ::testing::WithParamInterface<OtherKindCase> {};

// A key of one kind exists but reads as absent (0, 0.0, "" or the default) for the others.
TEST_P(OtherKindTest, ReadsAsAbsentForTheOtherKindsButExists) {
  PreferenceStore store;
  const PrefValue& stored = GetParam().stored;
  // The lambda is compiled once for each alternative of PrefValue. The `if constexpr` drops the
  // calls that do not fit, such as SetInt with a string, which would not compile as plain ifs.
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int32_t>) store.SetInt("Key", v);
        if constexpr (std::is_same_v<T, float>) store.SetFloat("Key", v);
        if constexpr (std::is_same_v<T, std::string>) store.SetString("Key", v);
      },
      stored);
  EXPECT_TRUE(store.HasKey("Key"));
  const PrefKind kind = KindOf(stored);
  // The stored kind is skipped and the other two are read. The defaults differ from the stored 4,
  // so a converted value could not pass for a default.
  if (kind != PrefKind::Int) {
    EXPECT_EQ(store.GetInt("Key"), 0);
    EXPECT_EQ(store.GetInt("Key", 9), 9);
  }
  if (kind != PrefKind::Float) {
    EXPECT_EQ(store.GetFloat("Key"), 0.0f);
    EXPECT_EQ(store.GetFloat("Key", 9.5f), 9.5f);
  }
  if (kind != PrefKind::Text) {
    EXPECT_EQ(store.GetString("Key"), "");
    EXPECT_EQ(store.GetString("Key", "nine"), "nine");
  }
}

// The same 4 in all three kinds: a store that converted, say the text "4" to an int, would return
// 4 where 0 or 9 is expected.
INSTANTIATE_TEST_SUITE_P(Kinds, OtherKindTest,
                         ::testing::Values(OtherKindCase{"Int", int32_t{4}},
                                           OtherKindCase{"Float", 4.0f},
                                           OtherKindCase{"Text", std::string("4")}),
                         RowName());

TEST_F(StoreTest, SettingAnotherKindReplacesTheKey) {
  {
    PreferenceStore store(dirName());
    store.SetInt("Mode", 1);
    store.SetString("Mode", "Snow");
    // The default -1 shows that the earlier int 1 is gone, not hidden behind the text of the same
    // key.
    EXPECT_EQ(store.GetInt("Mode", -1), -1);
    EXPECT_EQ(store.GetString("Mode"), "Snow");
    store.SetFloat("Level", 1.5f);
    store.SetInt("Level", 2);
    EXPECT_EQ(store.GetFloat("Level", -1.0f), -1.0f);
    ASSERT_TRUE(store.Save());
  }
  // The block above has ended the first store, so this one reads only what reached the file.
  PreferenceStore reopened(dirName());
  const std::vector<PrefEntry> entries = reopened.Entries();
  ASSERT_EQ(entries.size(), 2u);
  // Entries come sorted by key: "Level" is first although "Mode" was set first. Two entries, not
  // four, show that the replaced kinds were not written either.
  EXPECT_EQ(entries[0].key, "Level");
  EXPECT_EQ(entries[0].kind(), PrefKind::Int);
  EXPECT_EQ(entries[1].key, "Mode");
  EXPECT_EQ(entries[1].kind(), PrefKind::Text);
  EXPECT_EQ(reopened.GetString("Mode"), "Snow");
  EXPECT_EQ(reopened.GetInt("Level"), 2);
}

TEST_F(StoreTest, KeysAreCaseSensitive) {
  {
    PreferenceStore store(dirName());
    store.SetInt("Level", 3);
    store.SetInt("level", 4);
    store.SetString("LEVEL", "five");
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore store(dirName());
  // Three spellings make three entries, even of different kinds, and a fourth spelling finds none
  // of them.
  EXPECT_EQ(store.Size(), 3u);
  EXPECT_EQ(store.GetInt("Level"), 3);
  EXPECT_EQ(store.GetInt("level"), 4);
  EXPECT_EQ(store.GetString("LEVEL"), "five");
  EXPECT_FALSE(store.HasKey("lEVEL"));
}

// The file a small store writes, byte for byte: a header, one sorted line per entry with
// quoted keys and texts, and the end marker with the count and the CRC-32 of the lines above
// it (the figures are zlib's crc32 of those bytes).
TEST_F(StoreTest, FileIsReadableText) {
  PreferenceStore store(dirName());
  // The keys are set in another order than the file lists them, since the sorting is part of what
  // is checked.
  store.SetString("Mode", "Snow");
  store.SetInt("Level", 5);
  store.SetFloat("PlayerPower", 2.0f);
  // Written as 0.1, a short text that reads back as the same float, not the longer decimal value
  // the float really has. In the same way 2.0f is written as 2, and the word "float" in front of
  // it keeps the kind.
  store.SetFloat("Sensitivity", 0.1f);
  // Covers each way a byte is written: quotes, backslash, line end and tab get a short escape,
  // byte 1 becomes \x01, and the two UTF-8 bytes of the accented letter go out unchanged.
  store.SetString("Quote \"me\"", "two\nlines\ttab \\ caf\xc3\xa9 \x01");
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(ReadBytes(file()),
            "morvak-prefs 2\n"
            "int \"Level\" 5\n"
            "text \"Mode\" \"Snow\"\n"
            "float \"PlayerPower\" 2\n"
            "text \"Quote \\\"me\\\"\" \"two\\nlines\\ttab \\\\ caf\xc3\xa9 \\x01\"\n"
            "float \"Sensitivity\" 0.1\n"
            "end 5 48640c15\n");
}

struct TextCase {
  const char* name;
  // A std::string and not a const char*, because some rows hold NUL bytes, which would end a C
  // string early.
  std::string bytes;
};

std::string AllBytes() {
  std::string bytes;
  // The counter is an int: an unsigned char would wrap from 255 to 0 and the loop would not end.
  for (int i = 0; i < 256; ++i)
    bytes += static_cast<char>(i);
  return bytes;
}

class OddTextTest : public PrefsTest, public ::testing::WithParamInterface<TextCase> {};

// Any byte string survives a Save and a reopen, as a text and as a key.
TEST_P(OddTextTest, RoundTripsAsTextAndAsKey) {
  const std::string& bytes = GetParam().bytes;
  {
    PreferenceStore store(dirName());
    // No row's bytes spell "Value", so the text and the int under the odd key stay two entries.
    store.SetString("Value", bytes);
    store.SetInt(bytes, 42);
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore store(dirName());
  EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
  // Each odd string has to be read back exactly and also found again as a key, which includes the
  // empty key of the "Empty" row.
  EXPECT_EQ(store.GetString("Value"), bytes);
  EXPECT_EQ(store.GetInt(bytes), 42);
}

// Several rows look like the file's own syntax, such as a line end followed by "end 0", and would
// cut the file short if written raw. "NulBytes" gives its length of 4, since without it the string
// would stop after "a".
INSTANTIATE_TEST_SUITE_P(
    Texts, OddTextTest,
    ::testing::Values(TextCase{"Empty", ""}, TextCase{"Spaces", "  two  spaces  "},
                      TextCase{"Newlines", "a\nb\r\nc\n"}, TextCase{"Quotes", "\"\"'\""},
                      TextCase{"Backslashes", "\\\\n \\x41 \\"},
                      TextCase{"LooksLikeTheEndMarker", "\nend 0\n"},
                      TextCase{"LooksLikeAnEntry", "int \"Level\" 5"},
                      TextCase{"NulBytes", std::string("a\0b\0", 4)},
                      TextCase{"Unicode", "Morvak \xe2\x80\x94 \xe9\x9b\xaa \xf0\x9f\x90\x86"},
                      TextCase{"InvalidUtf8", "\xff\xfe \xc3 \xed\xa0\x80 \xf4\x90\x80\x80 \x80"},
                      TextCase{"EveryByte", AllBytes()},
                      TextCase{"Long", std::string(100000, 'x') + "\n"}),
    RowName());

struct FloatCase {
  const char* name;
  float value;
};

class FloatTest : public PrefsTest, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(FloatTest, RoundTripsBitExactly) {
  const float value = GetParam().value;
  {
    PreferenceStore store(dirName());
    store.SetFloat("Value", value);
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore store(dirName());
  EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
  // Compared as bits because == would be wrong both ways: -0.0 equals 0.0, and a NaN does not
  // equal itself. The default of 123 keeps a lost key from passing as the "Zero" row.
  EXPECT_EQ(platform::compat::BitCast<uint32_t>(store.GetFloat("Value", 123.0f)),
            platform::compat::BitCast<uint32_t>(value))
      << FormatPrefValue(value);
}

// Besides ordinary values these are the ones a decimal text loses most easily: the sign of zero,
// neighbours that differ in the last bit, subnormals, the largest values, and NaNs with their own
// sign and payload.
INSTANTIATE_TEST_SUITE_P(
    Floats, FloatTest,
    ::testing::Values(FloatCase{"Zero", 0.0f}, FloatCase{"NegativeZero", -0.0f},
                      FloatCase{"Tenth", 0.1f}, FloatCase{"Third", 1.0f / 3.0f},
                      FloatCase{"Thirty", 30.0f},
                      FloatCase{"NextAfterTwo", std::nextafter(2.0f, 3.0f)},
                      FloatCase{"Smallest", FLT_MIN},
                      FloatCase{"Subnormal", std::numeric_limits<float>::denorm_min()},
                      FloatCase{"Largest", FLT_MAX}, FloatCase{"NegativeLargest", -FLT_MAX},
                      FloatCase{"Infinity", std::numeric_limits<float>::infinity()},
                      FloatCase{"NegativeInfinity", -std::numeric_limits<float>::infinity()},
                      FloatCase{"QuietNan", std::numeric_limits<float>::quiet_NaN()},
                      FloatCase{"NanWithPayload", platform::compat::BitCast<float>(0x7fc12345u)},
                      FloatCase{"NegativeNan", platform::compat::BitCast<float>(0xffc00000u)}),
    RowName());

// "F0", "F1", ...: built by appending, which g++ 12 does not misread as overlapping copies.
std::string FloatKey(size_t i) {
  std::string key = "F";
  key += std::to_string(i);
  return key;
}

// Every float written reads back with the same bits, over a sample of the whole bit space (one
// pattern in 65521, every sign, exponent and NaN range) and the neighbours of each boundary.
TEST_F(StoreTest, FloatsAcrossTheBitSpaceRoundTripBitExactly) {
  std::vector<uint32_t> patterns;
  // The counter has 64 bits because a 32-bit one could never exceed 0xffffffff and would wrap
  // round without end. The step is odd, so the low bits vary as well; it gives 65552 patterns.
  for (uint64_t bits = 0; bits <= 0xffffffffull; bits += 65521)
    patterns.push_back(static_cast<uint32_t>(bits));
  for (uint32_t edge : {0x00000000u, 0x00800000u, 0x7f800000u, 0x3f800000u, 0x80000000u,
                        0x80800000u, 0xff800000u, 0x4b800000u, 0x33800000u})
    for (uint32_t d = 0; d < 4; ++d) {
      // For each edge this adds the eight patterns from edge - 4 to edge + 3. Around 0x7f800000,
      // infinity, one below is the largest finite float and one above is a NaN. For edge 0 the
      // subtraction wraps to 0xffffffff, which unsigned arithmetic allows and which is a NaN
      // pattern too.
      patterns.push_back(edge + d);
      patterns.push_back(edge - d - 1);
    }
  {
    PreferenceStore store(dirName());
    // Keys are made from the index, so a pattern that occurs twice still gets its own entry and
    // the size check below holds.
    for (size_t i = 0; i < patterns.size(); ++i)
      store.SetFloat(FloatKey(i), platform::compat::BitCast<float>(patterns[i]));
    ASSERT_TRUE(store.Save());
  }
  PreferenceStore store(dirName());
  ASSERT_EQ(store.Size(), patterns.size());
  int wrong = 0;
  // Stops after ten mismatches, so that a fault in the number format does not print tens of
  // thousands of lines.
  for (size_t i = 0; i < patterns.size() && wrong < 10; ++i) {
    const uint32_t back = platform::compat::BitCast<uint32_t>(store.GetFloat(FloatKey(i), 7.0f));
    if (back != patterns[i]) {
      ++wrong;
      ADD_FAILURE() << std::hex << patterns[i] << " read back as " << back;
    }
  }
}

// A Save reuses the texts of the floats the Save before wrote: after saves that change floats
// (to new values, back to earlier ones, between 0 and -0, between NaNs of other bits, to
// another kind and back) each file holds exactly the bytes a store saving once would write.
TEST_F(StoreTest, EachSaveWritesTheFloatsAsAFirstSaveWould) {
  const float nanA = platform::compat::BitCast<float>(0x7fc00000u);
  const float nanB = platform::compat::BitCast<float>(0x7fc12345u);
  // Each round lists only the keys it sets; the others keep their value. "A" goes 0.1, 0.2, 0.1,
  // stays, then 1e-45. "F" takes in the third round the 0.2 that "A" had in the second, so a text
  // reused under the wrong key or for the wrong value would show.
  const std::vector<std::vector<std::pair<std::string, PrefValue>>> rounds = {
      {{"A", 0.1f}, {"B", 0.0f}, {"C", nanA}, {"D", 30.0f}, {"E", 1.0f / 3}},
      {{"A", 0.2f}, {"B", -0.0f}, {"C", nanB}},
      {{"A", 0.1f}, {"B", 0.0f}, {"D", std::string("thirty")}, {"F", 0.2f}},
      {{"C", nanA}, {"D", 30.0f}, {"E", 2.0f / 3}, {"G", 1.0f / 3}},
      {{"A", 1e-45f}, {"F", 0.1f}, {"G", 0.1f}},
  };
  {
    // One store lives through all rounds, since reuse happens between saves of the same store.
    // `expected` gathers the same changes beside it.
    PreferenceStore store(dirName());
    prefsfile::EntryMap expected;
    for (size_t round = 0; round < rounds.size(); ++round) {
      for (const auto& [key, value] : rounds[round]) {
        expected[key] = value;
        // The rounds hold floats and texts only, so what is not a float can be taken as a string
        // without a throw.
        if (const float* f = std::get_if<float>(&value))
          store.SetFloat(key, *f);
        else
          store.SetString(key, std::get<std::string>(value));
      }
      ASSERT_TRUE(store.Save());
      // An empty string and a direct call to Serialize give the bytes with no earlier Save to draw
      // on. The file must match them after every round, not just the last.
      std::string fresh;
      prefsfile::Serialize(expected, fresh);
      EXPECT_EQ(ReadBytes(file()), fresh) << "after save " << round + 1;
    }
  }
  PreferenceStore reopened(dirName());
  EXPECT_TRUE(ErrorLines().empty());
  // "B" went from 0 to -0 and back to 0. Its bits are compared because a leftover -0 would be
  // equal to 0 as a float.
  EXPECT_EQ(platform::compat::BitCast<uint32_t>(reopened.GetFloat("B", 1.0f)), 0u);
  EXPECT_EQ(platform::compat::BitCast<uint32_t>(reopened.GetFloat("C")), 0x7fc00000u);
  EXPECT_EQ(reopened.GetFloat("G"), 0.1f);
}

TEST_F(StoreTest, MissingFileIsAnEmptyStoreWithoutError) {
  // Two levels are missing, the folder and its parent, which must not count as an unreadable file.
  PreferenceStore store((root() / "never" / "made").string());
  EXPECT_EQ(store.Size(), 0u);
  EXPECT_TRUE(ErrorLines().empty());
  EXPECT_FALSE(fs::exists(root() / "never"));  // opening creates nothing
}

TEST_F(StoreTest, SaveCreatesTheFolderAndItsParents) {
  const fs::path nested = root() / "a" / "b" / "morvak";
  {
    PreferenceStore store(nested.string());
    store.SetInt("Level", 1);
    ASSERT_TRUE(store.Save());
  }
  EXPECT_TRUE(fs::is_regular_file(nested / "prefs.txt"));
  EXPECT_EQ(PreferenceStore(nested.string()).GetInt("Level"), 1);
}

// A temporary file is what a killed Save leaves; the state is the file it did not replace.
TEST_F(StoreTest, LeftoverTemporaryFileIsIgnoredAndRemoved) {
  {
    PreferenceStore store(dirName());
    store.SetInt("Level", 3);
    ASSERT_TRUE(store.Save());
  }
  // The name of this game's earlier versions, and the names Save gives them now.
  for (const char* name : {"prefs.txt.tmp", "prefs.txt.tmp-4242-1", "prefs.txt.tmp-4242-2"})
    WriteBytes(dir() / name, "morvak-prefs 1\nint \"Level\" 9\nint \"Coi");
  // The leftovers hold the value 9 and break off in the middle of an entry. Reading 3 shows that
  // none was loaded, and no error that none was taken for a damaged save.
  PreferenceStore store(dirName());
  EXPECT_EQ(store.GetInt("Level"), 3);
  EXPECT_EQ(store.Size(), 1u);
  // No Save has run on this store, so the removal is done on opening.
  EXPECT_TRUE(FilesStartingWith(dir(), "prefs.txt.tmp").empty());
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(StoreTest, StoreInMemoryWritesNothing) {
  PreferenceStore store;
  store.SetInt("Level", 2);
  // With no folder given there is nothing to write, and Save reports success, so callers need no
  // special case for a store in memory.
  EXPECT_TRUE(store.Save());
  EXPECT_TRUE(store.InMemory());
  EXPECT_EQ(store.GetInt("Level"), 2);
  EXPECT_TRUE(fs::is_empty(dir()));
}

TEST_F(StoreTest, DeleteAllEmptiesTheStoreAndTheFile) {
  {
    PreferenceStore store(dirName());
    store.SetInt("Level", 2);
    ASSERT_TRUE(store.Save());
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("Level"));
    // DeleteAll empties the store in memory; this Save is what carries it to the file. The entries
    // must not come back from the previous save, which still has them.
    ASSERT_TRUE(store.Save());
  }
  EXPECT_EQ(PreferenceStore(dirName()).Size(), 0u);
  // An empty store still writes a complete file: the header, then a count of 0 and the checksum of
  // the header line alone.
  EXPECT_EQ(ReadBytes(file()), "morvak-prefs 2\nend 0 bc1889ec\n");
}

}  // namespace
}  // namespace platform::prefstest
