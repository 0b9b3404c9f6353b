// morvak_fuzz: feeds mutated scene files and preference store files to the loaders and checks
// that each one either loads or is refused with located error lines, never crashes and never
// hangs. Run under AddressSanitizer and UndefinedBehaviorSanitizer it also catches memory and
// undefined-behaviour faults. The run is seeded: the same seed gives the same inputs.
//
//   morvak_fuzz [--seed N] [--seconds S] [--iterations N] [--only I] [--corpus DIR]...
//
// --seconds bounds the run's wall-clock time (default 50), --iterations the number of inputs
// (default: no bound but the time); --only replays input number I of the seed (a failure
// prints the seed and number); --verbose prints each input's first error line. --corpus adds every
// .json under DIR to the scene seeds (the game's and the engine fixtures' scenes are the usual
// ones). Exit status 0 when every input passed, 1 on a rejection without a location or a store that
// does not read back what it saved, 2 on a hang (an input that took over 20 seconds).
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/PrefsFile.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Armed with alarm() before an input starts and cancelled once its check returns, so it covers the
// mutation as well as the loading.
constexpr unsigned kHangSeconds = 20;  // per input, even under the sanitizers
// Given to the loader as the scene's name and expected back as the start of its error lines,
// "fuzz.json: ", so both uses must keep the same text.
constexpr const char* kSceneName = "fuzz.json";

// Bytes and tokens that reach the corners of the two formats.
const char* const kTokens[] = {"1e400",
                               "-1e400",
                               "1e39",
                               "-1e39",
                               "nan",
                               "inf",
                               "-0",
                               "0x10",
                               "1e-400",
                               "\"",
                               "\\",
                               "\\u0000",
                               "\\x",
                               "[",
                               "]",
                               "{",
                               "}",
                               ",",
                               ":",
                               "null",
                               "true",
                               "//",
                               "/*",
                               "*/",
                               "\r\n",
                               "\r",
                               "\n",
                               "\t",
                               " ",
                               "#",
                               "/",
                               "../",
                               "\"objects\"",
                               "\"children\"",
                               "\"components\"",
                               "\"template\"",
                               "\"type\"",
                               "\"name\"",
                               "\"position\"",
                               "2147483648",
                               "-2147483649",
                               "18446744073709551616",
                               "99999999999999999999",
                               "int ",
                               "float ",
                               "text ",
                               "end ",
                               "morvak-prefs 1\n",
                               "morvak-prefs 2\n",
                               "end 0 00000000\n",
                               "\xff",
                               "\xc3",
                               "\xed\xa0\x80",
                               "\x1b[2J",
                               "\x7f"};

