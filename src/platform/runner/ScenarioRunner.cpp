// The scenario runner's commands.
#include "platform/runner/ScenarioRunner.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"

namespace platform {
namespace {

constexpr int kLoadFrameLimit = 60 * 60;  // a scene that is not active after a minute failed

bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool FloatsMatch(float a, float b) {
  if (a == b) return true;
  return std::fabs(a - b) <= 1e-5f * std::max(std::fabs(a), std::fabs(b));
}

// The first live behaviour of a registered type (or of a class derived from it).
Behaviour* FirstOfType(World& world, const ClassInfo* info, bool activeOnly) {
  for (GameObject* go : world.AllObjects()) {
    if (activeOnly && !go->activeInHierarchy()) continue;
    for (const auto& c : go->components())
      if (c->IsAlive() && c->classInfo() && c->classInfo()->IsA(info))
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) return b;
  }
  return nullptr;
}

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
    case ArgType::None:
      return false;
    case ArgType::Bool:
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

std::string Quote(const std::string& s) {
  return "\"" + s + "\"";
}

}  // namespace

bool SplitScenarioLine(const std::string& line, std::vector<std::string>& words,
                       std::string& error) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string w;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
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
    words.push_back(std::move(w));
  }
  return true;
}

ScenarioRunner::ScenarioRunner(ScenarioHost& host, std::ostream& out) : host_(host), out_(out) {}

int ScenarioRunner::RunFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    out_ << path << ": cannot open the scenario file\n";
    return 1;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return RunText(ss.str(), path);
}

int ScenarioRunner::RunText(const std::string& text, const std::string& name) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::vector<std::string> words;
    std::string error;
    bool ok = SplitScenarioLine(line, words, error);
    if (ok && words.empty()) continue;
    if (ok) ok = RunLine(words, error);
    if (!ok) {
      out_ << name << ":" << number << ": " << error << "\n    " << line << "\n";
      return 1;
    }
  }
  out_ << name << ": all " << number << " lines passed\n";
  return 0;
}

bool ScenarioRunner::Fail(std::string& error, const std::string& message) {
  error = message;
  return false;
}

