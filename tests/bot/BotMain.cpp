// morvak_bot: plays levels of the game headless, as a person would, and says how each went.
//
//   morvak_bot [--data-dir DIR] [--seed N] [--limit SECONDS] [--eat-below H] [--stand]
//              [--from-menu] [--view world|player] [--trace] [MODE [LEVEL...]]...
//
// MODE is "Snow" or "Jungle" and applies to the level numbers after it; a LEVEL is the
// stored level number, 0 to 19 (the menu's buttons show one more). With no level named it
// plays every level it knows how to play. Frames are 1/60 s of game time; the game's random
// numbers are seeded afresh (with --seed, 1 by default) before each level, and the seed also
// varies the bot's own play (its reaction time, aim, and the way it steers round). The store
// lives in DIR, or in a fresh temporary folder that is removed at the end, so a player's
// progress is never touched.
//
// Without --from-menu each level starts from the store keys the menu would leave. With it
// the bot starts at the splash of a first-run store and taps through the menus to each level
// in turn, playing each mode's levels in order from the first: each is unlocked by the win
// before it (a mode named with levels plays up to the highest one named; a level lost is
// played again, at most twice more, so that the levels after it open, but it is not counted
// as won). --view player lets the bot see only what the screen and the minimap show, and act
// a quarter of a second late; --view world (the default) sees the whole world.
//
// A level counts as won when the win scene comes and the store's file, read back, holds the
// raised "Level", the next level's unlock key and the counters of the carcasses eaten.
// One line per level ("Snow 1: won in 41.2 s", "Jungle 7: lost (...)") and a last line
// "won N of M". With --stand the bot walks among aggressive animals and stands still; a level
// then ends as it should in the lose scene. Exit code 0 when every level ended as it should
// and no error line was logged, 1 otherwise, 2 for a bad command line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppHost.h"
#include "bot/LevelBot.h"
#include "bot/MenuBot.h"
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
using morvak::bot::View;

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
    "                  [--from-menu] [--view world|player] [--trace] [MODE [LEVEL...]]...\n"
    "Plays levels headless through the joystick, touch pad, keys and taps on buttons.\n"
    "  MODE LEVEL...    Snow or Jungle, then stored level numbers 0 to 19 (the menu shows one\n"
    "                   more); with none, all twenty levels of both modes\n"
    "  --from-menu      start at the splash of a first-run store and tap through the menus to\n"
    "                   each level, a mode's levels in order (up to the highest one named)\n"
    "  --view V         world: see the whole world (the default); player: only what the\n"
    "                   screen and the minimap show, a quarter of a second late\n"
    "  --data-dir DIR   the store's folder (a fresh temporary one by default)\n"
    "  --seed N         the random numbers' seed before each level, and the bot's own (1)\n"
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

namespace {

std::string Seconds(float s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(s));
  return buf;
}

// The line for one level, and whether it was won.
std::string Describe(const LevelRun& run, const LevelResult& r) {
  std::string line = run.mode + " " + std::to_string(run.level) + ": ";
  switch (r.outcome) {
    case LevelResult::Outcome::Won:
      return line + "won in " + Seconds(r.seconds);
    case LevelResult::Outcome::Lost:
      return line + "lost in " + Seconds(r.seconds) + " (" + r.detail + ")";
    case LevelResult::Outcome::TimedOut:
      return line + "lost (" + r.detail + ")";
    case LevelResult::Outcome::NotStarted:
      break;
  }
  return line + "not played (" + r.detail + ")";
}

