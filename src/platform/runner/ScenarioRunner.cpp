// The scenario runner's commands: one table row per command (its name, how many arguments it
// takes, its usage line and its handler), so that the usage list and the dispatch are one.
#include "platform/runner/ScenarioRunner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Text.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"

namespace platform {

// Holds references alone, so a copy, such as the one the waits of `within` capture, still reads
// and writes the runner's own members. It may be built anew for each command and each frame, since
// nothing is stored in it; a copy must not outlive the runner.
struct ScenarioRunner::Context {
  ScenarioHost& host;
  std::ostream& out;
  std::vector<std::string>& expectedErrors;
  // A command that runs frames sets what it waits for: frames run until `done`, then
  // `check` says whether the command passed.
  Wait& wait;
  World& world() { return host.world(); }
  // `steer`: the direction over the ground (x, z) the joystick is held towards, turned
  // into the camera's view before every frame; none while `steering` is off. The runner's
  // own, kept from line to line.
  bool& steering;
  float& steerX;
  float& steerZ;
};

namespace {

using Words = std::vector<std::string>;  // the command, then its arguments
using Context = ScenarioRunner::Context;

constexpr int kLoadFrameLimit = 60 * 60;  // a scene that is not active after a minute failed

// Takes a whole decimal word or nothing: "12x" stops at x and is refused. The empty word is
// refused first, as strtol would end at its terminator and pass it as 0. Where long has 64 bits,
// 2147483648 converts without ERANGE, so the range is tested as well. `out` stays unchanged on
// failure.
bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// The whole word must be a number, as in ParseInt. The isfinite test refuses "nan" and "inf" as
// well as a number too large for a float, which strtof turns into infinity. Callers can therefore
// compare the result without thinking of NaN.
bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// The tolerance grows with the larger of the two: 1000 allows about 0.01, so 1000.005 matches it.
// Against 0 the tolerance is a fraction of the other number itself, so nothing but an exact zero
// matches 0; a range such as -0.01..0.01 is the way to allow for noise there.
bool FloatsMatch(float a, float b) {
  if (a == b) return true;
  return std::fabs(a - b) <= 1e-5f * std::max(std::fabs(a), std::fabs(b));
}

// The live behaviour of a registered type (or of a class derived from it) that a scenario
// means: the first one that is active and enabled, since a scene often holds several copies
// of a type of which only one is in play (the chosen player animal); the first live one only
// when none is active.
Behaviour* FirstOfType(World& world, const ClassInfo* info) {
  Behaviour* first = nullptr;
  for (GameObject* go : world.AllObjects()) {
    for (const auto& c : go->components()) {
      // Components that are no longer alive, or have no class info to compare, are passed over
      // before IsA is asked.
      if (!c->IsAlive() || !c->classInfo() || !c->classInfo()->IsA(info)) continue;
      auto* b = dynamic_cast<Behaviour*>(c.get());
      if (!b) continue;
      if (b->isActiveAndEnabled()) return b;
      // Remembered as the fallback while the search goes on: an active one on a later object still
      // wins.
      if (!first) first = b;
    }
  }
  return first;
}

// Splits at the first dot, with text needed on both sides: "Player.speed" gives Player and speed,
// "A.B.C" gives A and B.C, and ".speed" or "Player." is refused. On failure neither output is
// touched.
bool SplitTypeMember(const std::string& s, std::string& type, std::string& member) {
  size_t dot = s.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) return false;
  type = s.substr(0, dot);
  member = s.substr(dot + 1);
  return true;
}

// An argument word in the kind the method takes.
bool ParseArg(const std::string& word, ArgType kind, Value& out) {
  switch (kind) {
    // A method without an argument refuses any word, so Call reports the surplus word instead of
    // dropping it.
    case ArgType::None:
      return false;
    case ArgType::Bool:
      // The comma expression stores the value and then returns true, even when the value stored is
      // false.
      if (word == "true" || word == "false") return out = (word == "true"), true;
      return false;
    case ArgType::Int: {
      int i;
      if (!ParseInt(word, i)) return false;
      out = i;
      return true;
    }
    case ArgType::Float: {
      float f;
      if (!ParseFloat(word, f)) return false;
      out = f;
      return true;
    }
    case ArgType::String:
      out = word;
      return true;
  }
  return false;
}

// Returns false so that a handler can set its message and give up in a single return statement.
bool Fail(std::string& error, const std::string& message) {
  error = message;
  return false;
}

// One frame; a steered joystick is first turned to the camera's heading as it is now, as a
// player keeps the stick pointing where the animal should go while the view turns.
bool Frame(Context& c, std::string& error) {
  if (c.steering) {
    // The world's forward stands in when no object has the camera tag, or when the camera looks
    // straight up or down and has no heading over the ground.
    Vector3 forward = Vector3::forward();
    if (GameObject* cam = c.world().FindWithTag("MainCamera")) {
      const Vector3 f = cam->transform()->forward();
      const Vector3 flat{f.x, 0, f.z};
      // Height is dropped so that a tilted camera steers like a level one. The length is tested
      // first because a vector of almost no length has no usable direction to normalize.
      if (flat.sqrMagnitude() > 1e-8f) forward = flat.normalized();
    }
    const Vector3 right = Vector3::Cross(Vector3::up(), forward);
    const Vector3 want{c.steerX, 0, c.steerZ};
    std::string why;
    // The wanted world direction is measured along the camera's right and forward. With the camera
    // facing (1, 0, 0), right is (0, 0, -1), so `steer 0 1` becomes stick X -1, Y 0: pushed fully
    // to the left. If the control cannot be held, the frame is not run at all.
    if (!c.host.TouchControl("Joystick", Vector3::Dot(want, right), Vector3::Dot(want, forward),
                             why))
      return Fail(error, "steer: " + why);
  }
  c.host.Frame();
  return true;
}

// ---- the store ----

bool Seed(Context&, const Words& w, std::string& error) {
  int seed;
  if (!ParseInt(w[1], seed)) return Fail(error, "seed: not an integer: " + w[1]);
  // A negative seed is allowed and wraps to unsigned: -1 becomes 4294967295.
  Random::InitState(static_cast<std::uint32_t>(seed));
  return true;
}

bool SetInt(Context&, const Words& w, std::string& error) {
  int v;
  if (!ParseInt(w[2], v)) return Fail(error, "set-int: not a 32-bit integer: " + w[2]);
  PlayerPrefs::SetInt(w[1], v);
  return true;
}

bool SetFloat(Context&, const Words& w, std::string& error) {
  float v;
  if (!ParseFloat(w[2], v)) return Fail(error, "set-float: not a number: " + w[2]);
  PlayerPrefs::SetFloat(w[1], v);
  return true;
}

bool SetString(Context&, const Words& w, std::string&) {
  PlayerPrefs::SetString(w[1], w[2]);
  return true;
}

bool Save(Context&, const Words&, std::string& error) {
  if (!PlayerPrefs::Current().Save())
    return Fail(error, "save: the store could not be saved (see the log)");
  return true;
}

bool ReloadPrefs(Context&, const Words&, std::string& error) {
  const PreferenceStore& store = PlayerPrefs::Current();
  // A store that lives in memory has no file to read back, so reloading it would silently lose
  // everything; the command fails instead.
  if (store.InMemory())
    return Fail(error, "reload-prefs: the store lives in memory only (run with --data-dir)");
  // Copied into a string of its own, because `store` refers to the current store, which is
  // replaced before the folder name is used again.
  const std::string dir = store.DataDir();
  // The old store goes first, so that nothing of it (a lock on its folder) outlives it.
  PlayerPrefs::OpenInMemory();
  PlayerPrefs::Open(dir);
  return true;
}

bool ExpectInt(Context&, const Words& w, std::string& error) {
  int v;
  if (!ParseInt(w[2], v)) return Fail(error, "expect-int: not an integer: " + w[2]);
  int got = PlayerPrefs::GetInt(w[1]);
  if (got != v)
    return Fail(error, "expected " + w[1] + " = " + w[2] + ", found " + std::to_string(got));
  return true;
}

bool ExpectFloat(Context&, const Words& w, std::string& error) {
  float v;
  if (!ParseFloat(w[2], v)) return Fail(error, "expect-float: not a number: " + w[2]);
  float got = PlayerPrefs::GetFloat(w[1]);
  // Compared with a tolerance, since the text in the scenario may be a rounded form of the stored
  // float.
  if (!FloatsMatch(got, v))
    return Fail(error, "expected " + w[1] + " = " + w[2] + ", found " + FormatFloat(got));
  return true;
}

bool ExpectString(Context&, const Words& w, std::string& error) {
  std::string got = PlayerPrefs::GetString(w[1]);
  if (got != w[2])
    return Fail(error, "expected " + w[1] + " = " + Quoted(w[2]) + ", found " + Quoted(got));
  return true;
}

bool ExpectAbsent(Context&, const Words& w, std::string& error) {
  if (PlayerPrefs::HasKey(w[1]))
    return Fail(error, "expected no key " + w[1] + ", but it is stored");
  return true;
}

bool DumpPrefs(Context& c, const Words&, std::string&) {
  for (const PrefEntry& e : PlayerPrefs::Current().Entries())
    c.out << KindName(e.kind()) << " " << e.key << " = " << FormatPrefValue(e.value) << "\n";
  return true;
}

// ---- time and scenes ----

bool Load(Context& c, const Words& w, std::string&) {
  // Starts the load and returns at once; the frames it needs are run by Step, which calls `done`
  // before each of them and `check` after the last.
  auto op = c.world().LoadSceneAsync(w[1]);
  int frames = 0;
  // The counter lives inside the lambda, hence mutable. The limit is compared before it is
  // increased, so 3600 calls return false and 3600 frames run before the 3601st call gives up. A
  // finished load ends the wait without counting.
  c.wait.done = [op, frames]() mutable { return op->isDone || frames++ >= kLoadFrameLimit; };
  // The waits run after this handler has returned, when its Context is gone, so they capture the
  // world and a copy of the name rather than `c` and `w`.
  World& world = c.world();
  const std::string scene = w[1];
  c.wait.check = [op, &world, scene](std::string& error) {
    // Three ways to fail are told apart from success here: the frame limit ran out, the load
    // itself failed, or another scene is active although the load finished.
    if (!op->isDone || op->failed || world.activeScene() != scene)
      return Fail(error, "load: scene " + Quoted(scene) + " did not become active (see the log)");
    return true;
  };
  return true;
}

bool Frames(Context& c, const Words& w, std::string& error) {
  int frames;
  if (!ParseInt(w[1], frames) || frames < 0) return Fail(error, "frames: not a count: " + w[1]);
  if (frames > ScenarioRunner::kMaxFrames)
    return Fail(error, "frames: " + w[1] + " is more than " +
                           std::to_string(ScenarioRunner::kMaxFrames) + " (an hour)");
  // Each call uses up one frame: with 2 the calls see 2, 1 and 0, so two frames run and the third
  // call ends the wait. `frames 0` ends on the first call without running any. No `check` is set,
  // so the command passes once the count is reached.
  c.wait.done = [frames]() mutable { return frames-- <= 0; };
  return true;
}

// The duration in w[1], in seconds: not below 0, at most an hour.
bool ParseDuration(const Words& w, float& s, std::string& error) {
  if (!ParseFloat(w[1], s) || s < 0) return Fail(error, w[0] + ": not a duration: " + w[1]);
  if (s > ScenarioRunner::kMaxSeconds)
    return Fail(error, w[0] + ": " + w[1] + " is more than " +
                           FormatFloat(ScenarioRunner::kMaxSeconds) + " (an hour)");
  return true;
}

bool Seconds(Context& c, const Words& w, std::string& error) {
  float s;
  if (!ParseDuration(w, s, error)) return false;
  // The end is fixed when the command starts. The microsecond taken off absorbs rounding in the
  // summed frame times: from 5.0, `seconds 1` ends at 5.999999, so a clock that reaches 5.9999999
  // does not cost an extra frame. With `seconds 0` the wait is over at once.
  const double end = c.world().time().unscaledTime + s - 1e-6;
  World& world = c.world();
  c.wait.done = [&world, end] { return world.time().unscaledTime >= end; };
  return true;
}

bool ExpectScene(Context& c, const Words& w, std::string& error) {
  if (c.world().activeScene() != w[1])
    return Fail(error,
                "expected scene " + Quoted(w[1]) + ", found " + Quoted(c.world().activeScene()));
  return true;
}

// ---- input ----

bool Click(Context& c, const Words& w, std::string& error) {
  std::string why;
  if (!c.host.Click(w[1], why)) return Fail(error, "click " + w[1] + ": " + why);
  return true;
}

bool Key(Context& c, const Words& w, std::string& error) {
  // One handler serves both key commands; the command word decides between press and release.
  if (!c.host.Key(w[1], w[0] == "key-down")) return Fail(error, w[0] + ": unknown key " + w[1]);
  return true;
}

// Handles `joystick`, `steer` and `touchpad`. The first and the last set their control at once,
// while `steer` with a direction merely records it and leaves the stick to Frame, which turns it
// again before each frame.
bool Touch(Context& c, const Words& w, std::string& error) {
  float x, y;
  if (!ParseFloat(w[1], x) || !ParseFloat(w[2], y))
    return Fail(error, w[0] + ": X and Y must be numbers");
  std::string why;
  if (w[0] == "steer") {
    // A zero direction switches steering off. From then on Frame leaves the stick alone, so it has
    // to be released right here or it would stay where the last frame held it.
    c.steering = x != 0 || y != 0;
    c.steerX = x;
    c.steerZ = y;
    if (!c.steering && !c.host.TouchControl("Joystick", 0, 0, why))
      return Fail(error, "steer: " + why);
    return true;
  }
  // Without this, the next frame would overwrite the value given here with the steered one. A
  // touchpad line leaves steering on, so the animal can be steered while the view is turned.
  if (w[0] == "joystick") c.steering = false;
  if (!c.host.TouchControl(w[0] == "joystick" ? "Joystick" : "Touchpad", x, y, why))
    return Fail(error, w[0] + ": " + why);
  return true;
}

// ---- behaviours ----

bool Call(Context& c, const Words& w, std::string& error) {
  const size_t n = w.size() - 1;
  // With three words, or two whose first is not TYPE.METHOD, the first is a path.
  std::string type, method;
  // `call Player.Jump 5` has two words and the first splits, so 5 is the argument. In `call
  // Root/Player Player.Jump` the first has no dot, so it is a path. Whatever this test leaves in
  // `type` and `method` is overwritten by the split of w[at] below.
  const bool withPath = n == 3 || (n == 2 && !SplitTypeMember(w[1], type, method));
  const size_t at = withPath ? 2 : 1;
  if (!SplitTypeMember(w[at], type, method))
    return Fail(error, "call: expected TYPE.METHOD, found " + w[at]);
  const ClassInfo* info = Registry::Get().Find(type);
  if (!info) return Fail(error, "call: no registered type " + type);
  const MethodInfo* m = info->FindMethod(method);
  if (!m) return Fail(error, "call: " + type + " has no method " + method);
  Behaviour* target = nullptr;
  if (withPath) {
    GameObject* go = c.world().FindByPath(w[1]);
    if (!go) return Fail(error, "call: no object at " + w[1]);
    // The cast gives null both when the object has no such component and when the component is not
    // a Behaviour, so one message covers both.
    target = dynamic_cast<Behaviour*>(go->GetComponentByTypeName(type));
    if (!target) return Fail(error, "call: no " + type + " on " + w[1]);
  } else {
    target = FirstOfType(c.world(), info);
    if (!target) return Fail(error, "call: no live " + type);
  }
  Value arg;
  // A word after TYPE.METHOD is the argument. It is read by the kind the method is registered
  // with, not by its looks: 5 stays the text "5" for a method that takes a string.
  if (at + 1 <= n) {
    if (!ParseArg(w[at + 1], m->arg, arg))
      return Fail(error, "call: " + type + "." + method + " takes " + ArgTypeName(m->arg) +
                             ", found " + w[at + 1]);
  } else if (m->arg != ArgType::None) {
    return Fail(error, "call: " + type + "." + method + " takes " + ArgTypeName(m->arg));
  }
  if (!target->CallMethod(method, arg))
    return Fail(error, "call: " + type + "." + method + " failed");
  return true;
}

// The text of the field named by `[PATH] TYPE.FIELD` (the words after the command, `count` of
// them): on the behaviour of that type on the object at PATH, or on the first live one.
bool ReadField(Context& c, const Words& w, size_t count, std::string& got, std::string& error) {
  const bool withPath = count == 2;
  const std::string& member = w[withPath ? 2 : 1];
  std::string type, field;
  if (!SplitTypeMember(member, type, field))
    return Fail(error, w[0] + ": expected TYPE.FIELD, found " + member);
  const ClassInfo* info = Registry::Get().Find(type);
  if (!info) return Fail(error, w[0] + ": no registered type " + type);
  const FieldInfo* f = info->FindField(field);
  if (!f) return Fail(error, w[0] + ": " + type + " has no field " + field);
  Behaviour* b = nullptr;
  if (withPath) {
    GameObject* go = c.world().FindByPath(w[1]);
    if (!go) return Fail(error, w[0] + ": no object at " + w[1]);
    b = dynamic_cast<Behaviour*>(go->GetComponentByTypeName(type));
    if (!b) return Fail(error, w[0] + ": no " + type + " on " + w[1]);
  } else {
    b = FirstOfType(c.world(), info);
    if (!b) return Fail(error, w[0] + ": no live " + type);
  }
  got = f->format(*b);
  return true;
}

// "A..B" is a range: it matches a number from A to B, both ends included. False when `want`
// is no range.
bool MatchRange(const std::string& got, const std::string& want, bool& inRange) {
  // "1..2.5" splits at the first two dots into 1 and 2.5. If either side is not a number, as in
  // "a..b", the caller compares the text as it stands.
  const size_t dots = want.find("..");
  float low, high, value;
  if (dots == std::string::npos || !ParseFloat(want.substr(0, dots), low) ||
      !ParseFloat(want.substr(dots + 2), high))
    return false;
  // A field that is not a number counts as outside the range, yet the function still returns true,
  // so the caller does not fall back to comparing text. With the ends swapped, as in 5..1, nothing
  // matches.
  inRange = ParseFloat(got, value) && value >= low && value <= high;
  return true;
}

bool ExpectField(Context& c, const Words& w, std::string& error) {
  // With three words the first is the path of the object whose behaviour is meant.
  const bool withPath = w.size() == 4;
  const std::string& member = w[withPath ? 2 : 1];
  const std::string& want = w[withPath ? 3 : 2];
  std::string got;
  // The command word and the expected value are not part of the field's name, so both are taken
  // off the count: four words leave two, a path and a member.
  if (!ReadField(c, w, w.size() - 2, got, error)) return false;
  float a, e;
  bool match = false;
  // For anything but a range, equal text is enough; otherwise both sides are tried as numbers, so
  // 0.5 matches 0.50 and a rounded value matches within the tolerance of FloatsMatch.
  if (!MatchRange(got, want, match))
    match = got == want || (ParseFloat(got, a) && ParseFloat(want, e) && FloatsMatch(a, e));
  if (!match)
    return Fail(error, "expected " + (withPath ? w[1] + " " : std::string()) + member + " = " +
                           want + ", found " + got);
  return true;
}

bool DumpField(Context& c, const Words& w, std::string& error) {
  std::string got;
  if (!ReadField(c, w, w.size() - 1, got, error)) return false;
  c.out << (w.size() == 3 ? w[1] + " " : std::string()) << w.back() << " = " << got << "\n";
  // Flushed at once, so that a reader of the output sees the value while later frames are still
  // running.
  c.out.flush();
  return true;
}

// A mark in the output, for whoever watches it while the run goes on (a test driving the
// game from outside waits for it).
bool Echo(Context& c, const Words& w, std::string&) {
  c.out << w[1] << "\n";
  c.out.flush();
  return true;
}

bool ExpectActive(Context& c, const Words& w, std::string& error) {
  // The wanted word is checked before the object is looked up, since the comparison below would
  // otherwise treat a misspelt "ture" as false.
  if (w[2] != "true" && w[2] != "false")
    return Fail(error, "expect-active: expected true or false, found " + w[2]);
  GameObject* go = c.world().FindByPath(w[1]);
  if (!go) return Fail(error, "expect-active: no object at " + w[1]);
  bool active = go->activeInHierarchy();
  if (active != (w[2] == "true"))
    return Fail(error, w[1] + " is " + (active ? "active" : "inactive") + " in the hierarchy");
  return true;
}

bool ExpectText(Context& c, const Words& w, std::string& error) {
  std::string got;
  if (!c.host.LabelText(w[1], got)) return Fail(error, "expect-text: no text label at " + w[1]);
  if (got != w[2]) return Fail(error, "expected text " + Quoted(w[2]) + ", found " + Quoted(got));
  return true;
}

// ---- the log, sounds and pictures ----

bool ExpectLog(Context&, const Words& w, std::string& error) {
  const bool found = Debug::Contains(w[1]);
  if (w[0] == "expect-log" && !found) return Fail(error, "no log line contains " + Quoted(w[1]));
  if (w[0] == "expect-no-log" && found) return Fail(error, "a log line contains " + Quoted(w[1]));
  return true;
}

bool ExpectError(Context& c, const Words& w, std::string& error) {
  // An empty text is contained in each error line, so it would declare all errors of the run
  // expected and switch off the final check.
  if (w[1].empty()) return Fail(error, "expect-error: the text must not be empty");
  // Recorded and not tested here: CheckErrors compares it with the log at the end, so the line may
  // stand before or after the one that causes the error.
  c.expectedErrors.push_back(w[1]);
  return true;
}

bool DumpLog(Context& c, const Words&, std::string&) {
  for (const LogLine& l : Debug::Lines())
    c.out << l.text << "\n";
  return true;
}

bool ExpectPlayed(Context& c, const Words& w, std::string& error) {
  const bool played = c.host.WasPlayed(w[1]);
  if (w[0] == "expect-played" && !played)
    return Fail(error, "clip " + Quoted(w[1]) + " was never played");
  if (w[0] == "expect-not-played" && played)
    return Fail(error, "clip " + Quoted(w[1]) + " was played");
  return true;
}

bool Screenshot(Context& c, const Words& w, std::string& error) {
  std::string why;
  if (!c.host.Screenshot(w[1], why)) return Fail(error, "screenshot: " + why);
  return true;
}

// Declared ahead because the table below names it, while its body searches that same table.
bool Within(Context& c, const Words& w, std::string& error);

bool Help(Context& c, const Words&, std::string&) {
  ScenarioRunner::PrintUsage(c.out);
  return true;
}

// The argument counts leave out the command word. Handlers index w[1], w[2] and so on without
// testing the size, so whoever calls `run` must check the counts first, as RunLine and Within do.
struct Command {
  const char* name;
  size_t minArgs, maxArgs;
  const char* usage;    // the arguments
  const char* meaning;  // one line
  // False with `error` fails the line. True means passed, or, if the handler has set the wait in
  // its Context, that the outcome is still open until that wait ends.
  bool (*run)(Context&, const Words&, std::string& error);
};

// The rows appear in the usage list in this order. A name that starts with "expect-" can also be
// used under `within`, so its handler must bear being run repeatedly. The maximum of 5 for
// `within` is the duration plus the longest such line, expect-field with path, field and value.
const Command kCommands[] = {
    {"seed", 1, 1, "N", "seed the random numbers", Seed},
    {"set-int", 2, 2, "KEY V", "write an integer to the store (in memory)", SetInt},
    {"set-float", 2, 2, "KEY V", "write a float to the store (in memory)", SetFloat},
    {"set-string", 2, 2, "KEY \"V\"", "write a text to the store (in memory)", SetString},
    {"save", 0, 0, "", "make the store durable; a failed save fails the run", Save},
    {"reload-prefs", 0, 0, "", "drop the store in memory and read it back from its file",
     ReloadPrefs},
    {"load", 1, 1, "SCENE", "load a scene by name and run frames until it is active", Load},
    {"frames", 1, 1, "N", "run N frames of 1/60 s", Frames},
    {"seconds", 1, 1, "S", "run frames until S seconds of unscaled time have passed", Seconds},
    {"click", 1, 1, "PATH", "click the button at PATH as a pointer would", Click},
    {"call", 1, 3, "[PATH] TYPE.METHOD [ARG]", "call a registered method of a behaviour", Call},
    {"key-down", 1, 1, "KEY", "press a key (Escape, LeftShift, W ...)", Key},
    {"key-up", 1, 1, "KEY", "release a key", Key},
    {"joystick", 2, 2, "X Y", "hold the on-screen joystick at X Y (0 0 releases it)", Touch},
    {"steer", 2, 2, "X Z",
     "hold the joystick towards the world direction X Z, turned to the camera every frame (0 0 "
     "releases it)",
     Touch},
    {"touchpad", 2, 2, "X Y", "hold the touch pad at X Y (0 0 releases it)", Touch},
    {"expect-scene", 1, 1, "NAME", "the active scene", ExpectScene},
    {"expect-log", 1, 1, "\"TEXT\"", "some log line since the start contains TEXT", ExpectLog},
    {"expect-no-log", 1, 1, "\"TEXT\"", "no log line since the start contains TEXT", ExpectLog},
    {"expect-error", 1, 1, "\"TEXT\"", "an error line containing TEXT is expected by the end",
     ExpectError},
    {"expect-int", 2, 2, "KEY V", "the store holds the integer V under KEY", ExpectInt},
    {"expect-float", 2, 2, "KEY V", "the store holds the float V under KEY", ExpectFloat},
    {"expect-string", 2, 2, "KEY \"V\"", "the store holds the text V under KEY", ExpectString},
    {"expect-absent", 1, 1, "KEY", "the store holds nothing under KEY", ExpectAbsent},
    {"expect-field", 2, 3, "[PATH] TYPE.FIELD V",
     "a field of the behaviour of TYPE on PATH, or of the first live one", ExpectField},
    {"expect-active", 2, 2, "PATH true|false", "an object's activeInHierarchy", ExpectActive},
    {"expect-text", 2, 2, "PATH \"TEXT\"", "a text label's text", ExpectText},
    {"expect-played", 1, 1, "\"CLIP\"", "that clip was played since the start", ExpectPlayed},
    {"expect-not-played", 1, 1, "\"CLIP\"", "that clip was never played", ExpectPlayed},
    {"within", 2, 5, "S EXPECT-LINE",
     "run frames until the expect- line passes, at most S seconds of unscaled time", Within},
    {"dump-prefs", 0, 0, "", "print the store", DumpPrefs},
    {"dump-field", 1, 2, "[PATH] TYPE.FIELD", "print a field, of the behaviour as for expect-field",
     DumpField},
    {"echo", 1, 1, "\"TEXT\"", "print TEXT", Echo},
    {"dump-log", 0, 0, "", "print the log", DumpLog},
    {"screenshot", 1, 1, "FILE", "write the current frame as a PNG (only when rendering)",
     Screenshot},
    {"help", 0, 0, "", "print this list", Help},
};

std::string UsageOf(const Command& c) {
  return *c.usage ? std::string(c.name) + " " + c.usage : std::string(c.name);
}

bool Within(Context& c, const Words& w, std::string& error) {
  float s;
  if (!ParseDuration(w, s, error)) return false;
  // The line to repeat starts after `within` and the duration. The table demands at least two
  // arguments, so line[0] exists.
  Words line(w.begin() + 2, w.end());
  const Command* command = nullptr;
  for (const Command& k : kCommands)
    if (line[0] == k.name) command = &k;
  // Only a check that can be asked again and again: it runs once before every frame.
  if (!command || line[0].rfind("expect-", 0) != 0 || line[0] == "expect-error")
    return Fail(error,
                "within: waits for an expect- line (but expect-error), found " + Quoted(line[0]));
  // RunLine has checked the counts of `within` alone; the inner command's own limits are applied
  // here, before its handler indexes the words.
  const size_t n = line.size() - 1;
  if (n < command->minArgs || n > command->maxArgs)
    return Fail(error, "within: usage: " + UsageOf(*command));
  World& world = c.world();
  const double end = world.time().unscaledTime + s - 1e-6;
  // The handler is called from inside the running wait, so it must not set a wait itself: that
  // would replace the very function being executed. None of the expect- handlers does.
  const auto run = command->run;
  // `c` is captured by copy because the Context passed in is a local of RunLine and is gone by the
  // first frame. The lambda is mutable since handlers take a Context that is not const.
  c.wait.done = [c, run, line, &world, end]() mutable {
    std::string ignored;
    // The expectation is asked before the clock, so one that already holds ends the wait without
    // running a frame, even with a duration of 0.
    return run(c, line, ignored) || world.time().unscaledTime >= end;
  };
  const std::string limit = w[1];
  // `done` does not say why it ended, so the line is asked once more. Step runs no frame in
  // between, so an expectation met right at the deadline still passes; otherwise this call
  // supplies the message, giving for example "within 5 s: expected scene ...".
  c.wait.check = [c, run, line, limit](std::string& why) mutable {
    if (run(c, line, why)) return true;
    why = "within " + limit + " s: " + why;
    return false;
  };
  return true;
}

}  // namespace

