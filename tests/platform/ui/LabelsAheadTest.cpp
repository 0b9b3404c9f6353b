// The labels a scene read ahead hands to the drawing (to bake their font atlases on that
// thread): each active text under a canvas at its size in screen pixels on the screen it was
// read ahead for, as the renderer will draw it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Tasks.h"
#include "platform/core/World.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"

using namespace platform;

namespace {

std::mutex seenMutex;
std::vector<SceneLoader::LabelAhead> seen;

void Record(const std::vector<SceneLoader::LabelAhead>& labels) {
  std::lock_guard<std::mutex> lock(seenMutex);
  seen.insert(seen.end(), labels.begin(), labels.end());
}

const char* kTitle = R"({ "objects": [
  { "name": "Loose", "components": [ { "type": "Text", "text": "not under a canvas" } ] },
  { "name": "Canvas", "scale": [3, 3, 1],
    "components": [ { "type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5 } ],
    "children": [
      { "name": "Title", "components": [ { "type": "Text", "text": "MORVAK", "fontSize": 96 } ] },
      { "name": "Hidden", "active": false,
        "components": [ { "type": "Text", "text": "later", "fontSize": 30 } ] },
      { "name": "Panel", "scale": [2, 2, 1], "children": [
        { "name": "Note", "components": [ { "type": "Text", "text": "Caf\u00e9", "font": "Fonts/Main" } ] },
        { "name": "Empty", "components": [ { "type": "Text", "fontSize": 40 } ] } ] },
      { "name": "Inner",
        "components": [ { "type": "Canvas", "referenceResolution": [100, 100] } ],
        "children": [ { "name": "Tip", "components": [ { "type": "Text", "text": "tap", "fontSize": 10 } ] } ] } ] }
] })";

class LabelsAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tasks::Threaded()) GTEST_SKIP() << "no read ahead without threads";
    std::string pattern =
        (std::filesystem::temp_directory_path() / "morvak-labels-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::create_directories(dir_ / "assets" / "scenes");
    Resources::SetRoot((dir_ / "assets").string());
    ASSERT_TRUE(SceneLoader::SetLabelsAhead(&Record));
    seen.clear();
  }
  void TearDown() override {
    SceneLoader::SetLabelsAhead(nullptr);
    Resources::UnloadAll();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / "assets" / "scenes" / (name + ".json")) << text;
  }
  // Reads `name` ahead for a screen of `screen` pixels and loads it.
  std::vector<SceneLoader::LabelAhead> ReadAhead(const std::string& name, Vector2 screen) {
    World world;
    InstallSceneProvider(world);
    world.sceneProvider()->ReadAhead(name, screen);
    EXPECT_TRUE(world.LoadSceneNow(name));
    std::lock_guard<std::mutex> lock(seenMutex);
    return seen;
  }

  std::filesystem::path dir_;
};

TEST_F(LabelsAheadTest, ActiveTextsUnderACanvasAtTheirScreenSize) {
  Write("Title", kTitle);
  struct Case {
    const char* what;
    Vector2 screen;
    float scale;  // the canvas's
  };
  const Case cases[] = {
      {"the reference screen", {1280, 720}, 1},
      {"twice as wide: half a doubling", {2560, 720}, 1.41421356f},
      {"half the size", {640, 360}, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    const std::vector<SceneLoader::LabelAhead> labels = ReadAhead("Title", c.screen);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].text, "MORVAK");
    EXPECT_EQ(labels[0].font, "");
    EXPECT_NEAR(labels[0].pixelSize, 96 * c.scale, 1e-3);
    // A text follows the scales between its canvas and itself (not the canvas's own); the
    // default size is 14.
    EXPECT_EQ(labels[1].text, "Caf\u00e9");
    EXPECT_EQ(labels[1].font, "Fonts/Main");
    EXPECT_NEAR(labels[1].pixelSize, 14 * 2 * c.scale, 1e-3);
    // A canvas inside another is laid out by the outer one.
    EXPECT_EQ(labels[2].text, "tap");
    EXPECT_NEAR(labels[2].pixelSize, 10 * c.scale, 1e-3);
  }
}

TEST_F(LabelsAheadTest, NothingForAnUnknownScreenOrABadScene) {
  Write("Title", kTitle);
  EXPECT_TRUE(ReadAhead("Title", {}).empty());
  // A file that does not parse: what could be read of it is not a scene to draw.
  Write("Bad", R"({ "objects": [ { "name": "C", "components": [ { "type": "Canvas" } ],
    "children": [ { "name": "T", "components": [ { "type": "Text", "text": "x" } ] } ] }, )");
  World world;
  InstallSceneProvider(world);
  world.sceneProvider()->ReadAhead("Bad", {1280, 720});
  EXPECT_FALSE(world.LoadSceneNow("Bad"));
  EXPECT_TRUE(seen.empty());
}

}  // namespace
