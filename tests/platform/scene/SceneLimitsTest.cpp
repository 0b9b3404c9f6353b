// How deep content may nest: lists and objects in one file's JSON, objects by "children",
// and templates inside templates. Past each limit is one located error; up to it everything
// loads, in both builds, without running out of stack.
#include <gtest/gtest.h>

#include <string>

#include "SceneProbes.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

using namespace platform;
using scene_test::TempAssets;
using testing_support::TestWorld;

namespace {

constexpr int kValueDepth = 100;   // lists and objects in one file
constexpr int kObjectDepth = 32;   // objects by "children" in one file
constexpr int kTemplateChain = 8;  // templates inside templates

// `levels` objects, each the only child of the one before; the innermost is `innermost`.
std::string NestedObjects(int levels, const std::string& innermost = R"({"name": "Leaf"})") {
  std::string text = innermost;
  for (int i = 1; i < levels; ++i)
    text = R"({"name": "L)" + std::to_string(i) + R"(", "children": [)" + text + "]}";
  return text;
}

std::string Scene(const std::string& root) {
  return R"({"objects": [)" + root + "]}";
}

int ErrorCount() {
  int n = 0;
  for (const LogLine& l : Debug::Lines())
    n += l.level == LogLevel::Error;
  return n;
}

int Depth(const Transform* t) {
  int depth = 1;
  for (; t->parent(); t = t->parent())
    ++depth;
  return depth;
}

class SceneLimits : public ::testing::Test {
 protected:
  bool Load(const std::string& scene) {
    assets.Write("scenes/Deep.json", scene);
    return SceneLoader::LoadFile(w.world(), SceneLoader::SceneFile("Deep"));
  }
  TempAssets assets;
  TestWorld w;
};

TEST_F(SceneLimits, ValuesNestedPastTheLimitAreOneLocatedError) {
  // 5 levels to the component (the top, "objects", the object, "components", the component),
  // then the field's lists, the last of which opens level 101.
  const int lists = kValueDepth - 5 + 1;
  const std::string value = std::string(lists, '[') + "1" + std::string(lists, ']');
  EXPECT_FALSE(
      Load("{\"objects\": [{\"name\": \"A\", \"components\": [\n{\"type\": \"Probe\", "
           "\"numbers\": " +
           value + "}]}]}"));
  EXPECT_TRUE(
      w.logged("assets/scenes/Deep.json: line 2, column " +
               std::to_string(std::string(R"({"type": "Probe", "numbers": )").size() + lists) +
               ": lists and objects nest deeper than 100 levels"))
      << w.log();
  EXPECT_TRUE(w->AllObjects().empty());
}

TEST_F(SceneLimits, AMillionOpeningBracketsAreOneErrorNotACrash) {
  EXPECT_FALSE(Load(std::string(1000000, '[')));
  EXPECT_TRUE(w.logged("line 1, column 101: lists and objects nest deeper than 100 levels"))
      << w.log();
}

TEST_F(SceneLimits, ValuesUpToTheLimitAreRead) {
  const int lists = kValueDepth - 5;  // level 100: an error of kind, not of depth
  const std::string value = std::string(lists, '[') + "1" + std::string(lists, ']');
  EXPECT_FALSE(Load(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "numbers": )" +
                    value + "}]}]}"));
  EXPECT_TRUE(w.logged("field \"numbers[0]\": expected an int, found a list of 1")) << w.log();
}

TEST_F(SceneLimits, ObjectsNestedPastTheLimitAreOneLocatedError) {
  EXPECT_FALSE(Load(Scene(NestedObjects(kObjectDepth + 1))));
  std::string path = "L";
  path += std::to_string(kObjectDepth);
  for (int i = kObjectDepth - 1; i >= 1; --i) {
    path += "/L";
    path += std::to_string(i);
  }
  EXPECT_TRUE(w.logged("assets/scenes/Deep.json: object \"" + path +
                       "\", \"children\": objects nest deeper than 32 levels"))
      << w.log();
  EXPECT_TRUE(w->AllObjects().empty());
}

// The deepest content the limits let through: a scene of 32 levels whose innermost object is
// an instance of a chain of 8 templates, each 32 levels deep. It loads, and is unloaded, with
// the stack of either build.
TEST_F(SceneLimits, TheDeepestAllowedContentLoads) {
  for (int t = 0; t < kTemplateChain; ++t) {
    const std::string inner = t + 1 < kTemplateChain
                                  ? R"({"template": "Chain/T)" + std::to_string(t + 1) + R"("})"
                                  : R"({"name": "Leaf", "components": [{"type": "Probe"}]})";
    assets.Write("resources/Chain/T" + std::to_string(t) + ".json",
                 Scene(NestedObjects(kObjectDepth, inner)));
  }
  ASSERT_TRUE(Load(Scene(NestedObjects(kObjectDepth, R"({"template": "Chain/T0"})")))) << w.log();
  GameObject* leaf = nullptr;
  for (GameObject* go : w->AllObjects())
    if (go->name == "Leaf") leaf = go;
  ASSERT_NE(leaf, nullptr);
  // Each file's innermost object is the next file's root: one level shared per file.
  EXPECT_EQ(Depth(leaf->transform()), kObjectDepth * (kTemplateChain + 1) - kTemplateChain);
  w.step();
}

TEST_F(SceneLimits, TemplatesNestedPastTheLimitAreLocatedErrors) {
  for (int t = 0; t <= kTemplateChain; ++t) {
    const std::string inner = R"({"template": "Chain/T)" + std::to_string(t + 1) + R"("})";
    assets.Write("resources/Chain/T" + std::to_string(t) + ".json",
                 Scene(t == kTemplateChain ? R"({"name": "Last"})"
                                           : R"({"name": "R", "children": [)" + inner + "]}"));
  }
  EXPECT_FALSE(Load(Scene(R"({"template": "Chain/T0"})")));
  EXPECT_TRUE(w.logged("assets/resources/Chain/T7.json: object \"R/T8\"") &&
              w.logged("templates nest deeper than 8 levels (Chain/T0 -> Chain/T1 -> Chain/T2 -> "
                       "Chain/T3 -> Chain/T4 -> Chain/T5 -> Chain/T6 -> Chain/T7 -> Chain/T8)"))
      << w.log();
  EXPECT_GE(ErrorCount(), 2);
  EXPECT_TRUE(w->AllObjects().empty());
}

}  // namespace
