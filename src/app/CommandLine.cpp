// Parsing of the game's command line.
#include "app/CommandLine.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace morvak {

// Turns the program's arguments into a CommandLine record and holds the help text that describes
// them. One pass reads the options from left to right, taking values either as "--name=value" or
// from the next argument, and numbers go through a strict digits-only parser with a range for each
// option. The first problem found becomes the record's error text and ends the pass. Combinations
// of options are judged only after the pass, so their order on the command line does not matter.
const char* UsageText() {
  // The limits quoted here are typed out again in the parser and its error messages, such as 0 to
  // 16 for --samples; a changed limit has to be changed in all of them.
  return "Usage: morvak [OPTION]...\n"
         "A 3D hunting game: play the morvak on a snow mountain and in a jungle.\n"
         "\n"
         "  --headless          run without a window or sound (tests, servers)\n"
         "  --data-dir DIR      keep saved progress in DIR (default: $XDG_DATA_HOME/morvak)\n"
         "  --seed N            seed the random numbers with N\n"
         "  --scene NAME        start in the scene NAME instead of the splash scene\n"
         "  --script FILE       play the scenario FILE and exit with its result\n"
         "  --touch             with --script: clicks, the joystick and the touch pad are\n"
         "                      fingers on the screen at the controls' places\n"
         "  --screenshot FILE   render, write the frame as a PNG to FILE and exit\n"
         "  --frames N          frames to render before --screenshot (default 30; only\n"
         "                      with --screenshot)\n"
         "  --size WxH          the window's size, and so a screenshot's (default 1280x720;\n"
         "                      16x16 to 8192x8192)\n"
         "  --samples N         samples a pixel that smooth the 3D view's edges, 0 to 16\n"
         "                      (default 4, but none where a software renderer draws a\n"
         "                      played game, which they would slow down; screenshots keep 4)\n"
         "  --report-first-frame  print \"first frame presented\" when the first frame is on\n"
         "                      the screen (start-up benchmarks)\n"
         "  --help              show this help and exit\n"
         "  --version           show the version and exit\n"
         "\n"
         "Keys: W/A/S/D or arrows steer, F attack, Space jump, R sprint (held), Z sleep,\n"
         "E eat, C pick up, X drop, F11 full screen, Escape back.\n";
}

