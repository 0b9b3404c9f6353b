// The bot's way through the screens, as a player taps them: from the splash (or a result
// scene, or the menu) through the menu's panels to a level's button and its play button, and
// from a result scene home again. Cards and prompts that cover the screen (the house ad's
// card, the rating prompt) are closed by their own buttons first, since a tap cannot reach
// what lies under them.
//
// SavedFile reads the store's file as a restart would, so that a level counts as won only
// when what the win saves is in the file.
#pragma once

#include <map>
#include <string>

#include "bot/WorldView.h"
#include "platform/prefs/PrefsFile.h"

namespace platform {
class ScenarioHost;
}

namespace morvak::bot {

class MenuBot {
 public:
  MenuBot(platform::ScenarioHost& host, bool trace);

  // Taps through to the level scene of `level` (the stored number, 0 to 19) of `mode`.
  // False with `why` when it is not reached within two minutes of game time (a locked level
  // stays locked: its button does nothing).
  bool ToLevel(const std::string& mode, int level, std::string& why);
  // From a result scene (or anywhere) back to the menu.
  bool ToMenu(std::string& why);
  // Taps away what covers the screen where it is (the house ad's card after a win, a rating
  // prompt), as a player must before the next level; false with `why` when something still
  // covers it after half a minute of game time.
  bool ClearScreen(std::string& why);

 private:
  // One tap a frame at most, and only every few tenths of a second; false while waiting.
  bool Tap(const std::string& path);
  // Closes what covers the screen; true when there was something.
  bool CloseCovers();
  bool Shows(const std::string& path) const { return view_.Shows(path); }
  void Trace(const std::string& line) const;

  platform::ScenarioHost& host_;
  WorldView view_;
  bool trace_;
  int frames_ = 0;
  int lastTap_ = -1000;
  std::string chosenMode_;  // the mode tapped on the mode panel this visit, "" before
  bool levelTapped_ = false;
};

// The store's file in `dataDir`, read now.
class SavedFile {
 public:
  // False with `why` when the file cannot be read or does not parse.
  bool Read(const std::string& dataDir, std::string& why);
  int Int(const std::string& key) const;  // 0 when absent or not an integer

 private:
  platform::prefsfile::EntryMap entries_;
};

// Whether the file after a level holds what winning `level` of `mode` saves: "Level" one
// higher than the level played, the next level's unlock key, and each kind's counter raised
// by the carcasses eaten (`eaten`) over `before`. "" when it does, else what is missing.
std::string CheckWonInFile(const SavedFile& before, const SavedFile& after, const std::string& mode,
                           int level, const std::map<std::string, int>& eaten);

}  // namespace morvak::bot
