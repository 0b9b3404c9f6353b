// The scenes of the flow as a player sees them, on a desktop window (1280 x 720) and on a
// phone held sideways (2340 x 1080): every button and label lies on the screen, and no two
// buttons of one screen overlap (a tap would reach the wrong one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/LockedLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace {

using platform::GameObject;
using platform::Rect;

// The screen of an object's canvas: the child of "Canvas" it sits in ("Canvas/LevelPanel").
GameObject* ScreenOf(GameObject* go) {
  GameObject* at = go;
  while (at->transform()->parent() && at->transform()->parent()->parent())
    at = at->transform()->parent()->gameObject();
  return at;
}

bool Inside(const Rect& r, platform::Vector2 screen) {
  const float eps = 0.5f;
  return r.x >= -eps && r.y >= -eps && r.x + r.width <= screen.x + eps &&
         r.y + r.height <= screen.y + eps;
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class SceneLayout : public ::testing::TestWithParam<const char*> {};

TEST_P(SceneLayout, ButtonsAndLabelsFitTheScreenWithoutOverlap) {
  platform::PlayerPrefs::OpenInMemory();
  testing_support::TestWorld w;
  const std::string scene = GetParam();
  ASSERT_TRUE(platform::SceneLoader::LoadFile(w.world(), platform::SceneLoader::SceneFile(scene)))
      << w.log();
  GameObject* canvas = w->FindByPath("Canvas");
  ASSERT_NE(canvas, nullptr);
  std::vector<GameObject*> buttons, labels;
  std::vector<GameObject*> todo{canvas};
  while (!todo.empty()) {
    GameObject* go = todo.back();
    todo.pop_back();
    if (go->GetComponent<platform::Button>()) buttons.push_back(go);
    if (auto* t = go->GetComponent<platform::Text>(); t && !t->text.empty()) labels.push_back(go);
    for (platform::Transform* c : go->transform()->children())
      todo.push_back(c->gameObject());
  }
  for (platform::Vector2 screen : {platform::Vector2{1280, 720}, platform::Vector2{2340, 1080}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(screen.x)) + " x " +
                 std::to_string(static_cast<int>(screen.y)));
    for (GameObject* go : labels)
      EXPECT_TRUE(Inside(platform::RectLayout::ScreenRectOf(go, screen), screen)) << go->Path();
    for (size_t i = 0; i < buttons.size(); ++i) {
      const Rect a = platform::RectLayout::ScreenRectOf(buttons[i], screen);
      EXPECT_TRUE(Inside(a, screen)) << buttons[i]->Path();
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        // The full-screen tap of the splash, the two looks of one switch, and buttons of
        // different screens never show together.
        if (ScreenOf(buttons[i]) != ScreenOf(buttons[j])) continue;
        // A locked level's lock lies over its button, which takes no taps until the level
        // is unlocked and the lock goes.
        auto lockOf = [](GameObject* lock, GameObject* button) {
          return lock->GetComponent<morvak::LockedLevel>() &&
                 lock->transform()->parent() == button->transform();
        };
        if (lockOf(buttons[i], buttons[j]) || lockOf(buttons[j], buttons[i])) continue;
        if (a.width >= screen.x ||
            platform::RectLayout::ScreenRectOf(buttons[j], screen).width >= screen.x)
          continue;
        EXPECT_FALSE(Overlap(a, platform::RectLayout::ScreenRectOf(buttons[j], screen)))
            << buttons[i]->Path() << " and " << buttons[j]->Path();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneLayout,
                         ::testing::Values("Splash", "GameMenuLoader", "Menu", "MorvakGameLoading",
                                           "MorvakWin", "MorvakLoose"));

}  // namespace
