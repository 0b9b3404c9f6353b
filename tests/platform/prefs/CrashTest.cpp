// A Save killed at any moment leaves the file of one complete Save: a child process saves
// state after state and is killed with SIGKILL at random moments; after every kill the store
// must read back as exactly one state, never older than the one seen before.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <thread>

#include "PrefsTestSupport.h"
#include "platform/prefs/PreferenceStore.h"

namespace platform::prefstest {
namespace {

constexpr int kRounds = 80;
constexpr int kCounters = 40;
// The longest wait before a kill, in microseconds: long enough that most rounds see several
// Saves finish, short enough that kills land inside writes, fsyncs and renames alike.
constexpr int kMaxKillDelayUs = 6000;

// Every key of state k is derived from k; one key changes kind with k, one text is long
// enough that its write takes several blocks.
void WriteState(PreferenceStore& store, int k) {
  store.SetInt("k", k);
  for (int i = 0; i < kCounters; ++i)
    store.SetInt("Counter" + std::to_string(i), k * 31 + i);
  store.SetFloat("Power", static_cast<float>(k) * 0.25f);
  if (k % 2 == 0)
    store.SetInt("Flip", k);
  else
    store.SetString("Flip", "odd " + std::to_string(k));
  store.SetString("Story", std::string(12000, static_cast<char>('a' + k % 26)) + "\n\"" +
                               std::to_string(k) + "\"");
}

// Empty string when the store holds exactly state k, else what differs.
std::string CheckState(const PreferenceStore& store, int k) {
  PreferenceStore expected;
  WriteState(expected, k);
  const std::vector<PrefEntry> want = expected.Entries();
  const std::vector<PrefEntry> got = store.Entries();
  if (got.size() != want.size())
    return std::to_string(got.size()) + " keys, expected " + std::to_string(want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    if (got[i].key != want[i].key) return "key " + got[i].key + ", expected " + want[i].key;
    if (FormatPrefValue(got[i].value) != FormatPrefValue(want[i].value))
      return "key " + got[i].key + " holds " + FormatPrefValue(got[i].value).substr(0, 40);
  }
  return {};
}

[[noreturn]] void SaveForever(const std::string& dir) {
  PreferenceStore store(dir);
  int k = store.GetInt("k");
  for (;;) {
    WriteState(store, ++k);
    if (!store.Save()) ::_exit(3);
  }
}

using CrashTest = PrefsTest;

TEST_F(CrashTest, KilledSaveLeavesOneCompleteState) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayUs(0, kMaxKillDelayUs);

  int lastK = 0;
  int killedMidSave = 0;  // rounds whose kill left the temporary file behind
  for (int round = 0; round < kRounds; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveForever(dirName());

    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the saving child stopped by itself "
                                     << "(exit " << WEXITSTATUS(status) << ")";

    if (!FilesStartingWith(dir(), "prefs.txt.tmp-").empty()) ++killedMidSave;
    PreferenceStore store(dirName());
    ASSERT_TRUE(ErrorLines().empty()) << "round " << round << ": " << ErrorLines().front();
    ASSERT_TRUE(FilesStartingWith(dir(), "prefs.txt.damaged-").empty());
    if (!store.HasKey("k")) {
      // Killed before the first Save ever finished: the empty initial state.
      ASSERT_EQ(store.Size(), 0u) << "round " << round;
      ASSERT_EQ(lastK, 0) << "round " << round << ": state " << lastK << " was lost";
      continue;
    }
    const int k = store.GetInt("k");
    ASSERT_EQ(CheckState(store, k), "") << "round " << round << ", state " << k;
    ASSERT_GE(k, lastK) << "round " << round << ": went back from state " << lastK;
    lastK = k;
  }
  // The rounds must have let Saves finish and have cut some in the middle, or the test
  // showed nothing.
  EXPECT_GT(lastK, 0);
  EXPECT_GT(killedMidSave, 0);
  RecordProperty("final_state", lastK);
  RecordProperty("killed_mid_save", killedMidSave);
}

}  // namespace
}  // namespace platform::prefstest
