// A UI built from a scene file through the class registry: canvas, layout, image fields, a
// sprite by path and a button whose click calls a bound method.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Slider.h"

using namespace platform;

namespace {

// Writes a one-sprite assets folder, loads a JSON scene into the fixture's world and then checks
// the objects the loader made. The recorder is known to the loader by the name and method
// registered for it, which lets the button's click reach an object that the scene text only names.
// The folder and the resource root must be in place before the load, because the health bar's
// sprite is looked up by path.
class UiSceneRecorder : public Behaviour {
 public:
  std::vector<std::string> calls;
  void Record(std::string what) { calls.push_back(std::move(what)); }
};
// Registration is the initialiser of a namespace constant, so it runs before any test body loads a
// scene that names the class.
const bool kRegistered = RegisterClass<UiSceneRecorder>(
    "UiSceneRecorder",
    [](ClassBuilder<UiSceneRecorder>& c) { c.Method("Record", &UiSceneRecorder::Record); });

const char* kHud = R"({ "objects": [
  { "name": "GameManager", "components": [ { "type": "UiSceneRecorder" } ] },
  { "name": "HUD",
    "components": [ { "type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 1 } ],
    "children": [
      { "name": "HealthBar",
        "components": [
          { "type": "RectLayout", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
            "anchoredPosition": [20, -20], "sizeDelta": [300, 30] },
          { "type": "Image", "colour": [1, 0, 0, 1], "fillAmount": 0.5, "sprite": "UI/Bar",
            "imageType": 1, "fillMethod": 0 } ] },
      { "name": "Sensitivity",
        "components": [ { "type": "Slider", "value": 30, "maxValue": 100 } ] },
      { "name": "Pause",
        "components": [
          { "type": "RectLayout", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
            "anchoredPosition": [-20, -20], "sizeDelta": [80, 80] },
          { "type": "Image" },
          { "type": "Button", "onClick": [
              { "target": "GameManager", "method": "UiSceneRecorder.Record", "arg": "Pause" } ] } ] } ] } ] })";

class SceneFileTest : public ::testing::Test, public ui_test::UiFixture {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and the real
    // folder name is read back from it afterwards.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "morvak-ui-scene-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    std::filesystem::create_directories(root / "resources/UI");
    std::ofstream(root / "resources/UI/Bar.colour") << "#FFFFFF 8 8\n";
    Resources::SetRoot(root.string());
  }
  void TearDown() override {
    Resources::UnloadAll();
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
};

TEST_F(SceneFileTest, BuildsTheUiAndItsBoundClicks) {
  ASSERT_TRUE(SceneLoader::LoadText(w.world(), kHud, "hud.json")) << w.log();
  GameObject* bar = w->FindByPath("HUD/HealthBar");
  ASSERT_NE(bar, nullptr);
  auto* image = bar->GetComponent<Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->colour, (Colour{1, 0, 0, 1}));
  EXPECT_EQ(image->fillAmount(), 0.5f);
  EXPECT_EQ(image->type, Image::Type::Filled);
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite->path, "UI/Bar");
  // Anchor and pivot are both the top-left corner, at (0, 720). The offset (20, -20) puts the
  // bar's top-left at (20, 700), and its height of 30 brings the bottom edge to 670.
  EXPECT_EQ(image->ScreenRect({1280, 720}), (Rect{20, 670, 300, 30}));
  EXPECT_EQ(w->FindByPath("HUD/Sensitivity")->GetComponent<Slider>()->value(), 30);

  auto* recorder = w->FindByPath("GameManager")->GetComponent<UiSceneRecorder>();
  EXPECT_TRUE(ui().Click("HUD/Pause"));
  MouseClick({1220, 660});  // the pause button is 80 pixels square in the top-right corner
  // One entry comes from the click by path and one from the pointer click, each carrying the "arg"
  // of the scene file.
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Pause", "Pause"}));
}

}  // namespace