// Turns one seed text into a damaged one. All its choices are drawn from a single generator, so
// what an input number stands for depends on the order and count of the draws: adding a case or
// one more draw changes what an earlier failure's --seed and --only replay.
class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : random_(seed) {}

  // Takes the text by value: the seed it came from may also be in others, and must stay as it was
  // for later inputs and for the splice case.
  std::string Mutate(std::string text, const std::vector<std::string>& others) {
    // Mostly one change, so that most inputs stay close to valid and reach past the syntax.
    const int rounds = Chance(2) ? 1 : 1 + Below(Chance(8) ? 24 : 4);
    // Half the inputs get one change. Of the rest, seven in eight get 1 to 4 and one in eight gets
    // 1 to 24. The changes stack, so a later round may work on an empty text or on what an earlier
    // one inserted.
    for (int r = 0; r < rounds; ++r)
      Once(text, others);
    return text;
  }

 private:
  // Gives 0 to n - 1. For n of 1 or less it returns 0 without drawing, which also avoids a
  // division by zero.
  int Below(int n) { return n <= 1 ? 0 : static_cast<int>(random_() % static_cast<unsigned>(n)); }
  bool Chance(int oneIn) { return Below(oneIn) == 0; }
  // A place to insert at, from 0 to the size itself, so the end counts too. It is not an index of
  // a character: cases that read or change a byte use % t.size() after checking that the text is
  // not empty.
  size_t Spot(const std::string& t) { return t.empty() ? 0 : random_() % (t.size() + 1); }

  void Once(std::string& t, const std::vector<std::string>& others) {
    // Below(11) gives 0 to 10 and the default label takes 10, so a new case needs a larger bound
    // here as well.
    switch (Below(11)) {
      case 0:  // flip a bit
        if (!t.empty()) t[random_() % t.size()] ^= static_cast<char>(1 << Below(8));
        break;
      case 1:  // a random byte
        if (!t.empty()) t[random_() % t.size()] = static_cast<char>(Below(256));
        break;
      case 2:  // insert a token
        t.insert(Spot(t), kTokens[Below(std::size(kTokens))]);
        break;
      case 3: {  // delete a run
        if (t.empty()) break;
        // The run's length is held to what is left of the text. With 100 bytes and at = 98,
        // Below(2) gives 0 or 1, so 1 or 2 bytes go.
        const size_t at = random_() % t.size();
        t.erase(at, 1 + Below(std::min<int>(64, static_cast<int>(t.size() - at))));
        break;
      }
      case 4: {  // repeat a run somewhere else
        if (t.empty()) break;
        const size_t at = random_() % t.size();
        // Copied out before the insertion, which moves the text's bytes. Near the end substr gives
        // fewer than the 1 to 200 bytes asked for.
        const std::string run = t.substr(at, 1 + Below(200));
        t.insert(Spot(t), run);
        break;
      }
      case 5:  // cut short
        // Spot is at most the present size, so this shortens the text or leaves it, and may empty
        // it.
        t.resize(Spot(t));
        break;
      case 6: {  // nest deeply
        // One time in three the depth is 1000 to 200999, to try a recursive parser's stack;
        // otherwise 1 to 150, which a parser may well accept.
        const int depth = Chance(3) ? 1000 + Below(200000) : 1 + Below(150);
        const size_t at = Spot(t);
        const bool object = Chance(2);
        std::string open, close;
        for (int i = 0; i < depth; ++i)
          open += object ? "{\"k\":" : "[";
        for (int i = 0; i < depth; ++i)
          close += object ? "}" : "]";
        // The brackets balance around a 0, so the nesting is well formed in itself: depth 2 gives
        // [[0]] or {"k":{"k":0}}. What is tested is the depth, not a missing bracket.
        t.insert(at, open + "0" + close);
        break;
      }
      case 7: {  // a number changed
        // Searches from a random spot to the end, so a text whose digits all lie before the spot
        // is left unchanged in this round.
        const size_t digit = t.find_first_of("0123456789", Spot(t));
        // Draws on the first ten entries of kTokens, so their order matters. The first is taken
        // about four times in ten (1/3 + 2/3 x 1/10). One digit is replaced and its neighbours
        // stay: 24 can become 1e4004.
        if (digit != std::string::npos) t.replace(digit, 1, kTokens[Below(3) == 0 ? 0 : Below(10)]);
        break;
      }
      case 8: {  // splice another input in
        if (others.empty()) break;
        const std::string& o = others[random_() % others.size()];
        if (o.empty()) break;
        // Starts anywhere in the other input and takes up to 2000 bytes, so the piece may begin or
        // end in the middle of a token.
        const size_t from = random_() % o.size();
        t.insert(Spot(t), o.substr(from, 1 + Below(2000)));
        break;
      }
      case 9:  // line ends turned
        // After an insertion the line feed has moved to i + 1, so the search goes on from i + 2;
        // from i + 1 it would find the same line feed again.
        for (size_t i = t.find('\n'); i != std::string::npos; i = t.find('\n', i + 2))
          if (Chance(2)) t.insert(i, 1, '\r');
        break;
      default: {  // a quote or bracket swapped for another
        static const char kSwap[] = "\"[]{}:,";
        const size_t at = t.find_first_of(kSwap, Spot(t));
        // The 7 counts the characters of kSwap without its closing zero. The draw may pick the
        // character already there, which leaves the text as it was.
        if (at != std::string::npos) t[at] = kSwap[Below(7)];
        break;
      }
    }
  }

  std::mt19937_64 random_;
};