bool ScenarioRunner::RunLine(const std::vector<std::string>& w, std::string& error) {
  const std::string& cmd = w[0];
  const size_t n = w.size() - 1;  // number of arguments
  auto want = [&](size_t count, const char* usage) {
    if (n == count) return true;
    error = "usage: " + std::string(usage);
    return false;
  };
  World& world = host_.world();

  if (cmd == "seed") {
    if (!want(1, "seed N")) return false;
    int seed;
    if (!ParseInt(w[1], seed)) return Fail(error, "seed: not an integer: " + w[1]);
    Random::InitState(static_cast<std::uint32_t>(seed));
    return true;
  }
  if (cmd == "set-int") {
    if (!want(2, "set-int KEY V")) return false;
    int v;
    if (!ParseInt(w[2], v)) return Fail(error, "set-int: not a 32-bit integer: " + w[2]);
    PlayerPrefs::SetInt(w[1], v);
    return true;
  }
  if (cmd == "set-float") {
    if (!want(2, "set-float KEY V")) return false;
    float v;
    if (!ParseFloat(w[2], v)) return Fail(error, "set-float: not a number: " + w[2]);
    PlayerPrefs::SetFloat(w[1], v);
    return true;
  }
  if (cmd == "set-string") {
    if (!want(2, "set-string KEY \"V\"")) return false;
    PlayerPrefs::SetString(w[1], w[2]);
    return true;
  }
  if (cmd == "save") {
    if (!want(0, "save")) return false;
    PlayerPrefs::Save();
    return true;
  }
  if (cmd == "load") {
    if (!want(1, "load SCENE")) return false;
    auto op = world.LoadSceneAsync(w[1]);
    for (int i = 0; i < kLoadFrameLimit && !op->isDone; ++i)
      host_.Frame();
    if (!op->isDone || op->failed || world.activeScene() != w[1])
      return Fail(error, "load: scene " + Quote(w[1]) + " did not become active (see the log)");
    return true;
  }
  if (cmd == "frames") {
    if (!want(1, "frames N")) return false;
    int frames;
    if (!ParseInt(w[1], frames) || frames < 0) return Fail(error, "frames: not a count: " + w[1]);
    for (int i = 0; i < frames; ++i)
      host_.Frame();
    return true;
  }
  if (cmd == "seconds") {
    if (!want(1, "seconds S")) return false;
    float s;
    if (!ParseFloat(w[1], s) || s < 0) return Fail(error, "seconds: not a duration: " + w[1]);
    const double end = world.time().unscaledTime + s - 1e-6;
    while (world.time().unscaledTime < end)
      host_.Frame();
    return true;
  }
  if (cmd == "click") {
    if (!want(1, "click PATH")) return false;
    std::string why;
    if (!host_.Click(w[1], why)) return Fail(error, "click " + w[1] + ": " + why);
    return true;
  }
  if (cmd == "call") {
    if (n < 1 || n > 3) return Fail(error, "usage: call [PATH] TYPE.METHOD [ARG]");
    // With three words, or two whose first is not TYPE.METHOD, the first is a path.
    std::string type, method;
    size_t at = 1;
    bool withPath = n == 3 || (n == 2 && !SplitTypeMember(w[1], type, method));
    if (withPath) at = 2;
    if (!SplitTypeMember(w[at], type, method))
      return Fail(error, "call: expected TYPE.METHOD, found " + w[at]);
    const ClassInfo* info = Registry::Get().Find(type);
    if (!info) return Fail(error, "call: no registered type " + type);
    const MethodInfo* m = info->FindMethod(method);
    if (!m) return Fail(error, "call: " + type + " has no method " + method);
    Behaviour* target = nullptr;
    if (withPath) {
      GameObject* go = world.FindByPath(w[1]);
      if (!go) return Fail(error, "call: no object at " + w[1]);
      target = dynamic_cast<Behaviour*>(go->GetComponentByTypeName(type));
      if (!target) return Fail(error, "call: no " + type + " on " + w[1]);
    } else {
      target = FirstOfType(world, info, false);
      if (!target) return Fail(error, "call: no live " + type);
    }
    Value arg;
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
  if (cmd == "key-down" || cmd == "key-up") {
    if (!want(1, "key-down KEY")) return false;
    if (!host_.Key(w[1], cmd == "key-down")) return Fail(error, cmd + ": unknown key " + w[1]);
    return true;
  }
  if (cmd == "joystick" || cmd == "touchpad") {
    if (!want(2, "joystick X Y")) return false;
    float x, y;
    if (!ParseFloat(w[1], x) || !ParseFloat(w[2], y))
      return Fail(error, cmd + ": X and Y must be numbers");
    std::string why;
    if (!host_.TouchControl(cmd == "joystick" ? "Joystick" : "Touchpad", x, y, why))
      return Fail(error, cmd + ": " + why);
    return true;
  }
  if (cmd == "expect-scene") {
    if (!want(1, "expect-scene NAME")) return false;
    if (world.activeScene() != w[1])
      return Fail(error, "expected scene " + Quote(w[1]) + ", found " + Quote(world.activeScene()));
    return true;
  }
  if (cmd == "expect-log" || cmd == "expect-no-log") {
    if (!want(1, "expect-log \"TEXT\"")) return false;
    bool found = Debug::Contains(w[1]);
    if (cmd == "expect-log" && !found) return Fail(error, "no log line contains " + Quote(w[1]));
    if (cmd == "expect-no-log" && found) return Fail(error, "a log line contains " + Quote(w[1]));
    return true;
  }
  if (cmd == "expect-int") {
    if (!want(2, "expect-int KEY V")) return false;
    int v;
    if (!ParseInt(w[2], v)) return Fail(error, "expect-int: not an integer: " + w[2]);
    int got = PlayerPrefs::GetInt(w[1]);
    if (got != v)
      return Fail(error, "expected " + w[1] + " = " + w[2] + ", found " + std::to_string(got));
    return true;
  }
  if (cmd == "expect-float") {
    if (!want(2, "expect-float KEY V")) return false;
    float v;
    if (!ParseFloat(w[2], v)) return Fail(error, "expect-float: not a number: " + w[2]);
    float got = PlayerPrefs::GetFloat(w[1]);
    if (!FloatsMatch(got, v))
      return Fail(error, "expected " + w[1] + " = " + w[2] + ", found " + FormatFloat(got));
    return true;
  }
  if (cmd == "expect-string") {
    if (!want(2, "expect-string KEY \"V\"")) return false;
    std::string got = PlayerPrefs::GetString(w[1]);
    if (got != w[2])
      return Fail(error, "expected " + w[1] + " = " + Quote(w[2]) + ", found " + Quote(got));
    return true;
  }
  if (cmd == "expect-absent") {
    if (!want(1, "expect-absent KEY")) return false;
    if (PlayerPrefs::HasKey(w[1]))
      return Fail(error, "expected no key " + w[1] + ", but it is stored");
    return true;
  }
  if (cmd == "expect-field") {
    if (!want(2, "expect-field TYPE.FIELD V")) return false;
    std::string type, field;
    if (!SplitTypeMember(w[1], type, field))
      return Fail(error, "expect-field: expected TYPE.FIELD, found " + w[1]);
    const ClassInfo* info = Registry::Get().Find(type);
    if (!info) return Fail(error, "expect-field: no registered type " + type);
    const FieldInfo* f = info->FindField(field);
    if (!f) return Fail(error, "expect-field: " + type + " has no field " + field);
    Behaviour* b = FirstOfType(world, info, false);
    if (!b) return Fail(error, "expect-field: no live " + type);
    std::string got = f->format(*b);
    float a, e;
    bool match = got == w[2] || (ParseFloat(got, a) && ParseFloat(w[2], e) && FloatsMatch(a, e));
    if (!match) return Fail(error, "expected " + w[1] + " = " + w[2] + ", found " + got);
    return true;
  }
  if (cmd == "expect-active") {
    if (!want(2, "expect-active PATH true|false")) return false;
    if (w[2] != "true" && w[2] != "false")
      return Fail(error, "expect-active: expected true or false, found " + w[2]);
    GameObject* go = world.FindByPath(w[1]);
    if (!go) return Fail(error, "expect-active: no object at " + w[1]);
    bool active = go->activeInHierarchy();
    if (active != (w[2] == "true"))
      return Fail(error, w[1] + " is " + (active ? "active" : "inactive") + " in the hierarchy");
    return true;
  }
  if (cmd == "expect-text") {
    if (!want(2, "expect-text PATH \"TEXT\"")) return false;
    std::string got;
    if (!host_.LabelText(w[1], got)) return Fail(error, "expect-text: no text label at " + w[1]);
    if (got != w[2]) return Fail(error, "expected text " + Quote(w[2]) + ", found " + Quote(got));
    return true;
  }
  if (cmd == "expect-played" || cmd == "expect-not-played") {
    if (!want(1, "expect-played \"CLIP\"")) return false;
    bool played = host_.WasPlayed(w[1]);
    if (cmd == "expect-played" && !played)
      return Fail(error, "clip " + Quote(w[1]) + " was never played");
    if (cmd == "expect-not-played" && played)
      return Fail(error, "clip " + Quote(w[1]) + " was played");
    return true;
  }
  if (cmd == "dump-prefs") {
    for (const PrefEntry& e : PlayerPrefs::Current().Entries())
      out_ << KindName(e.kind()) << " " << e.key << " = " << FormatPrefValue(e.value) << "\n";
    return true;
  }
  if (cmd == "dump-log") {
    for (const LogLine& l : Debug::Lines())
      out_ << l.text << "\n";
    return true;
  }
  if (cmd == "screenshot") {
    if (!want(1, "screenshot FILE")) return false;
    std::string why;
    if (!host_.Screenshot(w[1], why)) return Fail(error, "screenshot: " + why);
    return true;
  }
  return Fail(error, "unknown command " + Quote(cmd));
}

}  // namespace platform
