// Bad scene content: each common mistake is one located error line, and a scene with any
// error leaves nothing behind.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "SceneProbes.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

using namespace platform;
using scene_test::TempAssets;
using testing_support::TestWorld;

namespace {

// The error lines of a failed load, without the closing "not loaded" line.
std::vector<std::string> ErrorLines() {
  std::vector<std::string> out;
  // Matching on ": not loaded (" drops the closing summary, and lower levels are skipped, so the
  // size of the result can be compared directly with the number of mistakes expected. The log is
  // reached through a static call, which is why no world is passed in.
  for (const LogLine& l : Debug::Lines())
    if (l.level == LogLevel::Error && l.text.find(": not loaded (") == std::string::npos)
      out.push_back(l.text);
  return out;
}

// One row of the table below. Rows are written as aggregates, so the order of the fields matters,
// and a row that leaves out the last one gets a single expected error line.
struct BadContent {
  // Also becomes the suffix of the generated test's name, so it must be unique in the table and
  // made of characters GoogleTest accepts there.
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // other files under assets/
  std::string scene;                                       // assets/scenes/Bad.json
  std::vector<std::string> fragments;                      // all in one error line
  size_t lines = 1;  // error lines in all (a bad template reports in its own file too)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// BadContent. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const BadContent& c, std::ostream* os) {
  *os << c.name;
}

// A scene whose object "A" carries one Probe with the given fields; "B" has a Panel only.
std::string ProbeScene(const std::string& fields) {
  return R"({"objects": [
  {"name": "A", "components": [{"type": "Probe", )" +
         fields + R"(}], "children": [{"name": "Eye"}, {"name": "Eye"}, {"name": "Nose"}]},
  {"name": "B", "components": [{"type": "Panel"}]}
]})";
}