std::string ReadFile(const fs::path& path) {
  // Binary, so that bytes such as carriage returns arrive unchanged. A file that cannot be opened
  // reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Printable, short: for reports.
std::string Shown(const std::string& line) {
  // The cut comes before the conversion, so a huge line costs no more than its first 300 bytes.
  return prefsfile::Printable(line.substr(0, 300));
}

// Copies the texts, in the log's order, so the result stays valid when the log is cleared. The
// checks clear the log first, so what they get here belongs to the input at hand.
std::vector<std::string> ErrorLines() {
  std::vector<std::string> errors;
  for (const LogLine& line : Debug::Lines())
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  return errors;
}

// "" when the input passed, else what went wrong.
std::string CheckScene(const std::string& text) {
  // Without this, error lines of the input before would be judged as this one's.
  Debug::ClearLines();
  bool loaded = false;
  {
    // The world has its own block so that it is torn down before the verdict: a crash or hang in
    // the destruction of a half-loaded scene then counts against this input too.
    World world;
    loaded = SceneLoader::LoadText(world, text, kSceneName);
  }
  // A scene that loaded passes even if it logged errors; the lines below are judged only for a
  // refusal.
  if (loaded) return "";
  const std::vector<std::string> errors = ErrorLines();
  if (errors.empty()) return "refused without an error line";
  for (const std::string& e : errors) {
    // Located: the file it is about (the scene, or a resource it names) comes first.
    const bool inScene = e.starts_with(std::string(kSceneName) + ": ");
    // Finds how the resource folder is shown in messages by asking for the name of a made-up file
    // x in it and dropping that last letter: if the answer were assets/x, the prefix would be
    // assets/.
    const std::string shownFile = Resources::DisplayName(Resources::Root() + "/x");
    const bool inResource = e.starts_with(shownFile.substr(0, shownFile.size() - 1));
    if (!inScene && !inResource) return "an error line without a place: " + Shown(e);
  }
  return "";
}

// Opens a second store over the folder and returns what it read. The problem string is written
// only when a line lacks the file's path, so the caller must pass it in empty. The log is cleared
// first and left filled, and CheckStore relies on that to see whether this load logged errors.
std::vector<PrefEntry> Loaded(const fs::path& dir, std::string& problem) {
  Debug::ClearLines();
  PreferenceStore store(dir.string());
  for (const std::string& e : ErrorLines())
    if (e.find(store.FilePath()) == std::string::npos)
      problem = "a store error line without the file: " + Shown(e);
  return store.Entries();
}

// Compares position by position, so the order of the entries counts as well. Values are compared
// as formatted text because a NaN is not equal to itself as a float, yet must count as read back.
bool SameEntries(const std::vector<PrefEntry>& a, const std::vector<PrefEntry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].key != b[i].key || FormatPrefValue(a[i].value) != FormatPrefValue(b[i].value))
      return false;
  return true;
}

// A null previous means that no earlier file lies beside the store's. A special of 1 to 3 puts
// something other than a regular file in its place, and the file text then goes unused.
std::string CheckStore(const fs::path& dir, const std::string& file, const std::string* previous,
                       int special) {
  std::error_code ec;
  // The last input may have left a FIFO, a directory or a link under the store's name. remove_all
  // deletes the link itself, not what it points to, so WriteFile below gets a new regular file.
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const fs::path path = dir / std::string(kPrefsFileName);
  switch (special) {
    // A plain open of a FIFO for reading waits until someone opens it for writing, which nobody
    // does here; a store that did so would run into the hang alarm.
    case 1:
      ::mkfifo(path.c_str(), 0644);
      break;
    case 2:
      fs::create_directory(path);
      break;
    // /dev/zero has no end, so a store that read until the end of the file would not finish.
    case 3:
      ::symlink("/dev/zero", path.c_str());
      break;
    default:
      WriteFile(path, file);
  }
  if (previous)
    WriteFile(dir / (std::string(kPrefsFileName) + std::string(kPrefsPreviousSuffix)), *previous);

  std::string problem;
  std::vector<PrefEntry> first;
  {
    Debug::ClearLines();
    PreferenceStore store(dir.string());
    for (const std::string& e : ErrorLines())
      if (e.find(store.FilePath()) == std::string::npos)
        return "a store error line without the file: " + Shown(e);
    first = store.Entries();
    // Whatever was read is saved and must read back the same, without an error.
    store.SetInt("FuzzSaved", 1);
    if (!store.Save()) return "the store could not save: " + Shown(ErrorLines().back());
    // Taken after SetInt, so FuzzSaved is among the entries that the second store must show.
    first = store.Entries();
  }
  // The first store went out of scope with the block above, so this load depends on the file
  // alone.
  const std::vector<PrefEntry> again = Loaded(dir, problem);
  if (!problem.empty()) return problem;
  // Stricter than the first load, which may complain about mutated bytes as long as it names the
  // file: a file the store has just written must load without an error line.
  if (!ErrorLines().empty()) return "a saved store does not read back: " + Shown(ErrorLines()[0]);
  if (!SameEntries(first, again)) return "a saved store reads back other values";
  return "";
}

