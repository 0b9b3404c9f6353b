// The scenario runner's commands against a small world and a fake host.
#include "platform/runner/ScenarioRunner.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Runs scenario scripts and judges them by exit code and printed text. Most tests go through Play,
// which opens the preference store, sets up a FakeHost with its scenes and a Logger, runs the
// script and returns an Outcome. The registered behaviours give scripts something to call and read
// by name, while FakeHost answers input, label, sound and screenshot commands with canned replies.
// The preference store is static and outlives each host, so tests that open it on a path switch it
// back to memory when they finish.
class Score : public Behaviour {
 public:
  int points = 0;
  float ratio = 0.5f;
  std::string label;
  void Add(int n) { points += n; }
  void Name(std::string s) { label = std::move(s); }
};
// Registration runs as this constant is initialised, before main. Scripts use the name given here,
// "RunnerScore", and reach the fields and methods listed in the lambda.
const bool kScore = RegisterClass<Score>("RunnerScore", [](ClassBuilder<Score>& c) {
  c.Field("points", &Score::points).Field("ratio", &Score::ratio).Field("label", &Score::label);
  c.Method("Add", &Score::Add).Method("Name", &Score::Name);
});

// Logs what it is told to, for the error checks at the end of a run.
class Logger : public Behaviour {
 public:
  void Error(std::string text) { Debug::LogError(text); }
  void Warn(std::string text) { Debug::LogWarning(text); }
};
// Lets a script produce log lines on demand, through "call RunnerLogger.Error" and "call
// RunnerLogger.Warn".
const bool kLogger = RegisterClass<Logger>("RunnerLogger", [](ClassBuilder<Logger>& c) {
  c.Method("Error", &Logger::Error).Method("Warn", &Logger::Warn);
});

// Counts the frames it is updated in.
class Ticker : public Behaviour {
 public:
  int ticks = 0;
  void Update() override { ++ticks; }
};
const bool kTicker = RegisterClass<Ticker>(
    "RunnerTicker", [](ClassBuilder<Ticker>& c) { c.Field("ticks", &Ticker::ticks); });

// Scenes made in code: "Arena" holds one Score on an object "Board". "Bench" puts a Score
// (100 points) on an inactive object and another on a disabled one before the one in play;
// "Dormant" holds only the inactive one. "Clock" holds a Ticker.
class FakeScenes : public SceneProvider {
 public:
  bool HasScene(const std::string& name) const override {
    return name == "Arena" || name == "Bench" || name == "Dormant" || name == "Clock";
  }
  bool LoadInto(World& world, const std::string& name) override {
    if (name == "Arena") {
      world.CreateGameObject("Board")->AddComponent<Score>();
      return true;
    }
    if (name == "Clock") {
      world.CreateGameObject("Clock")->AddComponent<Ticker>();
      return true;
    }
    GameObject* idle = world.CreateGameObject("Idle");
    idle->AddComponent<Score>()->points = 100;
    idle->SetActive(false);
    if (name == "Dormant") return true;
    Score* muted = world.CreateGameObject("Muted")->AddComponent<Score>();
    muted->points = 100;
    muted->SetEnabled(false);
    world.CreateGameObject("Live")->AddComponent<Score>();
    return true;
  }
};

class FakeHost : public ScenarioHost {
 public:
  testing_support::TestWorld tw;
  std::set<std::string> played{"SFX/Jump"};
  std::string lastKey;
  World& world() override { return tw.world(); }
  void Frame() override { tw.step(); }
  bool Click(const std::string& path, std::string& why) override {
    why = "no button at " + path;
    return false;
  }
  bool Key(const std::string& name, bool) override {
    lastKey = name;
    return name == "Escape";
  }
  std::vector<Vector2> joystick;  // every value the joystick was held at
  bool TouchControl(const std::string& control, float x, float y, std::string&) override {
    if (control == "Joystick") joystick.push_back({x, y});
    return true;
  }
  bool LabelText(const std::string& path, std::string& text) override {
    text = "60/ 100";
    return path == "Canvas/HealthText";
  }
  bool WasPlayed(const std::string& clip) override { return played.count(clip) > 0; }
  bool Screenshot(const std::string&, std::string& why) override {
    why = "not rendering (headless)";
    return false;
  }
};