const BadContent kCases[] = {
    {"SyntaxError",
     {},
     "{ \"objects\": [\n  { \"name\": \"A\" }\n  { \"name\": \"B\" }\n] }\n",
     {"assets/scenes/Bad.json: line 3, column 3: not valid JSON"}},
    {"TopIsNotAnObject",
     {},
     "[1, 2]",
     {"assets/scenes/Bad.json: expected an object with an \"objects\" list at the top, found a "
      "list of 2"}},
    {"UnknownComponentType",
     {},
     R"({"objects": [{"name": "A", "components": [{"type": "Prob"}]}]})",
     {"assets/scenes/Bad.json: object \"A\", component Prob: unknown component type \"Prob\" (did "
      "you mean \"Probe\"?)"}},
    {"AbstractComponentType",
     {},
     R"({"objects": [{"name": "A", "components": [{"type": "AbstractProbe"}]}]})",
     {"object \"A\", component AbstractProbe: AbstractProbe cannot be created from content"}},
    {"RuleBroken",
     {},
     R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "SizedProbe", "size": -2}]}]}]})",
     {"assets/scenes/Bad.json: object \"A/B\", component SizedProbe, field \"size\": must be above "
      "0, "
      "found -2"}},
    // A value left at a default that breaks the rule is a mistake too.
    {"RuleBrokenByDefault",
     {},
     R"({"objects": [{"name": "A", "components": [{"type": "SizedProbe"}]}]})",
     {"object \"A\", component SizedProbe, field \"size\": must be above 0, found 0"}},
    {"UnknownField",
     {},
     ProbeScene(R"("speeed": 2)"),
     {"object \"A\", component Probe: unknown field \"speeed\" (did you mean \"speed\"?)"}},
    {"UnknownObjectKey",
     {},
     R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})",
     {"object \"A\": unknown key \"positon\" (did you mean \"position\"?)"}},
    {"DuplicateKey",
     {},
     R"({"objects": [{"name": "A", "tag": "Enemy", "tag": "Player"}]})",
     {"assets/scenes/Bad.json: the key \"tag\" appears twice in one object"}},
    {"WrongValueType",
     {},
     R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "speed": "fast"}]}]}]})",
     {"assets/scenes/Bad.json: object \"A/B\", component Probe, field \"speed\": expected a float, "
      "found a string (\"fast\")"}},
    {"FractionForAnInt",
     {},
     ProbeScene(R"("count": 2.5)"),
     {"field \"count\": expected an int, found a float (2.5)"}},
    {"ShortVector",
     {},
     ProbeScene(R"("offset": [1, 2])"),
     {"field \"offset\": expected a list of 3 numbers, found a list of 2"}},
    {"BadListElement",
     {},
     ProbeScene(R"("numbers": [1, "two"])"),
     {"field \"numbers[1]\": expected an int, found a string (\"two\")"}},
    // Numbers out of range: a located error like any other, never an abort.
    {"NumberTooLargeForAnyType",
     {},
     ProbeScene(R"("speed": 1e400)"),
     {"assets/scenes/Bad.json: line 2, column 59: the number 1e400 is out of range"}},
    {"FloatOutOfRange",
     {},
     ProbeScene(R"("speed": 1e39)"),
     {"field \"speed\": expected a float in range, found a float (1e+39)"}},
    {"FloatOutOfRangeInAVector",
     {},
     ProbeScene(R"("offset": [0, -1e39, 0])"),
     {"field \"offset[1]\": expected a float in range, found a float (-1e+39)"}},
    {"FloatOutOfRangeInAColour",
     {},
     ProbeScene(R"("tint": [1, 1, 1, 1e39])"),
     {"field \"tint[3]\": expected a float in range, found a float (1e+39)"}},
    {"FloatOutOfRangeInAPosition",
     {},
     R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})",
     {"object \"A\", \"position\"[1]: expected a float in range, found a float (1e+39)"}},
    {"FloatOutOfRangeInACall",
     {},
     ProbeScene(R"("onClick": [{"target": "A", "method": "Probe.Scale", "arg": 1e39}])"),
     {"field \"onClick[0]\": \"arg\": expected a float in range, found a float (1e+39)"}},
    // Settings outside what the field allows.
    {"NegativeMass",
     {},
     ProbeScene(R"("mass": -2)"),
     {"object \"A\", component Probe, field \"mass\": must be 0 or more, found -2"}},
    {"EnumValueWithoutAName",
     {},
     ProbeScene(R"("mood": 2)"),
     {"field \"mood\": must be one of 0 (Calm), 1 (Angry), found 2"}},
    {"EnumValueBelowTheFirstName",
     {},
     ProbeScene(R"("side": 0)"),
     {"field \"side\": must be one of 1 (Left), 2 (Right), found 0"}},
    {"ValueOutsideARange",
     {},
     ProbeScene(R"("share": 1.5)"),
     {"field \"share\": must be from 0 to 1, found 1.5"}},
    {"BadTransformValue",
     {},
     R"({"objects": [{"name": "A", "position": "0,0,0"}]})",
     {"object \"A\", \"position\": expected a list of 3 numbers, found a string (\"0,0,0\")"}},
    {"DanglingReference",
     {},
     ProbeScene(R"("other": "A/Ear")"),
     {"object \"A\", component Probe, field \"other\": no object at \"A/Ear\" in this scene"}},
    {"ReferenceToAMissingComponent",
     {},
     ProbeScene(R"("peer": "B")"),
     {"field \"peer\": object \"B\" has no Probe"}},
    {"ReferenceToAComponentOfAnotherType",
     {},
     ProbeScene(R"("peer": "B#Panel")"),
     {"field \"peer\": expected a Probe, found a Panel (\"B#Panel\")"}},
    {"DuplicateNamesOnAReferencedPath",
     {},
     ProbeScene(R"("targets": ["A/Nose", "A/Eye"])"),
     {"field \"targets[1]\": the path \"A/Eye\" matches 2 objects"}},
    {"MissingResource",
     {},
     ProbeScene(R"("text": "Notes/Nope")"),
     {"field \"text\": no FakeText resource \"Notes/Nope\" (looked for "
      "assets/resources/Notes/Nope.txt)"}},
    {"UnreadableResource",
     {{"resources/Notes/Bad.txt", "bad text"}},
     ProbeScene(R"("text": "Notes/Bad")"),
     {"field \"text\": the FakeText resource \"Notes/Bad\" could not be loaded from "
      "assets/resources/Notes/Bad.txt"}},
    {"UnknownMethodInCall",
     {},
     ProbeScene(R"("onClick": [{"target": "A", "method": "Probe.Jump"}])"),
     {"field \"onClick[0]\": Probe has no method \"Jump\""}},
    {"UnknownTypeInCall",
     {},
     ProbeScene(R"("onClick": [{"target": "A", "method": "Prob.Hit"}])"),
     {"field \"onClick[0]\": unknown type \"Prob\" in \"Prob.Hit\""}},
    {"WrongArgumentInCall",
     {},
     ProbeScene(R"("onClick": [{"target": "A", "method": "Probe.Add", "arg": "three"}])"),
     {"field \"onClick[0]\": Probe.Add takes an int, found a string (\"three\")"}},
    {"CallTargetLacksTheType",
     {},
     ProbeScene(R"("onClick": [{"target": "B", "method": "Probe.Hit"}])"),
     {"field \"onClick[0]\": object \"B\" has no Probe"}},
    {"MissingTemplate",
     {},
     R"({"objects": [{"template": "Animals/Nope", "name": "N"}]})",
     {"assets/scenes/Bad.json: object \"N\": no Template resource \"Animals/Nope\" (looked for "
      "assets/resources/Animals/Nope.json)"}},
    {"TemplateWithTwoRoots",
     {{"resources/Animals/Twin.json", R"({"objects": [{"name": "One"}, {"name": "Two"}]})"}},
     R"({"objects": [{"template": "Animals/Twin"}]})",
     {"assets/resources/Animals/Twin.json: a template has exactly one root object, found 2"},
     2},
    {"TemplateCycle",
     {{"resources/T/A.json", R"({"objects": [{"name": "A", "children": [{"template": "T/B"}]}]})"},
      {"resources/T/B.json", R"({"objects": [{"name": "B", "children": [{"template": "T/A"}]}]})"}},
     R"({"objects": [{"template": "T/A"}]})",
     {"assets/resources/T/B.json: object \"B/A\": template \"T/A\" includes itself (T/A -> T/B -> "
      "T/A)"},
     3},
    {"InstanceWithChildren",
     {{"resources/Animals/Deer.json", R"({"objects": [{"name": "Deer"}]})"}},
     R"({"objects": [{"template": "Animals/Deer", "children": []}]})",
     {"object \"Deer\": a template instance takes no \"children\""}},
    {"BadValueInsideATemplate",
     {{"resources/Animals/Deer.json",
       R"({"objects": [{"name": "Deer", "children": [{"name": "Head", "components": [{"type": "Probe", "other": "Deer/Tail"}]}]}]})"}},
     R"({"objects": [{"template": "Animals/Deer", "name": "Deer1"}]})",
     {"assets/resources/Animals/Deer.json: object \"Deer/Head\", component Probe, field \"other\": "
      "no object at \"Deer/Tail\" in this template"}},
};