// The keys the game reads, and values a player could write into the file by hand: each value
// input is a saved store whose keys hold some of these, then a scene of the game played for a
// few frames over it. No value may crash, overflow or make a position that is not a number.
struct GameKey {
  const char* key;
  PrefKind kind;  // as the game reads it
};
const GameKey kGameKeys[] = {{"Mode", PrefKind::Text},
                             {"Level", PrefKind::Int},
                             {"CurrentLevel", PrefKind::Int},
                             {"FreeMode", PrefKind::Int},
                             {"CurrentPlayer", PrefKind::Int},
                             {"Winner", PrefKind::Text},
                             {"UnlockLevel1", PrefKind::Int},
                             {"UnlockLevel20", PrefKind::Int},
                             {"JungleUnlockLevel1", PrefKind::Int},
                             {"FirstDeath", PrefKind::Int},
                             {"GameSetting002", PrefKind::Int},
                             {"Coins", PrefKind::Int},
                             {"PlayerPower", PrefKind::Float},
                             {"Sensitivity", PrefKind::Float},
                             {"Deer", PrefKind::Int},
                             {"Rhino", PrefKind::Int},
                             {"Deer10", PrefKind::Int},
                             {"Sound", PrefKind::Int},
                             {"Music", PrefKind::Int},
                             {"oldDateTime", PrefKind::Text},
                             {"FirstTimeRateUs", PrefKind::Int},
                             {"NeverRate", PrefKind::Int},
                             {"Counter", PrefKind::Int},
                             {"MinimapCameraHeight", PrefKind::Float}};
// The level scene reads the most keys: it is played half the time.
const char* const kGameScenes[] = {"MorvakGame", "MorvakGame", "MorvakGame",
                                   "Menu",       "MorvakWin",  "MorvakLoose"};

// Mostly of the kind the game reads the key as (another kind reads as absent).
PrefValue HostileValue(std::mt19937_64& pick, PrefKind kind) {
  // The lowest int is written as a subtraction because the literal 2147483648 does not fit an int.
  static const int32_t kInts[] = {0, 1, -1, 19, 20, 21, 1122, 2147483647, -2147483647 - 1, 50, 49};
  static const float kFloats[] = {0.0f,
                                  -0.0f,
                                  2.0f,
                                  10.0f,
                                  10.5f,
                                  -1.0f,
                                  1e30f,
                                  -1e30f,
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::quiet_NaN(),
                                  1e-45f,
                                  3.4e38f};
  static const char* const kTexts[] = {
      "Snow", "Jungle", "",         "Player", "Racer", "snow", "99999999999999999999",
      "-5",   "1e400",  "\xff\xfe", "../..",  "nan"};
  // A quarter of the values have their kind drawn anew from all three, which may give the same
  // kind again, so about one value in six (1/4 x 2/3) ends up with another kind. The cast takes
  // the kinds to be numbered 0 to 2.
  if (pick() % 4 == 0) kind = static_cast<PrefKind>(pick() % 3);
  switch (kind) {
    case PrefKind::Int:
      // One int in four is any 32-bit pattern, the low half of the 64-bit draw; the others come
      // from the table of edge values.
      if (pick() % 4 == 0) return static_cast<int32_t>(static_cast<uint32_t>(pick()));
      return kInts[pick() % std::size(kInts)];
    case PrefKind::Float:
      return kFloats[pick() % std::size(kFloats)];
    case PrefKind::Text:
      break;
  }
  return std::string(kTexts[pick() % std::size(kTexts)]);
}