struct Outcome {
  int code;
  std::string out;
};

// Plays `script` over a store in memory, or over the store of `dataDir`.
Outcome Play(const std::string& script, const std::string& dataDir = "") {
  // The store is opened before the host and its world are built, so it is ready for anything they
  // do.
  if (dataDir.empty())
    PlayerPrefs::OpenInMemory();
  else
    PlayerPrefs::Open(dataDir);
  FakeHost host;
  host.world().SetSceneProvider(std::make_unique<FakeScenes>());
  // Placed in the starting world, so scripts can call it without loading a scene.
  host.world().CreateGameObject("Logger")->AddComponent<Logger>();
  std::ostringstream out;
  ScenarioRunner runner(host, out);
  // The second argument is the name shown in messages, which is why the tests expect prefixes such
  // as "t.txt:2:".
  int code = runner.RunText(script, "t.txt");
  return {code, out.str()};
}

TEST(ScenarioRunnerTest, APassingScriptExitsZero) {
  Outcome r = Play(R"(# a comment line
seed 7
set-int Level 4
set-float Sensitivity 30
set-string Mode "Snow"
expect-int Level 4
expect-float Sensitivity 30.0000001
expect-string Mode "Snow"
expect-absent Coins
load Arena
expect-scene Arena
call RunnerScore.Add 5
call Board RunnerScore.Add 2
call RunnerScore.Name "deer hunter"
expect-field RunnerScore.points 7
expect-field RunnerScore.ratio 0.5
expect-field RunnerScore.label "deer hunter"
expect-field Board RunnerScore.points 7
expect-field RunnerScore.points -1..7
expect-field RunnerScore.ratio 0.25..0.5
expect-active Board true
frames 3
seconds 0.5
key-down Escape
expect-text Canvas/HealthText "60/ 100"
expect-played "SFX/Jump"
expect-not-played "SFX/Eat"
expect-no-log "nothing like this"
)");
  EXPECT_EQ(r.code, 0) << r.out;
}

// A type named without a path means the copy in play, not an earlier one that is switched off.
TEST(ScenarioRunnerTest, TypeCommandsPreferTheActiveBehaviour) {
  // In Bench two switched-off copies with 100 points come first, yet the live one is read: 0, then
  // 4 after Add. Dormant has no live copy, so the inactive one is used and goes from 100 to 101.
  Outcome r = Play(R"(load Bench
expect-field RunnerScore.points 0
call RunnerScore.Add 4
expect-field RunnerScore.points 4
load Dormant
expect-field RunnerScore.points 100
call RunnerScore.Add 1
expect-field RunnerScore.points 101
)");
  EXPECT_EQ(r.code, 0) << r.out;
}

