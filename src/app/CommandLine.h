// The game's command line, in GNU style: long options, `--opt VALUE` or `--opt=VALUE`.
#pragma once

#include <string>
#include <vector>

namespace morvak {

struct CommandLine {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::string dataDir;  // empty: the user's data folder
  bool seedGiven = false;
  unsigned seed = 0;
  std::string scene;       // empty: the first scene of a run
  std::string script;      // a scenario file to play
  bool touch = false;      // the scenario's clicks and touch controls as fingers on the screen
  std::string screenshot;  // write a PNG after `frames` frames, then quit
  int frames = 0;
  int width = 1280, height = 720;  // the window's size in points (--size)
  int samples = -1;  // samples a pixel for smooth edges (--samples); -1: the game's choice
  bool reportFirstFrame = false;  // print a line when the first frame is on the screen
  std::string error;              // set when the line cannot be used
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();

}  // namespace morvak