namespace {
// Plain decimal digits only: strtol alone would also take " 12" and "+12".
// 64 bits on every target: `long` is 32 bits on wasm32, too narrow for UINT_MAX.
bool ParseNumber(const std::string& s, std::int64_t min, std::int64_t max, std::int64_t& out) {
  // An empty string has to be refused here, since strtoll would turn it into 0 without an error.
  // The digit test also rules out a minus sign.
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but never clears it, so an older ERANGE would otherwise refuse
  // a good number.
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  // `out` is written only on success; a refused number leaves the caller's variable as it was.
  if (*end || errno == ERANGE || v < min || v > max) return false;
  out = v;
  return true;
}
}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  // The error test ends the loop at the first bad option, so its message is the one kept.
  for (size_t i = 0; i < args.size() && cl.error.empty(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool hasValue = false;
    // Splits at the first '=' only: "--data-dir=/a=b" gives the value "/a=b". An argument without
    // the leading "--" stays whole and ends as unrecognized.
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    // Advances the loop's own index when the value is the next argument, so that argument is not
    // read as an option. It is taken whatever it looks like: "--scene --touch" asks for a scene
    // named "--touch".
    auto takeValue = [&]() -> bool {
      if (hasValue) return true;
      if (i + 1 >= args.size()) {
        cl.error = "option '" + arg + "' requires an argument";
        return false;
      }
      value = args[++i];
      return true;
    };
    // Even "--headless=" is refused, because the '=' alone sets hasValue.
    auto noValue = [&]() -> bool {
      if (hasValue) cl.error = "option '" + arg + "' doesn't allow an argument";
      return !hasValue;
    };
    if (arg == "--headless") {
      if (noValue()) cl.headless = true;
    } else if (arg == "--report-first-frame") {
      if (noValue()) cl.reportFirstFrame = true;
    } else if (arg == "--help") {
      if (noValue()) cl.help = true;
    } else if (arg == "--touch") {
      if (noValue()) cl.touch = true;
    } else if (arg == "--version") {
      if (noValue()) cl.version = true;
    } else if (arg == "--data-dir") {
      if (takeValue()) {
        cl.dataDir = value;
        if (value.empty()) cl.error = "--data-dir needs a folder";
      }
    } else if (arg == "--seed") {
      std::int64_t n;
      if (takeValue()) {
        if (ParseNumber(value, 0, UINT_MAX, n)) {
          cl.seed = static_cast<unsigned>(n);
          // Tells a given seed of 0 apart from no seed at all.
          cl.seedGiven = true;
        } else {
          cl.error = "--seed needs a whole number from 0 to " + std::to_string(UINT_MAX) +
                     ", not '" + value + "'";
        }
      }
    } else if (arg == "--scene") {
      if (takeValue()) cl.scene = value;
      // Testing the error first keeps takeValue's "requires an argument" message; this one is for
      // an explicit empty value, as in "--scene=".
      if (cl.error.empty() && cl.scene.empty()) cl.error = "--scene needs a scene name";
    } else if (arg == "--script") {
      if (takeValue()) cl.script = value;
      if (cl.error.empty() && cl.script.empty()) cl.error = "--script needs a file";
    } else if (arg == "--screenshot") {
      if (takeValue()) cl.screenshot = value;
      if (cl.error.empty() && cl.screenshot.empty()) cl.error = "--screenshot needs a file";
    } else if (arg == "--frames") {
      std::int64_t n;
      if (takeValue()) {
        if (ParseNumber(value, 1, 1000000, n))
          cl.frames = static_cast<int>(n);
        else
          cl.error = "--frames needs a count from 1 to 1000000, not '" + value + "'";
      }
    } else if (arg == "--samples") {
      std::int64_t n;
      if (takeValue()) {
        if (ParseNumber(value, 0, 16, n))
          cl.samples = static_cast<int>(n);
        else
          cl.error = "--samples needs a count from 0 to 16, not '" + value + "'";
      }
    } else if (arg == "--size") {
      // 8192 a side is already 256 MiB of pixels for a screenshot's read-back; anything
      // larger is a slip of the keyboard rather than a window.
      std::int64_t w = 0, h = 0;
      if (takeValue()) {
        const size_t x = value.find('x');
        // "1280x720" splits at index 4 into "1280" and "720". A second 'x' lands in the height and
        // fails the digit test. Both sides must pass before either is stored.
        if (x != std::string::npos && ParseNumber(value.substr(0, x), 16, 8192, w) &&
            ParseNumber(value.substr(x + 1), 16, 8192, h)) {
          cl.width = static_cast<int>(w);
          cl.height = static_cast<int>(h);
        } else {
          cl.error = "--size needs WIDTHxHEIGHT from 16x16 to 8192x8192, not '" + value + "'";
        }
      }
    } else {
      // Quotes args[i] rather than arg, which has lost its "=value" part by now.
      cl.error = "unrecognized option '" + args[i] + "'";
    }
  }
  // Each check from here on runs only while no error is set, so the earliest failing rule is the
  // one reported.
  if (cl.error.empty() && cl.reportFirstFrame && cl.headless)
    cl.error = "--report-first-frame needs a window; it cannot be combined with --headless";
  if (cl.error.empty() && !cl.screenshot.empty() && cl.headless)
    cl.error = "--screenshot needs rendering; it cannot be combined with --headless";
  // A count above 0 means --frames was given, as the parser accepts none below 1.
  if (cl.error.empty() && cl.frames > 0 && cl.screenshot.empty())
    cl.error = "--frames counts the frames before a screenshot; give --screenshot FILE too";
  if (cl.error.empty() && !cl.screenshot.empty() && !cl.script.empty())
    cl.error =
        "--screenshot and --script cannot be combined (a scenario takes its own "
        "screenshots with its screenshot command)";
  if (cl.error.empty() && cl.touch && cl.script.empty())
    cl.error = "--touch plays a scenario by touch; give --script FILE too";
  if (cl.error.empty() && cl.touch && cl.headless)
    cl.error = "--touch needs a screen to touch; it cannot be combined with --headless";
  // After an error the record still holds the options read before it, so error must be looked at
  // first.
  return cl;
}

}  // namespace morvak