TEST(ScenarioRunnerTest, FailuresNameTheLine) {
  struct Case {
    const char* name;
    const char* script;
    const char* message;
  } cases[] = {
      {"unknown command", "frames 1\nfly away\n", "t.txt:2: unknown command \"fly\""},
      {"wrong int", "set-int Level 1\nexpect-int Level 2\n",
       "t.txt:2: expected Level = 2, found 1"},
      {"missing scene", "load Nowhere\n", "did not become active"},
      {"bad argument kind", "load Arena\ncall RunnerScore.Add x\n", "takes an int, found x"},
      {"unknown type", "call Nobody.Add 1\n", "no registered type Nobody"},
      {"unterminated quote", "expect-log \"open\n", "unterminated quote"},
      {"usage", "frames\n", "usage: frames N"},
      {"button missing", "click Canvas/Pause\n", "no button at Canvas/Pause"},
      {"unknown key", "key-down Hyper\n", "unknown key Hyper"},
      {"headless screenshot", "screenshot a.png\n", "not rendering"},
      {"clip not played", "expect-played \"SFX/Eat\"\n", "was never played"},
      {"field mismatch", "load Arena\nexpect-field RunnerScore.ratio 0.6\n", "found 0.5"},
      {"field on a path", "load Bench\nexpect-field Idle RunnerScore.points 0\n",
       "expected Idle RunnerScore.points = 0, found 100"},
      {"field on no object", "load Arena\nexpect-field Nowhere RunnerScore.points 0\n",
       "expect-field: no object at Nowhere"},
      {"too many frames", "frames 216001\n", "frames: 216001 is more than 216000 (an hour)"},
      {"too many seconds", "seconds 3600.5\n", "seconds: 3600.5 is more than 3600 (an hour)"},
      {"reload without a file", "reload-prefs\n", "the store lives in memory only"},
      {"field out of range", "load Arena\nexpect-field RunnerScore.ratio 0.6..1\n",
       "expected RunnerScore.ratio = 0.6..1, found 0.5"},
      {"range over a text", "load Arena\nexpect-field RunnerScore.label 1..2\n", "found \n"},
      {"within a line that is no check", "within 1 frames 2\n",
       "within: waits for an expect- line (but expect-error), found \"frames\""},
      {"within expect-error", "within 1 expect-error \"x\"\n", "found \"expect-error\""},
      {"within no duration", "within soon expect-scene Arena\n", "within: not a duration: soon"},
      {"within too long", "within 3601 expect-scene Arena\n", "is more than 3600 (an hour)"},
      {"within a bad check", "within 1 expect-scene\n", "within: usage: expect-scene NAME"},
      {"dump of no field", "load Arena\ndump-field RunnerScore.nothing\n",
       "dump-field: RunnerScore has no field nothing"},
      {"unknown command lists the commands", "fly\n", "  reload-prefs"},
  };
  for (const Case& c : cases) {
    Outcome r = Play(c.script);
    EXPECT_EQ(r.code, 1) << c.name;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.name << ": " << r.out;
  }
}

// within asks its check before every frame: it passes on the first frame the check holds, and
// fails with the check's own message once its time is up. dump-field and echo print as the
// run goes.
TEST(ScenarioRunnerTest, WithinWaitsForACheckAndPrintsAsItGoes) {
  Outcome r = Play(R"(load Clock
within 1 expect-field RunnerTicker.ticks 30..40
expect-field RunnerTicker.ticks 30
dump-field RunnerTicker.ticks
dump-field Clock RunnerTicker.ticks
echo "half a second"
within 0 expect-scene Clock
)");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("RunnerTicker.ticks = 30\nClock RunnerTicker.ticks = 30\nhalf a second\n"),
            std::string::npos)
      << r.out;

  PlayerPrefs::OpenInMemory();
  FakeHost host;
  host.world().SetSceneProvider(std::make_unique<FakeScenes>());
  std::ostringstream out;
  ScenarioRunner runner(host, out);
  ASSERT_EQ(runner.RunText("load Clock\nwithin 0.5 expect-field RunnerTicker.ticks 1000..2000\n",
                           "t.txt"),
            1);
  EXPECT_NE(out.str().find("t.txt:2: within 0.5 s: expected RunnerTicker.ticks = 1000..2000, "
                           "found "),
            std::string::npos)
      << out.str();
  GameObject* clock = host.world().FindByPath("Clock");
  ASSERT_NE(clock, nullptr);
  EXPECT_NEAR(clock->GetComponent<Ticker>()->ticks, 30, 2) << "gave up after half a second";
}

// A camera that turns 30 degrees about the vertical every frame.
class Turner : public Behaviour {
 public:
  void Update() override { transform()->Rotate({0, 30, 0}); }
};

