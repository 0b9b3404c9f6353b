// morvak_bot: plays levels of the game headless, as a person would, and says how each went.
//
//   morvak_bot [--data-dir DIR] [--seed N] [--limit SECONDS] [--eat-below H] [--stand] [--trace]
//              [MODE LEVEL...]
//
// MODE is "Snow" or "Jungle" and applies to the level numbers after it; a LEVEL is the
// stored level number, 0 to 19 (the menu's buttons show one more). With no level named it
// plays every level it knows how to play. Frames are 1/60 s of game time; the random numbers
// are seeded afresh (with --seed, 1 by default) before each level. The store lives in DIR, or
// in a fresh temporary folder that is removed at the end, so a player's progress is never
// touched.
//
// One line per level ("Snow 1: won in 41.2 s", "Jungle 7: lost (...)") and a last line
// "won N of M". With --stand the bot walks among aggressive animals and stands still; a level
// then ends as it should in the lose scene. Exit code 0 when every level ended as it should
// and no error line was logged, 1 otherwise, 2 for a bad command line.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "bot/LevelBot.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshService.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UIService.h"

using namespace platform;
using morvak::bot::LevelBot;
using morvak::bot::LevelResult;
using morvak::bot::Style;

namespace {

struct LevelRun {
  std::string mode;
  int level = 0;
};

// The levels the bot knows how to play, all twenty of each mode: the kill and meal levels of
// the Snow layouts and the Jungle levels that replay them, then the carrying, escort,
// mate's-finish and race levels.
const int kSnowLevels[] = {0, 1, 3, 5, 9, 10, 11, 12, 15, 16, 17, 18, 19, 2, 6, 7, 8, 13, 4, 14};
const int kJungleLevels[] = {0, 1, 2, 4, 5, 7, 8, 9, 14, 16, 17, 18, 19, 3, 10, 12, 13, 15, 6, 11};

const char* const kUsage =
    "Usage: morvak_bot [--data-dir DIR] [--seed N] [--limit SECONDS] [--eat-below H] [--stand]\n"
    "                  [--trace] [MODE LEVEL...]\n"
    "Plays levels headless through the joystick, keys and button clicks.\n"
    "  MODE LEVEL...    Snow or Jungle, then stored level numbers 0 to 19 (the menu shows one\n"
    "                   more); with none, all twenty levels of both modes\n"
    "  --data-dir DIR   the store's folder (a fresh temporary one by default)\n"
    "  --seed N         the random numbers' seed before each level (1)\n"
    "  --limit SECONDS  game time a level may take before it counts as lost (180)\n"
    "  --eat-below H    eat a carcass when health (0 to 1) is below H (0.4)\n"
    "  --stand          stand still (among aggressive animals; in a race, while the rival\n"
    "                   runs): each level should be lost\n"
    "  --trace          print the bot's decisions and the game's log\n";

int Usage(const char* error) {
  std::fprintf(stderr, "morvak_bot: %s\n%s", error, kUsage);
  return 2;
}

bool ParseInt(const std::string& s, int& v) {
  char* end = nullptr;
  const long n = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end) return false;
  v = static_cast<int>(n);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Levels' navigation meshes are cached as in the game (the tests point XDG_CACHE_HOME at a
  // folder of their own).
  platform::NavMeshService::SetDefaultCacheFolder(platform::UserNavMeshCacheFolder());
  std::string dataDir, mode;
  int seed = 1;
  float limit = 180;  // seconds of game time
  morvak::bot::BotOptions options;
  std::vector<LevelRun> runs;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    int n = 0;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--data-dir") {
      if (!value(dataDir)) return Usage("--data-dir needs a folder");
    } else if (a == "--seed") {
      if (!value(v) || !ParseInt(v, seed)) return Usage("--seed needs a whole number");
    } else if (a == "--limit") {
      if (!value(v) || !ParseInt(v, n) || n <= 0) return Usage("--limit needs seconds");
      limit = static_cast<float>(n);
    } else if (a == "--eat-below") {
      char* end = nullptr;
      if (!value(v) || (options.eatBelow = std::strtof(v.c_str(), &end), *end) ||
          !(options.eatBelow >= 0 && options.eatBelow <= 1))
        return Usage("--eat-below needs a health from 0 to 1");
    } else if (a == "--stand") {
      options.style = Style::StandStill;
    } else if (a == "--trace") {
      options.trace = true;
    } else if (a == "Snow" || a == "Jungle") {
      mode = a;
    } else if (ParseInt(a, n)) {
      if (mode.empty()) return Usage("a level number needs a mode before it (Snow or Jungle)");
      if (n < 0 || n > 19) return Usage("levels are numbered 0 to 19");
      runs.push_back({mode, n});
    } else {
      return Usage(("unknown argument " + a).c_str());
    }
  }
  if (runs.empty()) {
    if (!mode.empty()) return Usage("name the levels after the mode");
    for (int l : kSnowLevels)
      runs.push_back({"Snow", l});
    for (int l : kJungleLevels)
      runs.push_back({"Jungle", l});
  }

  std::filesystem::path temporary;
  if (dataDir.empty()) {
    char pattern[] = "/tmp/morvak-bot-XXXXXX";
    if (!mkdtemp(pattern)) return Usage("cannot make a temporary folder for the store");
    temporary = dataDir = pattern;
  }
  PlayerPrefs::Open(dataDir);
  Debug::SetEcho(options.trace);
  const bool stand = options.style == Style::StandStill;

  World world;
  InstallSceneProvider(world);
  world.GetService<InputService>();
  world.GetService<UIService>();
  world.GetService<AudioService>();
  morvak::AppHost host(world, false);

  int won = 0, asExpected = 0, errors = 0;
  for (const LevelRun& run : runs) {
    const size_t firstLine = Debug::Lines().size();
    Random::InitState(static_cast<std::uint32_t>(seed));
    LevelBot bot(host, options);
    const LevelResult r = bot.Play(run.mode, run.level, limit);
    std::string line = run.mode + " " + std::to_string(run.level) + ": ";
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", static_cast<double>(r.seconds));
    switch (r.outcome) {
      case LevelResult::Outcome::Won:
        ++won;
        line += std::string("won in ") + seconds;
        break;
      case LevelResult::Outcome::Lost:
        line += std::string("lost in ") + seconds + " (" + r.detail + ")";
        break;
      case LevelResult::Outcome::TimedOut:
        line += "lost (" + r.detail + ")";
        break;
      case LevelResult::Outcome::NotStarted:
        line += "not played (" + r.detail + ")";
        break;
    }
    if (r.outcome == (stand ? LevelResult::Outcome::Lost : LevelResult::Outcome::Won)) ++asExpected;
    std::printf("%s\n", line.c_str());
    const auto& lines = Debug::Lines();
    for (size_t i = firstLine; i < lines.size(); ++i)
      if (lines[i].level == LogLevel::Error) {
        ++errors;
        std::printf("  error: %s\n", lines[i].text.c_str());
      }
    std::fflush(stdout);
  }
  std::printf("won %d of %zu\n", won, runs.size());
  if (!temporary.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(temporary, ignored);
  }
  return asExpected == static_cast<int>(runs.size()) && errors == 0 ? 0 : 1;
}
