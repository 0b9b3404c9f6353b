// The scenario runner's commands against a small world and a fake host.
#include "platform/runner/ScenarioRunner.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

class Score : public Behaviour {
 public:
  int points = 0;
  float ratio = 0.5f;
  std::string label;
  void Add(int n) { points += n; }
  void Name(std::string s) { label = std::move(s); }
};
const bool kScore = RegisterClass<Score>("RunnerScore", [](ClassBuilder<Score>& c) {
  c.Field("points", &Score::points).Field("ratio", &Score::ratio).Field("label", &Score::label);
  c.Method("Add", &Score::Add).Method("Name", &Score::Name);
});

// Scenes made in code: "Arena" holds one Score on an object "Board".
class FakeScenes : public SceneProvider {
 public:
  bool HasScene(const std::string& name) const override { return name == "Arena"; }
  bool LoadInto(World& world, const std::string&) override {
    world.CreateGameObject("Board")->AddComponent<Score>();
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
  bool TouchControl(const std::string&, float, float, std::string&) override { return true; }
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

Outcome Play(const std::string& script) {
  PlayerPrefs::OpenInMemory();
  FakeHost host;
  host.world().SetSceneProvider(std::make_unique<FakeScenes>());
  std::ostringstream out;
  ScenarioRunner runner(host, out);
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
  };
  for (const Case& c : cases) {
    Outcome r = Play(c.script);
    EXPECT_EQ(r.code, 1) << c.name;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.name << ": " << r.out;
  }
}

TEST(ScenarioRunnerTest, SecondsCountUnscaledTime) {
  PlayerPrefs::OpenInMemory();
  FakeHost host;
  host.world().time().timeScale = 0.001f;
  std::ostringstream out;
  ScenarioRunner runner(host, out);
  ASSERT_EQ(runner.RunText("seconds 2\n"), 0) << out.str();
  EXPECT_NEAR(host.world().time().unscaledTime, 2.0, 1.0 / 60);
  EXPECT_EQ(host.world().time().frameCount, 120);
}

}  // namespace