bool SplitScenarioLine(const std::string& line, std::vector<std::string>& words,
                       std::string& error) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // A carriage return counts as a space, so files with Windows line ends give the same words.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // A comment starts just where a word could start: in a#b the sign belongs to the word, and
    // inside quotes it is plain text.
    if (c == '#') break;
    std::string w;
    // A quote opens a quoted word only at the start of a word; further in, it is an ordinary
    // character. The closing quote ends the word, so "a"b gives two words, a and b.
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        // After a backslash, n and t become a line feed and a tab, and any other character stands
        // for itself, which covers the quote and the backslash. A backslash that ends the line is
        // kept, and the line then fails as unterminated.
        if (d == '\\' && i < line.size()) {
          char e = line[i++];
          w += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
          w += d;
        }
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        w += line[i++];
    }
    // A pair of quotes with nothing between them still adds a word, so an empty text can be given
    // as an argument.
    words.push_back(std::move(w));
  }
  return true;
}

ScenarioRunner::ScenarioRunner(ScenarioHost& host, std::ostream& out) : host_(host), out_(out) {}

void ScenarioRunner::PrintUsage(std::ostream& out) {
  out << "Scenario commands, one a line (# starts a comment):\n";
  // The width has to be set again for each row, because a stream drops it after one output. Usage
  // longer than 34 characters is not cut; its meaning just starts further right.
  for (const Command& c : kCommands)
    out << "  " << std::left << std::setw(34) << UsageOf(c) << " " << c.meaning << "\n";
}

