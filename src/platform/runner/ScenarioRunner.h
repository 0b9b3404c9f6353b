// The scenario runner: plays a scene black-box from a text file, one command a line, `#`
// starting a comment. Frames run at a fixed 1/60 s. End-to-end tests are written in it.
//
//   seed N                          seed the random numbers
//   set-int KEY V | set-float KEY V | set-string KEY "V"      write the store (in memory)
//   save                            make the store durable; a failed save fails the run
//   reload-prefs                    drop the store in memory and read it back from its file, as
//                                   a restart would: what was not saved is gone
//   load SCENE                      load a scene by name, run frames until it is active
//   frames N                        run N frames (at most 216000, an hour)
//   seconds S                       run frames until S seconds of unscaled time have passed
//                                   (at most 3600)
//   click PATH                      click the button at PATH as a pointer would (an inactive,
//                                   non-interactable or covered one is ignored, with a log
//                                   line)
//   call TYPE.METHOD [ARG]          call a registered method on the first live behaviour
//                                   of TYPE that is active and enabled (the first live one
//                                   only when none is)
//   call PATH TYPE.METHOD [ARG]     ... on the behaviour of that type on the object at PATH
//   key-down KEY | key-up KEY       press or release a key (Escape, LeftShift, W ...)
//   joystick X Y | touchpad X Y     hold a touch control at that value (0 0 releases it); a
//                                   control under a panel is not reached, with a log line
//   steer X Z                       hold the joystick so that it points along the world's
//                                   direction (X, Z) over the ground: before every frame the
//                                   stick is turned to the camera's heading as it is then, as a
//                                   player keeps pointing the way while the view swings round
//                                   (0 0 releases it; a joystick line ends it)
//   expect-scene NAME               the active scene
//   expect-log "TEXT" | expect-no-log "TEXT"    some log line since the start contains TEXT
//   expect-error "TEXT"             an error line containing TEXT is expected: by the end of the
//                                   run one must have been logged
//   expect-int KEY V | expect-float KEY V | expect-string KEY "V" | expect-absent KEY
//   expect-field [PATH] TYPE.FIELD V    a registered field of the behaviour of TYPE on the
//                                   object at PATH, or of the first live one, chosen as for call;
//                                   a V of A..B takes any number from A to B
//   expect-active PATH true|false   an object's activeInHierarchy
//   expect-text PATH "TEXT"         a text label's text
//   expect-played "CLIP" | expect-not-played "CLIP"
//   within S EXPECT-LINE            run frames until the expect- line (not expect-error)
//                                   passes, asked before every frame; it fails with that line's
//                                   message once S seconds of unscaled time have passed. For
//                                   what comes from outside the frames: a network answer, the
//                                   fingers of a test that drives the game from outside
//   dump-prefs | dump-log           print the store or the log
//   dump-field [PATH] TYPE.FIELD    print a field as expect-field reads it
//   echo "TEXT"                     print TEXT, a mark for whoever watches the output
//   screenshot FILE                 write the current frame as a PNG (only when rendering)
//   help                            print this list
//
// A failed expectation or a bad command stops the run with exit code 1 and a message naming
// the line. A run whose every line passed still fails at its end when the log holds an error
// line that no expect-error declared. 0 when every line passed. Floats compare within a
// relative 1e-5.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace platform {

class World;

// What the runner needs from the game around it. The application implements it over its
// modules (UI clicks, input, audio records, the renderer); tests implement it with fakes.
class ScenarioHost {
 public:
  virtual ~ScenarioHost() = default;
  virtual World& world() = 0;
  // Runs one frame of 1/60 s (and draws it when rendering).
  virtual void Frame() = 0;
  // Clicks the button at `path`; false with `why` when there is no such button. A click that
  // is ignored (inactive, not interactable, covered by something drawn over it) is not a
  // failure: it returns true and logs.
  virtual bool Click(const std::string& path, std::string& why) = 0;
  // Presses or releases a key by name; false for an unknown name.
  virtual bool Key(const std::string& name, bool down) = 0;
  // Holds the touch control "Joystick" or "Touchpad"; (0, 0) releases it. One under a panel
  // is not reached: true, with a log line.
  virtual bool TouchControl(const std::string& control, float x, float y, std::string& why) = 0;
  // The text of the label at `path`; false when there is none.
  virtual bool LabelText(const std::string& path, std::string& text) = 0;
  virtual bool WasPlayed(const std::string& clip) = 0;
  // False with `why` when not rendering or the file cannot be written.
  virtual bool Screenshot(const std::string& file, std::string& why) = 0;
};

class ScenarioRunner {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;
  static constexpr int kMaxFrames = 60 * 60 * 60;  // one command runs at most an hour
  static constexpr float kMaxSeconds = 60 * 60;

  ScenarioRunner(ScenarioHost& host, std::ostream& out);
  // Runs the file; returns the exit code (0 all passed, 1 a failure or a bad command).
  int RunFile(const std::string& path);
  int RunText(const std::string& text, const std::string& name = "script");
  // The same run in steps, for a loop that must not block (the browser's frames): Begin,
  // then Step until it returns the exit code; -1 means it ran `maxFrames` frames and goes on.
  void Begin(const std::string& text, const std::string& name = "script");
  int Step(int maxFrames);

  // Every command with its arguments and meaning, one a line.
  static void PrintUsage(std::ostream& out);

  // Shared by the commands: the world, the output and what the run expects.
  struct Context;
  // What a command that runs frames waits for, and its verdict once that came.
  struct Wait {
    std::function<bool()> done;
    std::function<bool(std::string& error)> check;
  };

 private:
  bool RunLine(const std::vector<std::string>& words, std::string& error);
  // The error lines of the log that no expect-error declared, and declared ones never logged.
  bool CheckErrors(const std::string& name);

  // Reports the failure of the line last run; returns the exit code 1.
  int Failed(const std::string& error);

  ScenarioHost& host_;
  std::ostream& out_;
  std::vector<std::string> lines_;
  std::string name_;
  size_t next_ = 0;  // the next line to run; lines_[next_ - 1] is the one running
  Wait wait_;
  int code_ = -1;
  std::vector<std::string> expectedErrors_;
  bool showUsage_ = false;  // a line named no command: the list follows the failure
  // The joystick held by `steer`: on, and the world direction (x, z) it points along.
  bool steering_ = false;
  float steerX_ = 0, steerZ_ = 0;
};

// Splits a scenario line into words; "double quoted" words may hold spaces and \" \\ \n.
// False with `error` on an unterminated quote.
bool SplitScenarioLine(const std::string& line, std::vector<std::string>& words,
                       std::string& error);

// Reads a scenario file whole. Refuses, with the reason in `error`, what is not a readable
// regular file (a folder, a FIFO, a device, no permission) without waiting on it, and a file
// larger than a few megabytes.
bool ReadScenarioFile(const std::string& path, std::string& text, std::string& error);

}  // namespace platform
