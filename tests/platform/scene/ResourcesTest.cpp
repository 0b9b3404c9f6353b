// The resource cache: loaders by kind, extensions in order, caching, and missing paths.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SceneProbes.h"
#include "platform/scene/Resources.h"
#include "support/TestWorld.h"

using namespace platform;
using scene_test::FakeText;
using scene_test::TempAssets;
using testing_support::TestWorld;

namespace {

// A kind read from either of two extensions, remembering which file it came from.
class TwoWay : public Resource {
 public:
  // Holds the path exactly as the loader received it, root included, so a test can tell which
  // extension was picked.
  std::string file;
};

// A kind that nobody registers a loader for.
class Unloadable : public Resource {};

// Members are built top to bottom and destroyed in reverse, so the temporary asset root exists
// before the world and outlives it.
class ResourcesTest : public ::testing::Test {
 protected:
  TempAssets assets;
  TestWorld w;  // captures the log
};

TEST_F(ResourcesTest, LoadsOnceByKindAndPath) {
  assets.Write("resources/Notes/Hello.txt", "hello");
  FakeText* a = Resources::Load<FakeText>("Notes/Hello");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text, "hello");
  // The stored path is the key passed to Load, without the resources folder or the extension.
  EXPECT_EQ(a->path, "Notes/Hello");
  // Changing the file between the two loads separates a cached object from a fresh read: the
  // second Load must return the same pointer, still holding the old text.
  assets.Write("resources/Notes/Hello.txt", "changed");
  EXPECT_EQ(Resources::Load<FakeText>("Notes/Hello"), a);  // cached
  EXPECT_EQ(a->text, "hello");
}

// Three different failures all end in null, and each leaves its own message: no file for the key,
// an empty key, and a kind without a loader.
TEST_F(ResourcesTest, AMissingResourceIsNullAndLogsItsPath) {
  EXPECT_EQ(Resources::Load<FakeText>("SFX/Jmp"), nullptr);
  EXPECT_TRUE(
      w.logged("Resources.Load: no FakeText resource \"SFX/Jmp\" (looked for "
               "assets/resources/SFX/Jmp.txt)"))
      << w.log();
  EXPECT_EQ(Resources::Load<FakeText>(""), nullptr);
  EXPECT_TRUE(w.logged("a FakeText resource needs a path"));
  EXPECT_EQ(Resources::Load<Unloadable>("Anything"), nullptr);
  EXPECT_TRUE(w.logged("no loader is registered for Unloadable resources"));
}

TEST_F(ResourcesTest, ExtensionsAreTriedInOrder) {
  // Loaders are keyed by type, and the order of this list is the search order.
  Resources::RegisterLoader(typeid(TwoWay), {".first", ".second"},
                            [](const std::string& file, const std::string&) {
                              auto r = std::make_unique<TwoWay>();
                              r->file = file;
                              // Converting to the base pointer here makes the lambda's deduced
                              // return type unique_ptr<Resource> rather than unique_ptr<TwoWay>.
                              return std::unique_ptr<Resource>(std::move(r));
                            });
  // Both exists under each extension, so .first must win; Late exists only as .second, so the
  // search has to go on after a miss; None has neither file, and the log lists both extensions.
  assets.Write("resources/Both.first", "");
  assets.Write("resources/Both.second", "");
  assets.Write("resources/Late.second", "");
  EXPECT_EQ(Resources::Load<TwoWay>("Both")->file, assets.root() + "/resources/Both.first");
  EXPECT_EQ(Resources::Load<TwoWay>("Late")->file, assets.root() + "/resources/Late.second");
  EXPECT_EQ(Resources::Load<TwoWay>("None"), nullptr);
  EXPECT_TRUE(w.logged("(looked for assets/resources/None.first, .second)")) << w.log();
}

TEST_F(ResourcesTest, ANewRootDropsTheCache) {
  assets.Write("resources/Notes/Hello.txt", "first");
  EXPECT_EQ(Resources::Load<FakeText>("Notes/Hello")->text, "first");
  TempAssets other;  // makes itself the root
  other.Write("resources/Notes/Hello.txt", "second");
  EXPECT_EQ(Resources::Root(), other.root());
  // The key is the same as before the root changed, so a surviving cache entry would still give
  // "first".
  EXPECT_EQ(Resources::Load<FakeText>("Notes/Hello")->text, "second");
}

TEST_F(ResourcesTest, DisplayNamesAndTextFiles) {
  // A path under the root is shown with "assets" in place of the temporary folder, which keeps
  // messages the same on each run; a path outside it is left unchanged.
  EXPECT_EQ(Resources::DisplayName(assets.root() + "/scenes/Menu.json"), "assets/scenes/Menu.json");
  EXPECT_EQ(Resources::DisplayName("/elsewhere/x.json"), "/elsewhere/x.json");
  assets.Write("resources/a.txt", "line\n");
  std::string text;
  EXPECT_TRUE(Resources::LoadTextFile(assets.root() + "/resources/a.txt", text));
  EXPECT_EQ(text, "line\n");
  EXPECT_FALSE(Resources::LoadTextFile(assets.root() + "/resources/none.txt", text));
}

}  // namespace