bool ReadScenarioFile(const std::string& path, std::string& text, std::string& error) {
  // 4 << 20 is 4194304 bytes, or 4 MiB.
  constexpr off_t kMaxScenarioBytes = 4 << 20;
  // Not blocking: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = path + ": cannot open the scenario file: " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // The opened descriptor is examined rather than the path, so the answer concerns the same file
  // that is read below. Each refusal just clears `ok`, which skips the reading and still reaches
  // the close.
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    error = path + ": cannot open the scenario file: " + std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    error = path + ": the scenario is a folder, not a file";
    ok = false;
  } else if (!S_ISREG(st.st_mode)) {
    error = path + ": the scenario is not a regular file (a pipe or a device?)";
    ok = false;
  } else if (st.st_size > kMaxScenarioBytes) {
    error =
        path + ": the scenario file is larger than " + std::to_string(kMaxScenarioBytes) + " bytes";
    ok = false;
  }
  text.clear();
  char buf[65536];
  // A read may return fewer bytes than asked for, so 0 is the sole sign of the end. A read
  // interrupted by a signal is repeated and not reported as an error.
  while (ok) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = path + ": cannot read the scenario file: " + std::strerror(errno);
      ok = false;
    } else if (got == 0) {
      break;
    } else {
      text.append(buf, static_cast<size_t>(got));
    }
  }
  ::close(fd);
  return ok;
}