// Infinities fail as well as NaN, so a position that has overflowed is reported too.
bool Finite(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// "" when the game played over the values, else what went wrong.
std::string CheckValues(const fs::path& dir, std::mt19937_64& pick, std::string& described) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  prefsfile::EntryMap entries;
  // One to six draws. A key drawn twice keeps its last value, so the file may hold fewer entries
  // than count.
  const int count = 1 + static_cast<int>(pick() % 6);
  for (int i = 0; i < count; ++i) {
    const GameKey& key = kGameKeys[pick() % std::size(kGameKeys)];
    entries.insert_or_assign(key.key, HostileValue(pick, key.kind));
  }
  std::string bytes;
  // Written by the store's own serializer, so the file is well formed and the odd values reach the
  // game instead of being refused as bad syntax.
  prefsfile::Serialize(entries, bytes);
  WriteFile(dir / std::string(kPrefsFileName), bytes);
  const char* scene = kGameScenes[pick() % std::size(kGameScenes)];
  described = std::string(scene) + " over " + Shown(bytes);

  Debug::ClearLines();
  // Opened before the world exists, so that a scene which reads its preferences while loading
  // already finds these values.
  PlayerPrefs::Open(dir.string());
  std::string failure;
  {
    World world;
    InstallSceneProvider(world);
    if (!world.LoadSceneNow(scene)) failure = "the scene did not load over the values";
    // Thirty frames of 1/60 s are half a second of play. The break below leaves only the loop over
    // the objects; the test of failure here is what ends the frames.
    for (int frame = 0; frame < 30 && failure.empty(); ++frame) {
      world.Step(1.0f / 60.0f);
      for (GameObject* go : world.AllObjects())
        if (!Finite(go->transform()->position())) {
          failure = "object \"" + go->name + "\" is at a position that is not a number";
          break;
        }
    }
  }
  // The preferences are shared by the whole process. Switching to memory keeps later scene inputs
  // off these values, and it comes after the world's block so that the world is gone before its
  // store is replaced.
  PlayerPrefs::OpenInMemory();
  return failure;
}

// A store file of every kind of value, in the current format and the earlier one.
std::vector<std::string> StoreSeeds(const fs::path& scratch) {
  std::vector<std::string> seeds;
  {
    std::error_code ec;
    fs::remove_all(scratch, ec);
    // A real store writes this seed, so it follows the current format by itself if that changes;
    // the two texts further down are fixed and must be kept up by hand.
    PreferenceStore store(scratch.string());
    store.SetInt("Level", 5);
    store.SetInt("Coins", -2147483647 - 1);
    store.SetFloat("PlayerPower", 2.5f);
    store.SetFloat("Sensitivity", 1e-45f);
    store.SetString("Mode", "Snow");
    // Puts a quote, a line end, a tab, a backslash, a two-byte UTF-8 letter and a control
    // character into one key and value, so that the mutations start from a file that already uses
    // the escapes.
    store.SetString("Quote \"me\"", "two\nlines\ttab \\ caf\xc3\xa9 \x01");
    store.Save();
    // Read back as raw bytes, because the mutator works on the file's text and not on the entries;
    // this has to come before the folder is removed.
    seeds.push_back(ReadFile(scratch / std::string(kPrefsFileName)));
    fs::remove_all(scratch, ec);
  }
  seeds.push_back(
      "morvak-prefs 1\nint \"Level\" 5\ntext \"Mode\" \"Jungle\"\nfloat \"F\" nan\n"
      "float \"G\" nan:7fc12345\nend 4\n");
  // A store without entries: its end line says 0, where the one above says 4 after four entries.
  seeds.push_back("morvak-prefs 2\nend 0 bc1889ec\n");
  return seeds;
}

// The files come in the order the directory gives them and main picks a scene by its index, so a
// replay needs the same corpus folders with the same files.
std::vector<std::string> SceneSeeds(const std::vector<fs::path>& folders) {
  std::vector<std::string> seeds;
  for (const fs::path& folder : folders) {
    std::error_code ec;
    // With the error code, a folder that is missing or cannot be opened gives no entries instead
    // of throwing.
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
      if (entry.is_regular_file() && entry.path().extension() == ".json") {
        std::string text = ReadFile(entry.path());
        // Other .json files are passed over: a scene seed has to mention "objects".
        if (text.find("\"objects\"") != std::string::npos) seeds.push_back(std::move(text));
      }
  }
  // The engine's own forms, whatever the corpus holds.
  seeds.push_back(R"({ "objects": [
    { "name": "Canvas", "tag": "Untagged", "active": true, "position": [0, 1, 2],
      "rotation": [0, 90, 0], "scale": [1, 1, 1],
      "components": [ { "type": "Canvas", "referenceResolution": [1280, 720] } ],
      "children": [ { "name": "Label", "components": [
        { "type": "RectLayout", "sizeDelta": [200, 40] },
        { "type": "Text", "text": "hello", "fontSize": 24, "alignment": 4 },
        { "type": "Image", "color": [0.2, 0.5, 0.2, 1], "imageType": 1, "fillAmount": 0.5 },
        { "type": "Button", "onClick": [ { "target": "Canvas/Label", "method": "Button.Press" } ] }
      ] } ] },
    { "template": "Missing/Template", "name": "T", "position": [1, 2, 3] },
    { "name": "Wood", "placements": { "models": ["TreePine", "Box"], "prefix": "Tree", "rows": [
      [0, 1, 0, 2, 90, 1.2], [1, -3, 0.5, 4, 10, 0.8, 0.2, 0.5, 0.2, 1]] } },
    { "name": "Body", "components": [ { "type": "Rigidbody", "mass": 2, "useGravity": true },
                                      { "type": "SphereCollider" } ] }
  ] })");
  // The scene above is added whatever the folders held, so the list is not empty and main can take
  // a draw modulo its size.
  return seeds;
}

