// A scene read ahead on a thread (while the window opens) and built later: what is built, and
// every error with the file it is in, must be the same as from a plain load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneProbes.h"
#include "platform/core/Log.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

using namespace platform;
using scene_test::Events;
using scene_test::Probe;
using scene_test::TempAssets;
using testing_support::TestWorld;

namespace {

// A template with references inside it, so that reading the scene loads a resource too.
const char* const kDeer = R"({ "objects": [
  { "name": "Deer", "tag": "Enemy",
    "components": [{"type": "Probe", "label": "deer", "other": "Deer/Head", "peer": "Deer/Head#Probe"}],
    "children": [{ "name": "Head",
                   "components": [{"type": "Probe", "label": "head", "other": "Deer"}] }] }
] })";

const char* const kHunt = R"(// forward and backward references, a template instance
{ "objects": [
  { "name": "Manager", "tag": "GameController",
    "components": [ { "type": "Probe", "label": "manager", "count": 3,
                      "peer": "Field/Deer1#Probe", "other": "Field/Hunter" } ] },
  { "name": "Field", "children": [
    { "template": "Animals/Deer", "name": "Deer1", "position": [3, 0, 4] },
    { "name": "Hunter", "components": [ { "type": "Probe", "label": "hunter", "peer": "Manager",
                                          "speed": 4 } ] } ] }
] })";

// What a world holds after the load and one frame: what the probes did, then each object
// with its tag and its probe's fields.
std::string Describe(World& world) {
  std::string out;
  for (const std::string& e : Events())
    out += e + "\n";
  for (GameObject* go : world.AllObjects()) {
    out += go->name + " [" + go->tag + "]";
    if (Probe* p = go->GetComponent<Probe>())
      out += " " + p->label + " count=" + std::to_string(p->count) +
             " speed=" + std::to_string(p->speed) + " peer=" + (p->peer ? p->peer->label : "-") +
             " other=" + (p->other ? p->other->name : "-");
    out += "\n";
  }
  return out;
}

struct Result {
  bool loaded = false;
  std::string world;
  std::vector<std::string> errors;  // the error lines logged, in order
};

// Loads `scene` into a fresh world, read ahead first or not, from a cold resource cache.
Result Load(const std::string& scene, bool readAhead, const std::string& readAheadOf = "") {
  Resources::UnloadAll();
  Events().clear();
  TestWorld w;
  InstallSceneProvider(w.world());
  if (readAhead) w->sceneProvider()->ReadAhead(readAheadOf.empty() ? scene : readAheadOf);
  Result r;
  r.loaded = w->LoadSceneNow(scene);
  if (r.loaded) w.step();
  r.world = Describe(w.world());
  for (const LogLine& l : Debug::Lines())
    if (l.level == LogLevel::Error) r.errors.push_back(l.text);
  return r;
}

TEST(SceneReadAheadTest, BuildsWhatAPlainLoadBuilds) {
  TempAssets assets;
  assets.Write("resources/Animals/Deer.json", kDeer);
  assets.Write("scenes/Hunt.json", kHunt);
  const Result plain = Load("Hunt", false);
  ASSERT_TRUE(plain.loaded) << testing::PrintToString(plain.errors);
  // The references resolved both ways, the template's among them.
  ASSERT_NE(plain.world.find("manager.Awake peer=deer"), std::string::npos) << plain.world;
  ASSERT_NE(plain.world.find("Deer1 [Enemy] deer"), std::string::npos) << plain.world;
  ASSERT_NE(plain.world.find("other=Hunter"), std::string::npos) << plain.world;

  const Result ahead = Load("Hunt", true);
  EXPECT_TRUE(ahead.loaded) << testing::PrintToString(ahead.errors);
  EXPECT_EQ(ahead.world, plain.world);
  EXPECT_TRUE(ahead.errors.empty()) << testing::PrintToString(ahead.errors);
}

// A bad file read on the thread fails when it is built, with the same lines, each naming
// the file the fault is in, and leaves nothing behind.
TEST(SceneReadAheadTest, ABadSceneFailsWithTheSameErrorsNamingItsFile) {
  struct Case {
    const char* name;
    const char* scene;
    const char* deer;      // resources/Animals/Deer.json
    const char* fragment;  // in one of the error lines
  };
  const Case cases[] = {
      {"a wrong value", R"({ "objects": [ { "name": 3 } ] })", kDeer,
       "assets/scenes/Bad.json: object \"GameObject\": \"name\": expected a string"},
      {"broken JSON", "{ \"objects\": [ { \"name\": \"A\" }\n", kDeer, "assets/scenes/Bad.json"},
      {"an unknown component",
       R"({ "objects": [ { "name": "A", "components": [ { "type": "Nothing" } ] } ] })", kDeer,
       "unknown component type \"Nothing\""},
      {"a bad template", R"({ "objects": [ { "template": "Animals/Deer" } ] })",
       R"({ "objects": [ { "name": "Deer", "positon": [0, 0, 0] } ] })",
       "assets/resources/Animals/Deer.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempAssets assets;
    assets.Write("resources/Animals/Deer.json", c.deer);
    assets.Write("scenes/Bad.json", c.scene);
    const Result plain = Load("Bad", false);
    EXPECT_FALSE(plain.loaded);
    std::string all;
    for (const std::string& line : plain.errors)
      all += line + "\n";
    EXPECT_NE(all.find(c.fragment), std::string::npos) << all;
    EXPECT_NE(all.find("assets/scenes/Bad.json: not loaded ("), std::string::npos) << all;

    const Result ahead = Load("Bad", true);
    EXPECT_FALSE(ahead.loaded);
    EXPECT_EQ(ahead.errors, plain.errors);
    EXPECT_EQ(ahead.world, "");  // nothing built, nothing woke
  }
}

// A read ahead of one scene is not taken for another, and one of a scene that is not there
// changes nothing.
TEST(SceneReadAheadTest, OnlyTheSceneReadAheadIsTakenFromIt) {
  TempAssets assets;
  assets.Write("resources/Animals/Deer.json", kDeer);
  assets.Write("scenes/Hunt.json", kHunt);
  assets.Write("scenes/Other.json",
               R"({ "objects": [ { "name": "O", "components": [ { "type": "Probe" } ] } ] })");
  const Result other = Load("Other", true, "Hunt");
  EXPECT_TRUE(other.loaded) << testing::PrintToString(other.errors);
  EXPECT_EQ(other.world, Load("Other", false).world);
  EXPECT_EQ(other.world.find("Deer"), std::string::npos) << other.world;

  const Result missing = Load("Hunt", true, "Missing");
  EXPECT_TRUE(missing.loaded) << testing::PrintToString(missing.errors);
  EXPECT_EQ(missing.world, Load("Hunt", false).world);
}

}  // namespace