int ScenarioRunner::RunFile(const std::string& path) {
  std::string text, error;
  if (!ReadScenarioFile(path, text, error)) {
    out_ << error << "\n";
    return 1;
  }
  return RunText(text, path);
}

int ScenarioRunner::RunText(const std::string& text, const std::string& name) {
  Begin(text, name);
  int code;
  // Step returns -1 whenever its budget of frames is used up, which a long scenario can do several
  // times; this loop just goes on until there is an exit code.
  while ((code = Step(kMaxFrames)) < 0) {
  }
  return code;
}

void ScenarioRunner::Begin(const std::string& text, const std::string& name) {
  lines_.clear();
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines_.push_back(std::move(line));
  name_ = name;
  next_ = 0;
  wait_ = {};
  // Negative means still running; Step goes on as long as it is.
  code_ = -1;
}

int ScenarioRunner::Step(int maxFrames) {
  int frames = 0;
  // Once the exit code is set, calling Step again runs nothing and returns the same code.
  while (code_ < 0) {
    // A pending wait comes before the next line. Take `frames 3` with a budget of 2: two frames
    // run and -1 is returned, then the next call runs the third frame and moves on. Lines that
    // wait for nothing use no budget, so many of them can pass in one call.
    if (wait_.done) {
      // The budget first: asking `done` counts a frame of the wait.
      if (frames >= maxFrames) return -1;
      if (!wait_.done()) {
        Context context{host_, out_, expectedErrors_, wait_, steering_, steerX_, steerZ_};
        std::string error;
        if (!Frame(context, error)) return Failed(error);
        ++frames;
        continue;
      }
      std::string error;
      // A wait without a check, as `frames` and `seconds` set it, passes by ending.
      const bool ok = !wait_.check || wait_.check(error);
      // Cleared whatever the verdict, so the next turn of the loop takes a new line instead of
      // asking the finished wait again.
      wait_ = {};
      if (!ok) return Failed(error);
      continue;
    }
    // Reached after the last line and after any wait it set. Passing all lines is not enough for
    // code 0: the log's errors must also agree with the declared ones.
    if (next_ >= lines_.size()) {
      code_ = CheckErrors(name_) ? 0 : 1;
      if (code_ == 0) out_ << name_ << ": all " << lines_.size() << " lines passed\n";
      break;
    }
    // The index moves on before the line runs, so during the line and its whole wait `next_`
    // equals its number counted from 1, which Failed relies on.
    const std::string& line = lines_[next_++];
    std::vector<std::string> words;
    std::string error;
    bool ok = SplitScenarioLine(line, words, error);
    // Blank and comment lines do nothing, but they are included in the number of lines reported at
    // the end.
    if (ok && words.empty()) continue;
    if (ok) ok = RunLine(words, error);
    if (!ok) return Failed(error);
  }
  return code_;
}