// Each row gets a new asset root and a new world, so files and objects from one case cannot affect
// the next.
class BadSceneTest : public ::testing::TestWithParam<BadContent> {
 protected:
  TempAssets assets;
  TestWorld w;
};

TEST_P(BadSceneTest, IsOneLocatedErrorAndNothingIsLoaded) {
  const BadContent& c = GetParam();
  // The extra files must be on disk before the load, since the templates and resources the scene
  // names are looked up while it is being read.
  for (const auto& [file, text] : c.files)
    assets.Write(file, text);
  assets.Write("scenes/Bad.json", c.scene);
  // An object that exists before the load shows that a failed one neither adds to the world nor
  // clears it.
  w->CreateGameObject("Before");

  EXPECT_FALSE(SceneLoader::LoadFile(w.world(), SceneLoader::SceneFile("Bad")));

  std::vector<std::string> lines = ErrorLines();
  // The exact count matters as much as the text: a single mistake that set off follow-on errors
  // would fail here even if the right line were among them.
  EXPECT_EQ(lines.size(), c.lines) << w.log();
  bool found = false;
  for (const std::string& line : lines) {
    // Starts over for each line, because the fragments have to meet in one line; finding them
    // spread over several does not count.
    bool all = true;
    for (const std::string& f : c.fragments)
      all = all && line.find(f) != std::string::npos;
    found = found || all;
  }
  EXPECT_TRUE(found) << "no line has every fragment; the log:\n" << w.log();
  // ErrorLines filters this closing line out, so it is checked against the log directly.
  EXPECT_TRUE(w.logged("assets/scenes/Bad.json: not loaded (")) << w.log();
  // No half scene: only what was there before.
  ASSERT_EQ(w->AllObjects().size(), 1u);
  EXPECT_EQ(w->AllObjects()[0]->name, "Before");
  // The rejected scene must not have left any probe event behind either, even where most of its
  // content was valid.
  EXPECT_TRUE(scene_test::Events().empty());
}