// Gives each input number its own generator seed, so --only can go straight to an input without
// running those before it. The shifts and multiplications spread neighbouring numbers apart. The +
// 1 keeps seed 0 with index 0 from giving 0, which the steps below would leave at 0.
std::uint64_t InputSeed(std::uint64_t seed, std::uint64_t index) {
  std::uint64_t h = seed * 0x9e3779b97f4a7c15ull + index + 1;
  h ^= h >> 31;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 29;
  return h;
}

// Written by the loop and read in the signal handler, hence the type. The seed can be a plain
// integer because it is set once, before the handler is installed.
volatile std::sig_atomic_t g_index = -1;
std::uint64_t g_seed = 0;

void OnHang(int) {
  // The buffer must stay longer than the longest message, about 140 characters with a 20-digit
  // seed: snprintf returns the full length even when it cuts the text, and write below uses that
  // length.
  char text[160];
  const int n = std::snprintf(text, sizeof text,
                              "morvak_fuzz: input %d of seed %llu took over %u s (a hang); replay "
                              "with --seed %llu --only %d\n",
                              static_cast<int>(g_index), static_cast<unsigned long long>(g_seed),
                              kHangSeconds, static_cast<unsigned long long>(g_seed),
                              static_cast<int>(g_index));
  // Uses write and _exit because the handler interrupts arbitrary code: exit would run destructors
  // and flush streams that may be half updated. The scratch folder therefore stays behind after a
  // hang. The ! quiets compilers that warn about an unused result in spite of the cast.
  if (n > 0) (void)!::write(2, text, static_cast<size_t>(n));
  ::_exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t seed = 1;
  double seconds = 50;
  // -1 stands for an option that was not given; a negative number on the command line means the
  // same.
  long long iterations = -1, only = -1;
  bool verbose = false;
  std::vector<fs::path> corpus;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the argument after the option and moves i past it, so the loop does not read it as an
    // option of its own. As the last argument, an option that needs a value ends the program with
    // status 64.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "morvak_fuzz: %s needs a value\n", arg.c_str());
        std::exit(64);
      }
      return argv[++i];
    };
    if (arg == "--seed") {
      seed = std::strtoull(value().c_str(), nullptr, 10);
    } else if (arg == "--seconds") {
      seconds = std::strtod(value().c_str(), nullptr);
    } else if (arg == "--iterations") {
      iterations = std::strtoll(value().c_str(), nullptr, 10);
    } else if (arg == "--only") {
      only = std::strtoll(value().c_str(), nullptr, 10);
    } else if (arg == "--verbose") {
      verbose = true;
    } else if (arg == "--corpus") {
      corpus.push_back(value());
    } else {
      std::fprintf(stderr,
                   "morvak_fuzz: unknown argument %s (see the top of tools/fuzz/Fuzz.cpp)\n",
                   arg.c_str());
      return 64;
    }
  }
  g_seed = seed;
  Debug::SetEcho(false);
  std::signal(SIGALRM, OnHang);

  // Memory-backed when there is such a folder: every store input saves with fsync.
  std::error_code shm;
  const fs::path temp = fs::is_directory("/dev/shm", shm) && ::access("/dev/shm", W_OK) == 0
                            ? fs::path("/dev/shm")
                            : fs::temp_directory_path();
  // mkdtemp overwrites the X's in place, so it needs a writable string, which afterwards holds the
  // real path. Runs side by side each get a folder of their own.
  std::string scratchPattern = (temp / "morvak-fuzz-XXXXXX").string();
  if (!::mkdtemp(scratchPattern.data())) {
    std::perror("morvak_fuzz: mkdtemp");
    return 1;
  }
  const fs::path scratch = scratchPattern;
  // Applies only when no --corpus was given: the folders named there take the place of this one.
  if (corpus.empty()) corpus.push_back(fs::path(Resources::Root()) / "scenes");
  const std::vector<std::string> scenes = SceneSeeds(corpus);
  const std::vector<std::string> stores = StoreSeeds(scratch / "seed");

  // Counted from here, so reading the corpus does not use up the time given for the inputs.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  long long index = only >= 0 ? only : 0;
  long long ran = 0, sceneRuns = 0, storeRuns = 0, valueRuns = 0, failures = 0;
  for (;; ++index) {
    // With --only the loop ends after its one input, and the test below skips the deadline, so a
    // replay runs even with --seconds 0.
    if (only >= 0 ? ran == 1 : (iterations >= 0 && ran >= iterations)) break;
    if (only < 0 && std::chrono::steady_clock::now() >= deadline) break;
    Mutator mutate(InputSeed(seed, static_cast<std::uint64_t>(index)));
    // A second generator for choices outside the mutator: the seed text, the earlier file, the
    // special kinds and the game's values. The xor gives it another sequence than the mutator's.
    std::mt19937_64 pick(InputSeed(seed, static_cast<std::uint64_t>(index)) ^ 0x5151);
    // Set before the alarm is armed, so the handler names the input that is running.
    g_index = static_cast<int>(index);
    ::alarm(kHangSeconds);
    std::string failure;
    // In every eight numbers the odd four are stores, 6 is a values input, and 0, 2 and 4 are
    // scenes. As 6 is even, the two tests do not overlap.
    const bool storeInput = index % 2 == 1;
    // One input in eight (they play a scene, so they cost the most) is values by key.
    const bool valueInput = index % 8 == 6;
    std::string described;
    if (valueInput) {
      failure = CheckValues(scratch / "values", pick, described);
      if (!failure.empty()) failure += " (" + described + ")";
      ++valueRuns;
    } else if (storeInput) {
      const std::string& base = stores[pick() % stores.size()];
      const std::string file = mutate.Mutate(base, stores);
      std::string previous;
      const bool withPrevious = pick() % 3 == 0;
      if (withPrevious) previous = mutate.Mutate(stores[pick() % stores.size()], stores);
      // One store input in forty gets a special file, numbered 1 to 3 as CheckStore's switch
      // expects; 0 means the mutated text is written.
      const int special = pick() % 40 == 0 ? 1 + static_cast<int>(pick() % 3) : 0;
      failure = CheckStore(scratch / "store", file, withPrevious ? &previous : nullptr, special);
      ++storeRuns;
    } else {
      const std::string& base = scenes[pick() % scenes.size()];
      failure = CheckScene(mutate.Mutate(base, scenes));
      ++sceneRuns;
    }
    ::alarm(0);
    ++ran;
    if (verbose) {
      // Shows what the log holds after the check. For a store input that got as far as the reload,
      // that is the reload's lines, since Loaded clears the earlier ones.
      const std::vector<std::string> errors = ErrorLines();
      std::printf("%lld %s: %s\n", index,
                  valueInput   ? "values"
                  : storeInput ? "store"
                               : "scene",
                  errors.empty() ? "no error" : Shown(errors[0]).substr(0, 160).c_str());
    }
    if (!failure.empty()) {
      ++failures;
      std::fprintf(stderr, "morvak_fuzz: %s input %lld: %s (replay with --seed %llu --only %lld)\n",
                   valueInput   ? "values"
                   : storeInput ? "store"
                                : "scene",
                   index, failure.c_str(), static_cast<unsigned long long>(seed), index);
      // Twenty failures end the run early, but the scratch folder is still removed and the totals
      // printed.
      if (failures >= 20) break;
    }
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
  std::printf(
      "morvak_fuzz: seed %llu: %lld inputs (%lld scenes, %lld stores, %lld store values played), "
      "%lld failed\n",
      static_cast<unsigned long long>(seed), ran, sceneRuns, storeRuns, valueRuns, failures);
  return failures == 0 ? 0 : 1;
}