int ScenarioRunner::Failed(const std::string& error) {
  // For the first line `next_` is 1, so the message reads "script:1: ..." and lines_[0] is quoted
  // below it.
  out_ << name_ << ":" << next_ << ": " << error << "\n    " << lines_[next_ - 1] << "\n";
  if (showUsage_) PrintUsage(out_);
  wait_ = {};
  // Storing the code ends the run: the remaining lines are not run, and the final check of the log
  // is skipped.
  return code_ = 1;
}

bool ScenarioRunner::CheckErrors(const std::string& name) {
  // Runs parallel to the declared texts: seen[i] tells whether some error line contained
  // expectedErrors_[i].
  std::vector<bool> seen(expectedErrors_.size(), false);
  std::vector<std::string> unexpected;
  for (const LogLine& l : Debug::Lines()) {
    if (l.level != LogLevel::Error) continue;
    bool expected = false;
    // The search does not stop at the first match, so one error line can satisfy several
    // declarations, and one declaration covers any number of error lines.
    for (size_t i = 0; i < expectedErrors_.size(); ++i)
      if (l.text.find(expectedErrors_[i]) != std::string::npos) expected = seen[i] = true;
    if (!expected) unexpected.push_back(l.text);
  }
  for (const std::string& text : unexpected)
    out_ << name << ": the log holds an error no expect-error declared:\n    " << text << "\n";
  bool ok = unexpected.empty();
  for (size_t i = 0; i < expectedErrors_.size(); ++i) {
    if (seen[i]) continue;
    out_ << name << ": expect-error " << Quoted(expectedErrors_[i])
         << ": no error line contains it\n";
    ok = false;
  }
  return ok;
}

bool ScenarioRunner::RunLine(const std::vector<std::string>& w, std::string& error) {
  // Needs at least one word, or the subtraction would wrap around; Step skips lines without words
  // before calling.
  const size_t n = w.size() - 1;  // number of arguments
  for (const Command& c : kCommands) {
    if (w[0] != c.name) continue;
    if (n < c.minArgs || n > c.maxArgs) return Fail(error, "usage: " + UsageOf(c));
    Context context{host_, out_, expectedErrors_, wait_, steering_, steerX_, steerZ_};
    // A true result may leave a wait behind in `wait_`, which Step picks up on its next turn.
    return c.run(context, w, error);
  }
  // Set for an unknown name alone; a wrong number of arguments gets just that command's usage
  // line.
  showUsage_ = true;
  return Fail(error, "unknown command " + Quoted(w[0]));
}

}  // namespace platform