TEST(ScenarioRunnerTest, SteerKeepsTheJoystickPointingAlongAWorldDirection) {
  PlayerPrefs::OpenInMemory();
  FakeHost host;
  GameObject* cam = host.world().CreateGameObject("Camera");
  cam->tag = "MainCamera";
  cam->transform()->SetEulerAngles({0, 90, 0});  // looking along +x
  cam->AddComponent<Turner>();
  std::ostringstream out;
  ScenarioRunner runner(host, out);
  // Towards the world's +z (and twice as far along +x, half as long in all).
  ASSERT_EQ(runner.RunText("steer 0 1\nframes 3\nsteer 0.4 0.2\nframes 1\nsteer 0 0\nframes 2\n",
                           "t.txt"),
            0)
      << out.str();
  ASSERT_EQ(host.joystick.size(), 5u);
  struct Expected {
    float yaw;  // the camera's heading when the stick was set, degrees
    Vector2 want;
  };
  const Expected expected[] = {{90, {0, 1}}, {120, {0, 1}}, {150, {0, 1}}, {180, {0.4f, 0.2f}}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The stick in the camera's frame: right is (cos, -sin), forward (sin, cos) over x, z.
    const float r = expected[i].yaw * Mathf::Deg2Rad;
    const Vector2 w = expected[i].want;
    EXPECT_NEAR(host.joystick[i].x, w.x * std::cos(r) - w.y * std::sin(r), 1e-4f);
    EXPECT_NEAR(host.joystick[i].y, w.x * std::sin(r) + w.y * std::cos(r), 1e-4f);
  }
  EXPECT_EQ(host.joystick[4].x, 0);
  EXPECT_EQ(host.joystick[4].y, 0) << "released, and no longer turned after";
}

TEST(ScenarioRunnerTest, SecondsCountUnscaledTime) {
  PlayerPrefs::OpenInMemory();
  // Built by hand and not through Play, because the test sets the world's time scale beforehand
  // and reads its clock afterwards.
  FakeHost host;
  // At this scale 2 seconds of scaled time would take 120000 frames. Unscaled time needs 2 * 60 =
  // 120, which the frame count below pins down.
  host.world().time().timeScale = 0.001f;
  std::ostringstream out;
  ScenarioRunner runner(host, out);
  ASSERT_EQ(runner.RunText("seconds 2\n"), 0) << out.str();
  EXPECT_NEAR(host.world().time().unscaledTime, 2.0, 1.0 / 60);
  EXPECT_EQ(host.world().time().frameCount, 120);
}

// A loop that must not block (the browser's frames) runs the file in steps of a few frames:
// the same frames, the same verdict and the same report as a run in one go, whatever the
// step, including a step that ends just as a wait does.
TEST(ScenarioRunnerTest, SteppedRunsMatchARunInOneGo) {
  const std::string scripts[] = {
      "frames 7\nseconds 0.5\nload Arena\nframes 3\nexpect-field RunnerScore.ratio 0.5\n",
      "frames 4\nexpect-int Missing 1\nframes 9\n",
      "load Nowhere\nframes 2\n",
      "load Clock\nwithin 2 expect-field RunnerTicker.ticks 50..60\nframes 2\n",
      "load Clock\nwithin 0.2 expect-field RunnerTicker.ticks 50..60\n",
  };
  for (const std::string& script : scripts) {
    struct Run {
      int code;
      int frames;
      std::string out;
    };
    auto play = [&](int step) {
      PlayerPrefs::OpenInMemory();
      FakeHost host;
      host.world().SetSceneProvider(std::make_unique<FakeScenes>());
      std::ostringstream out;
      ScenarioRunner runner(host, out);
      int code;
      if (step == 0) {
        code = runner.RunText(script, "t.txt");
      } else {
        runner.Begin(script, "t.txt");
        int calls = 0;
        while ((code = runner.Step(step)) < 0)
          ++calls;
        EXPECT_LT(calls, 10000);
      }
      return Run{code, host.world().time().frameCount, out.str()};
    };
    const Run whole = play(0);
    for (int step : {1, 2, 3, 7}) {
      SCOPED_TRACE(script + " in steps of " + std::to_string(step));
      const Run stepped = play(step);
      EXPECT_EQ(stepped.code, whole.code);
      EXPECT_EQ(stepped.frames, whole.frames);
      EXPECT_EQ(stepped.out, whole.out);
    }
  }
}

TEST(ScenarioRunnerTest, HelpListsEveryCommand) {
  Outcome r = Play("help\n");
  EXPECT_EQ(r.code, 0) << r.out;
  for (const char* usage : {"seed N", "set-string KEY \"V\"", "call [PATH] TYPE.METHOD [ARG]",
                            "expect-error \"TEXT\"", "reload-prefs", "help"})
    EXPECT_NE(r.out.find(usage), std::string::npos) << usage << "\n" << r.out;
}

