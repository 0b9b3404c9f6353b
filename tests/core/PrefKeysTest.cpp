// Key names built from stems, and what the switches read on a first run.
#include <gtest/gtest.h>

#include "core/PrefKeys.h"
#include "platform/prefs/PlayerPrefs.h"

using platform::PlayerPrefs;

namespace {

// Pairs a mode and level number with the expected key, so one loop can check how UnlockKey picks
// its stem; the later tests check the other key builders and the sound and music switches against
// a fresh in-memory store.
struct UnlockRow {
  const char* mode;
  int number;
  const char* key;
};

TEST(PrefKeys, UnlockKeysAreSnowForSnowAndJungleForEveryOtherMode) {
  // The mode is matched exactly: "snow" in lower case and the empty mode both take the Jungle
  // stem.
  for (UnlockRow r :
       {UnlockRow{"Snow", 1, "UnlockLevel1"}, UnlockRow{"Snow", 21, "UnlockLevel21"},
        UnlockRow{"Jungle", 6, "JungleUnlockLevel6"}, UnlockRow{"", 2, "JungleUnlockLevel2"},
        UnlockRow{"snow", 3, "JungleUnlockLevel3"}})
    EXPECT_EQ(morvak::keys::UnlockKey(r.mode, r.number), r.key) << r.mode << " " << r.number;
}

TEST(PrefKeys, TaskAndClaimKeys) {
  EXPECT_EQ(morvak::keys::TaskKey(0), "Task0");
  EXPECT_EQ(morvak::keys::TaskKey(15), "Task15");
  EXPECT_EQ(morvak::keys::ClaimKey("Deer", 10), "Deer10");
  EXPECT_EQ(morvak::keys::ClaimKey("Crocodile", 1), "Crocodile1");
}

TEST(PrefKeys, AnEmptyStoreHasSoundAndMusicOn) {
  // Starts from an empty store, so values set by other tests cannot decide the result.
  PlayerPrefs::OpenInMemory();
  EXPECT_TRUE(morvak::keys::SoundIsOn());
  EXPECT_TRUE(morvak::keys::MusicIsOn());
}

TEST(PrefKeys, EveryValueOtherThanZeroIsOff) {
  PlayerPrefs::OpenInMemory();
  // The -1 catches a check written as "greater than zero".
  for (int v : {1, 2, -1}) {
    PlayerPrefs::SetInt("Sound", v);
    PlayerPrefs::SetInt("Music", v);
    EXPECT_FALSE(morvak::keys::SoundIsOn()) << v;
    EXPECT_FALSE(morvak::keys::MusicIsOn()) << v;
  }
  // A switch stored as another kind reads as absent, that is on.
  PlayerPrefs::SetString("Sound", "1");
  EXPECT_TRUE(morvak::keys::SoundIsOn());
}

}  // namespace