INSTANTIATE_TEST_SUITE_P(CommonMistakes, BadSceneTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadContent>& i) {
                           // Names the tests after their rows, as in
                           // CommonMistakes/BadSceneTest.IsOneLocatedErrorAndNothingIsLoaded/ShortVector,
                           // instead of by index, so adding a row does not rename the others.
                           return i.param.name;
                         });

TEST(BadScene, EveryErrorOfTheFileIsReported) {
  TempAssets assets;
  TestWorld w;
  // The text opens with a // line, so this also relies on the loader accepting comments in scene
  // files; otherwise a syntax error would take the place of the three expected ones.
  assets.Write("scenes/Bad.json", R"(// three mistakes in three objects
{ "objects": [
  {"name": "A", "components": [{"type": "Probe", "speed": "fast", "other": "Nowhere"}]},
  {"name": "B", "components": [{"type": "Nothing"}]}
] })");
  EXPECT_FALSE(SceneLoader::LoadFile(w.world(), SceneLoader::SceneFile("Bad")));
  std::vector<std::string> lines = ErrorLines();
  // Two errors come from the fields of A's Probe and one from B's component type. A bad value
  // therefore does not hide a bad reference on the same component, and neither stops the reading
  // of the next object.
  ASSERT_EQ(lines.size(), 3u) << w.log();
  EXPECT_TRUE(w.logged("component Nothing: unknown component type"));
  EXPECT_TRUE(w.logged("field \"speed\": expected a float"));
  EXPECT_TRUE(w.logged("field \"other\": no object at \"Nowhere\""));
  // The number in the closing line counts the mistakes only, not the closing line itself.
  EXPECT_TRUE(w.logged("assets/scenes/Bad.json: not loaded (3 errors)"));
  EXPECT_TRUE(w->AllObjects().empty());
}

TEST(BadScene, AFailedAsyncLoadReportsFailureAndLeavesOnlyTheSurvivors) {
  TempAssets assets;
  TestWorld w;
  // Loading by scene name through the world needs the provider, so it is installed before
  // LoadSceneNow; the tests above call SceneLoader directly and do without it.
  InstallSceneProvider(w.world());
  assets.Write("scenes/Good.json", R"({"objects": [{"name": "Old"}, {"name": "Keeper"}]})");
  assets.Write("scenes/Broken.json", R"({"objects": [{"name": "New", "scale": [1, 1]}]})");
  // An assertion rather than an expectation, because the next line looks up an object that exists
  // only if this load worked.
  ASSERT_TRUE(w->LoadSceneNow("Good"));
  // Marks Keeper to outlive the scene change; Old is left unmarked so that the two can be told
  // apart at the end.
  DontDestroyOnLoad(w->FindByPath("Keeper"));

  auto op = w->LoadSceneAsync("Broken");
  // Starting the load does not finish it: the operation stays pending until the world is stepped.
  EXPECT_FALSE(op->isDone);
  w.step();
  // A failed load still counts as done, so code waiting on isDone does not hang; failed is what
  // tells the two outcomes apart.
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(op->failed);
  EXPECT_TRUE(w.logged(
      "assets/scenes/Broken.json: object \"New\", \"scale\": expected a list of 3 numbers"));
  // Old is gone even though its replacement never arrived, and New was not created. A failed scene
  // change therefore does not bring back the previous scene, whereas a failed
  // SceneLoader::LoadFile leaves existing objects where they were.
  ASSERT_EQ(w->AllObjects().size(), 1u);
  EXPECT_EQ(w->AllObjects()[0]->name, "Keeper");
}

}  // namespace