// reload-prefs reads the store back from its file: what was saved is there, what was only
// set is gone, as after a restart.
TEST(ScenarioRunnerTest, ReloadPrefsKeepsOnlyWhatWasSaved) {
  testing_support::TempDir dir;
  // Unsaved is set after the save, so it can be read until reload-prefs replaces the store's
  // contents with those of the file.
  Outcome r = Play(R"(set-int Saved 1
save
set-int Unsaved 2
expect-int Unsaved 2
reload-prefs
expect-int Saved 1
expect-absent Unsaved
)",
                   dir.path().string());
  EXPECT_EQ(r.code, 0) << r.out;
  // Opens the same folder again. The key vanishes on reload and reads as 0, so the run fails at
  // its third line.
  Outcome lost =
      Play("set-int Unsaved 2\nreload-prefs\nexpect-int Unsaved 2\n", dir.path().string());
  EXPECT_EQ(lost.code, 1);
  EXPECT_NE(lost.out.find("t.txt:3: expected Unsaved = 2, found 0"), std::string::npos) << lost.out;
  // Takes the shared store off this test's folder before other tests use it.
  PlayerPrefs::OpenInMemory();
}

// A save that fails fails the run at that line.
TEST(ScenarioRunnerTest, AFailedSaveFailsTheRun) {
  testing_support::TempDir dir;
  // No folder can be made beneath a regular file, even by root, so the save fails whoever runs the
  // test.
  const std::string file = (dir.path() / "plain-file").string();
  std::ofstream(file) << "not a folder\n";
  Outcome r = Play("set-int Coins 3\nsave\n", file + "/data");  // a folder under a file
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("t.txt:2: save: the store could not be saved"), std::string::npos) << r.out;
  PlayerPrefs::OpenInMemory();
}

// At its end a run fails on an error line it did not declare, and on a declared one that
// never came.
TEST(ScenarioRunnerTest, UnexpectedErrorLinesFailTheRun) {
  struct Case {
    const char* name;
    const char* script;
    int code;
    // Matching is by substring and is settled at the end of the run: "deer" covers "deer escaped"
    // whether declared before or after it, but not "boar escaped", which is then listed as
    // undeclared. Warnings need no declaration.
    const char* message;
  };
  const Case cases[] = {
      {"an undeclared error", "call RunnerLogger.Error \"deer escaped\"\n", 1,
       "the log holds an error no expect-error declared:\n    deer escaped"},
      {"a declared error", "expect-error \"escaped\"\ncall RunnerLogger.Error \"deer escaped\"\n",
       0, "all 2 lines passed"},
      {"declared after it came",
       "call RunnerLogger.Error \"deer escaped\"\nexpect-error \"deer escaped\"\n", 0,
       "all 2 lines passed"},
      {"one declared, another not",
       "expect-error \"deer\"\ncall RunnerLogger.Error \"deer escaped\"\n"
       "call RunnerLogger.Error \"boar escaped\"\n",
       1, "no expect-error declared:\n    boar escaped"},
      {"a declared error that never came", "expect-error \"deer escaped\"\n", 1,
       "expect-error \"deer escaped\": no error line contains it"},
      {"warnings are not errors", "call RunnerLogger.Warn \"deer nearby\"\n", 0,
       "all 1 lines passed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome r = Play(c.script);
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

// What is not a readable regular file is refused at once with its reason, never waited on.
TEST(ScenarioRunnerTest, AScriptThatIsNoReadableFileNamesTheReason) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser's page hands the scenario over; node's file system has no FIFOs";
#endif
  testing_support::TempDir dir;
  const std::string fifo = (dir.path() / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string locked = (dir.path() / "locked.txt").string();
  std::ofstream(locked) << "frames 1\n";
  ::chmod(locked.c_str(), 0);
  const bool root = ::geteuid() == 0;  // root reads a file without permission bits
  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"a folder", dir.path().string(), "is a folder, not a file"},
      {"a FIFO", fifo, "is not a regular file"},
      {"missing", (dir.path() / "none.txt").string(), "No such file or directory"},
      {"no permission", locked, "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (root && c.path == locked) continue;
    std::string text, error;
    EXPECT_FALSE(ReadScenarioFile(c.path, text, error));
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
