// Tapping through the screens, and reading the store's file.
#include "bot/MenuBot.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/World.h"
#include "platform/runner/ScenarioRunner.h"

namespace morvak::bot {

using namespace platform;

namespace {

constexpr int kTapEvery = 24;        // frames between two taps (0.4 s)
// Counted in frames at 60 a second, so 7200 in all; ToLevel and ToMenu each start their own count.
constexpr int kWayLimit = 120 * 60;  // frames: the screens take no longer than this
const char* const kAdCard = "HouseAds/Card";
const char* const kAdClose = "HouseAds/Card/Close";

}  // namespace

MenuBot::MenuBot(ScenarioHost& host, bool trace)
    : host_(host), view_(host.world()), trace_(trace) {}

void MenuBot::Trace(const std::string& line) const {
  if (trace_) std::fprintf(stderr, "  menu  %s\n", line.c_str());
}

// True means a click was sent, not that it took effect: a failed click is only traced and still
// starts the wait for the next one. A button that does not show leaves lastTap_ alone, so it can
// be tapped in the first frame it appears.
bool MenuBot::Tap(const std::string& path) {
  if (frames_ - lastTap_ < kTapEvery || !Shows(path)) return false;
  lastTap_ = frames_;
  Trace("tap " + path);
  std::string why;
  if (!host_.Click(path, why)) Trace("tap " + path + ": " + why);
  return true;
}

bool MenuBot::CloseCovers() {
  // The house ad's card over everything, its close button in its corner.
  if (Shows(kAdCard)) {
    // Returns true even while Tap is still waiting, so that callers hold off tapping what lies
    // under the card.
    Tap(kAdClose);
    return true;
  }
  // The rating prompts: not now.
  for (const char* later : {"RateUs/RatePanel/Box/Later", "Canvas/RatePanel/Later"})
    if (Shows(later)) {
      Tap(later);
      return true;
    }
  return false;
}

bool MenuBot::ClearScreen(std::string& why) {
  constexpr int kClearLimit = 60 * 30;  // frames
  for (int i = 0; i < kClearLimit; ++i) {
    if (!Shows(kAdCard) && !Shows("RateUs/RatePanel/Box/Later") && !Shows("Canvas/RatePanel/Later"))
      return true;
    CloseCovers();
    host_.Frame();
    // Tap measures its wait in frames_, so each host frame must be counted here or a second tap
    // would never come due.
    ++frames_;
  }
  why = "the screen stayed covered for 30 s";
  return false;
}

bool MenuBot::ToLevel(const std::string& mode, int level, std::string& why) {
  World& world = host_.world();
  // One bot may go to several levels, so the choices of an earlier trip are dropped; otherwise the
  // level panel could be taken for the right mode's.
  chosenMode_.clear();
  levelTapped_ = false;
  // Buttons count from 1 and stored levels from 0: level 0 is "Level1".
  const std::string levelButton = "Canvas/LevelPanel/Grid/Level" + std::to_string(level + 1);
  for (int i = 0; i < kWayLimit; ++i) {
    host_.Frame();
    ++frames_;
    const std::string& scene = world.activeScene();
    if (scene == "MorvakGame") return true;
    if (CloseCovers()) continue;
    if (scene == "Splash") {
      Tap("Canvas/TapButton");
    } else if (scene == "MorvakWin" || scene == "MorvakLoose") {
      Tap("Canvas/Home");
    } else if (scene == "Menu") {
      if (Shows("Canvas/MainPanel")) {
        Tap("Canvas/MainPanel/Play");
      } else if (Shows("Canvas/ModePanel")) {
        Tap("Canvas/ModePanel/Career");
      } else if (Shows("Canvas/WhetherModePanel")) {
        // The mode is noted only once the tap is made; while Tap waits, the panel is simply tried
        // again next frame.
        if (Tap("Canvas/WhetherModePanel/" + mode)) chosenMode_ = mode;
        levelTapped_ = false;
      } else if (Shows("Canvas/LevelPanel")) {
        // The panel may be open for a mode this trip did not choose, so it goes back to the mode
        // panel first.
        if (chosenMode_ != mode) {
          Tap("Canvas/LevelPanel/Back");
        } else if (!levelTapped_) {
          // Level and play need two taps, at least kTapEvery frames apart; the flag carries the
          // step between frames.
          levelTapped_ = Tap(levelButton);
        } else {
          Tap("Canvas/LevelPanel/Play");
        }
      }
    }
  }
  why = "the level scene was not reached through the menu within " +
        std::to_string(kWayLimit / 60) + " s (at scene " + world.activeScene() + ")";
  return false;
}

bool MenuBot::ToMenu(std::string& why) {
  World& world = host_.world();
  for (int i = 0; i < kWayLimit; ++i) {
    const std::string& scene = world.activeScene();
    // Checked before running a frame, so a menu already open returns at once. Only the ad card
    // holds this up; a rating prompt may still show on return.
    if (scene == "Menu" && !Shows(kAdCard)) return true;
    host_.Frame();
    ++frames_;
    if (CloseCovers()) continue;
    if (scene == "MorvakWin" || scene == "MorvakLoose") Tap("Canvas/Home");
  }
  why = "the menu was not reached within " + std::to_string(kWayLimit / 60) + " s";
  return false;
}

bool SavedFile::Read(const std::string& dataDir, std::string& why) {
  const std::string path = dataDir + "/prefs.txt";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot read " + path;
    return false;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  prefsfile::ParseError error;
  // Drops what an earlier Read left, so the entries come from this file alone.
  entries_.clear();
  if (!prefsfile::Parse(bytes.str(), entries_, error)) {
    why = path + ":" + std::to_string(error.line) + ": " + error.reason;
    return false;
  }
  return true;
}

int SavedFile::Int(const std::string& key) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return 0;
  const auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : 0;
}

std::string CheckWonInFile(const SavedFile& before, const SavedFile& after, const std::string& mode,
                           int level, const std::map<std::string, int>& eaten) {
  std::string missing;
  auto add = [&](const std::string& what) { missing += (missing.empty() ? "" : "; ") + what; };
  if (after.Int("Level") != level + 1)
    add("\"Level\" is " + std::to_string(after.Int("Level")) + ", not " +
        std::to_string(level + 1));
  // The key names the next level counted from 1: winning Snow level 0 needs "Level" at 1 and
  // "UnlockLevel2" at 1.
  const std::string unlock =
      (mode == "Snow" ? "UnlockLevel" : "JungleUnlockLevel") + std::to_string(level + 2);
  if (after.Int(unlock) != 1) add(unlock + " is not 1");
  for (const auto& [kind, count] : eaten)
    if (after.Int(kind) < before.Int(kind) + count)
      add("\"" + kind + "\" is " + std::to_string(after.Int(kind)) + " after " +
          std::to_string(count) + " eaten (it was " + std::to_string(before.Int(kind)) + ")");
  return missing;
}

}  // namespace morvak::bot
