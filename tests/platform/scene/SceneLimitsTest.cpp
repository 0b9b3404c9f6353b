// How deep content may nest: lists and objects in one file's JSON, objects by "children",
// and templates inside templates. Past each limit is one located error; up to it everything
// loads, in both builds, without running out of stack.
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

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

// Eight small templates, each holding ten copies of the next: ten million objects if built.
// Counted from the nodes, the bomb is refused before one object is made.
TEST_F(SceneLimits, TemplatesThatMultiplyPastTheObjectCapAreRefusedBeforeBuilding) {
  for (int t = 1; t <= 8; ++t) {
    std::string children;
    for (int k = 0; k < 10 && t < 8; ++k)
      children += std::string(k ? ", " : "") + R"({"template": "Bomb/T)" + std::to_string(t + 1) +
                  R"(", "name": "C)" + std::to_string(k) + R"("})";
    assets.Write("resources/Bomb/T" + std::to_string(t) + ".json",
                 Scene(R"({"name": "R", "children": [)" + children + "]}"));
  }
  EXPECT_FALSE(Load(Scene(R"({"template": "Bomb/T1"})")));
  // T3 is 111,111 objects: the tenth copy takes T2 past the cap.
  EXPECT_TRUE(
      w.logged("assets/resources/Bomb/T2.json: object \"R/C9\": the file builds more "
               "than 1000000 objects, the most one scene or template may, by this object "
               "(a copy of \"Bomb/T3\" is 111111 objects)"))
      << w.log();
  EXPECT_TRUE(w->AllObjects().empty());

  // Up to the cap a file loads: nine copies of T3 and the root are 1,000,000 objects.
  assets.Write("resources/Bomb/Nine.json", Scene(R"({"name": "R", "children": [)" + [] {
                 std::string c;
                 for (int k = 0; k < 9; ++k)
                   c += std::string(k ? ", " : "") + R"({"template": "Bomb/T3", "name": "C)" +
                        std::to_string(k) + R"("})";
                 return c;
               }() + "]}"));
  Debug::ClearLines();
  EXPECT_FALSE(Load(Scene(R"({"template": "Bomb/Nine"}, {"name": "OneMore"})")));
  EXPECT_TRUE(
      w.logged("assets/scenes/Deep.json: object \"OneMore\": the file builds more than "
               "1000000 objects"))
      << w.log();
  EXPECT_FALSE(w.logged("Bomb/Nine.json")) << w.log();  // the template itself is within the cap
  EXPECT_TRUE(w->AllObjects().empty());
}

// A content file larger than any real one is refused from its size, before it is read.
TEST_F(SceneLimits, AContentFileOverTheSizeCapIsRefusedUnread) {
  // A sparse 3 GiB file. The wasm build's file system under node reads a file grown by
  // truncate back empty, so there the cap is left to the desktop's run.
  if (sizeof(void*) < 8) GTEST_SKIP() << "the wasm file system under node cannot grow a file";
  assets.Write("scenes/Deep.json", "{}");
  const std::string file = SceneLoader::SceneFile("Deep");
  ASSERT_EQ(::truncate(file.c_str(), 3ll << 30), 0);
  EXPECT_FALSE(SceneLoader::LoadFile(w.world(), file));
  EXPECT_TRUE(
      w.logged("assets/scenes/Deep.json: cannot be read (it holds 3221225472 bytes, more "
               "than the 16777216 a content file may)"))
      << w.log();

  assets.Write("resources/Huge.json", "{}");
  ASSERT_EQ(::truncate((assets.root() + "/resources/Huge.json").c_str(), 3ll << 30), 0);
  EXPECT_FALSE(Load(Scene(R"({"template": "Huge"})")));
  EXPECT_TRUE(w.logged("assets/resources/Huge.json: cannot be read (it holds 3221225472 bytes"))
      << w.log();
}

}  // namespace