// The error lines logged since `first`, printed; how many.
int PrintErrors(size_t first) {
  int errors = 0;
  const auto& lines = Debug::Lines();
  for (size_t i = first; i < lines.size(); ++i)
    if (lines[i].level == LogLevel::Error) {
      ++errors;
      std::printf("  error: %s\n", lines[i].text.c_str());
    }
  return errors;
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
  bool fromMenu = false;
  morvak::bot::BotOptions options;
  std::vector<LevelRun> runs;
  std::vector<std::string> modes;  // named, in order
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
    } else if (a == "--from-menu") {
      fromMenu = true;
    } else if (a == "--view") {
      if (!value(v) || (v != "world" && v != "player"))
        return Usage("--view needs world or player");
      options.view = v == "player" ? View::Player : View::World;
    } else if (a == "--trace") {
      options.trace = true;
    } else if (a == "Snow" || a == "Jungle") {
      mode = a;
      modes.push_back(a);
    } else if (ParseInt(a, n)) {
      if (mode.empty()) return Usage("a level number needs a mode before it (Snow or Jungle)");
      if (n < 0 || n > 19) return Usage("levels are numbered 0 to 19");
      runs.push_back({mode, n});
    } else {
      return Usage(("unknown argument " + a).c_str());
    }
  }
  if (fromMenu) {
    if (options.style == Style::StandStill)
      return Usage("--stand plays single levels, not --from-menu");
    // Every mode named (both when none is) from its first level, up to the highest named.
    if (modes.empty()) modes = {"Snow", "Jungle"};
    std::vector<LevelRun> ordered;
    for (const std::string& m : modes) {
      int last = -1;
      for (const LevelRun& r : runs)
        if (r.mode == m) last = std::max(last, r.level);
      if (last < 0) last = 19;
      bool listed = false;
      for (const LevelRun& r : ordered)
        if (r.mode == m) listed = true;
      if (listed) continue;
      for (int l = 0; l <= last; ++l)
        ordered.push_back({m, l});
    }
    runs = ordered;
  } else if (runs.empty()) {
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
  morvak::bot::MenuBot menu(host, options.trace);

  int won = 0, asExpected = 0, errors = 0;
  if (fromMenu) {
    Random::InitState(static_cast<std::uint32_t>(seed));
    if (!world.LoadSceneNow("Splash")) {
      std::printf("the splash did not load\n");
      return 1;
    }
  }
  constexpr int kTries = 3;  // from the menu: a lost level is played again so the next opens
  for (size_t index = 0; index < runs.size(); ++index) {
    const LevelRun& run = runs[index];
    const size_t firstLine = index == 0 ? 0 : Debug::Lines().size();
    std::string line;
    bool levelWon = false;
    LevelResult::Outcome outcome = LevelResult::Outcome::NotStarted;
    for (int attempt = 1; attempt <= (fromMenu ? kTries : 1); ++attempt) {
      Random::InitState(static_cast<std::uint32_t>(seed));
      morvak::bot::BotOptions o = options;
      o.seed = static_cast<std::uint32_t>(seed) * 1000003u +
               static_cast<std::uint32_t>(index) * 7919u + static_cast<std::uint32_t>(attempt);
      morvak::bot::SavedFile before, after;
      std::string why;
      // A first-run store has no file until the game first saves: nothing counted yet.
      before.Read(dataDir, why);
      LevelBot bot(host, o);
      LevelResult r;
      if (fromMenu && !menu.ToLevel(run.mode, run.level, why)) {
        r.detail = why;
      } else if (!fromMenu && !menu.ClearScreen(why)) {
        // From the store keys the next level starts where the last one left the screen: the
        // ad after a win still covers it until it is closed.
        r.detail = why;
      } else {
        r = fromMenu ? bot.PlayLoaded(limit) : bot.Play(run.mode, run.level, limit);
      }
      if (r.outcome == LevelResult::Outcome::Won && !stand) {
        if (!after.Read(dataDir, why)) {
          r.outcome = LevelResult::Outcome::Lost;
          r.detail = "not won in the saved file: " + why;
        } else if (std::string missing =
                       morvak::bot::CheckWonInFile(before, after, run.mode, run.level, bot.eaten());
                   !missing.empty()) {
          r.outcome = LevelResult::Outcome::Lost;
          r.detail = "not won in the saved file: " + missing;
        }
      }
      const bool ok = r.outcome == LevelResult::Outcome::Won;
      if (attempt == 1) {
        line = Describe(run, r);
        levelWon = ok;
        outcome = r.outcome;
      } else {
        line += ok ? "; won on try " + std::to_string(attempt)
                   : "; try " + std::to_string(attempt) + " not won";
      }
      if (fromMenu && !menu.ToMenu(why)) {
        line += "; " + why;
        break;
      }
      if (ok || r.outcome == LevelResult::Outcome::NotStarted) break;
    }
    if (levelWon) ++won;
    if (stand ? outcome == LevelResult::Outcome::Lost : levelWon) ++asExpected;
    std::printf("%s\n", line.c_str());
    errors += PrintErrors(firstLine);
    std::fflush(stdout);
  }
  std::printf("won %d of %zu\n", won, runs.size());
  if (!temporary.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(temporary, ignored);
  }
  return asExpected == static_cast<int>(runs.size()) && errors == 0 ? 0 : 1;
}
