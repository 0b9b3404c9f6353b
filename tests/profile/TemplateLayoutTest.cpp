// The profile window, the rating prompt and the cross-promotion icon as a player sees them,
// on a desktop window (1280 x 720) and on a phone held sideways (2340 x 1080): with each panel
// shown in turn, every button and label lies on the screen, and no two buttons of one screen
// overlap (a tap would reach the wrong one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/TestWorld.h"

namespace {

using platform::GameObject;
using platform::Rect;
using platform::Vector2;

// For each screen size, a test instantiates a template, switches on the part to look at and passes
// its root to ExpectFits. That collects the visible controls and labels, asks RectLayout for their
// rectangles at the given size and tests them against the screen and, for controls, against each
// other. Parts must be activated first, because hidden objects are skipped. No frame is stepped:
// the size is passed in directly.
bool Inside(const Rect& r, Vector2 screen) {
  // Half a pixel of tolerance for rounding: on a 1280-wide screen a right edge at 1280.3 passes
  // and one at 1281 fails.
  const float eps = 0.5f;
  return r.x >= -eps && r.y >= -eps && r.x + r.width <= screen.x + eps &&
         r.y + r.height <= screen.y + eps;
}
// The comparisons are strict, so rectangles that only touch do not overlap: one spanning 0 to 100
// and one starting at 100 are fine.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Buttons, toggles and labels shown under `root`.
void Collect(GameObject* root, std::vector<GameObject*>& controls,
             std::vector<GameObject*>& labels) {
  std::vector<GameObject*> todo{root};
  while (!todo.empty()) {
    GameObject* go = todo.back();
    todo.pop_back();
    // Dropped before its children are queued, so a hidden object takes its whole subtree with it.
    if (!go->activeInHierarchy()) continue;
    // One test for both kinds, so an object carrying both is listed once and is not compared with
    // itself.
    if (go->GetComponent<platform::Button>() || go->GetComponent<platform::Toggle>())
      controls.push_back(go);
    if (auto* t = go->GetComponent<platform::Text>(); t && !t->text.empty()) labels.push_back(go);
    for (platform::Transform* c : go->transform()->children())
      todo.push_back(c->gameObject());
  }
}

// Labels are checked only against the screen, since a label normally lies on its own button;
// controls are also compared in pairs.
void ExpectFits(GameObject* root, Vector2 screen, const std::string& what) {
  std::vector<GameObject*> controls, labels;
  Collect(root, controls, labels);
  // Without this, a root left hidden would pass with nothing checked.
  EXPECT_FALSE(controls.empty()) << what;
  for (GameObject* go : labels)
    EXPECT_TRUE(Inside(platform::RectLayout::ScreenRectOf(go, screen), screen))
        << what << ": " << go->Path();
  for (size_t i = 0; i < controls.size(); ++i) {
    const Rect a = platform::RectLayout::ScreenRectOf(controls[i], screen);
    EXPECT_TRUE(Inside(a, screen)) << what << ": " << controls[i]->Path();
    // Starts after i, so each pair is compared once.
    for (size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(Overlap(a, platform::RectLayout::ScreenRectOf(controls[j], screen)))
          << what << ": " << controls[i]->Path() << " and " << controls[j]->Path();
  }
}

class TemplateLayout : public ::testing::TestWithParam<Vector2> {
 protected:
  TemplateLayout() { platform::PlayerPrefs::OpenInMemory(); }
  // Returns null when loading or instantiating fails, after recording the failure, so callers
  // assert on the result before using paths.
  GameObject* Place(const std::string& path) {
    auto* original = platform::Resources::Load<platform::Template>(path);
    EXPECT_NE(original, nullptr) << path;
    GameObject* root =
        original ? platform::Instantiate(original, {}, platform::Quaternion::identity()) : nullptr;
    EXPECT_NE(root, nullptr) << w.log();
    return root;
  }
  testing_support::TestWorld w;
};

TEST_P(TemplateLayout, EveryProfilePanelFitsTheScreen) {
  GameObject* profile = Place("UI/InfoBox");
  ASSERT_NE(profile, nullptr);
  w->FindByPath("InfoBox/Window")->SetActive(true);
  GameObject* panels = w->FindByPath("InfoBox/Window/Frame/Panels");
  ASSERT_NE(panels, nullptr);
  for (platform::Transform* shown : panels->transform()->children()) {
    // Exactly one panel is on in each round, as panels share the same area and would otherwise
    // overlap.
    for (platform::Transform* t : panels->transform()->children())
      t->gameObject()->SetActive(t == shown);
    // Starts at the window rather than the panel, so the tabs and the close button are compared
    // with the panel's controls.
    ExpectFits(w->FindByPath("InfoBox/Window"), GetParam(), shown->gameObject()->name);
  }
  w->FindByPath("InfoBox/Dialog/Panel")->SetActive(true);
  // Collected from the dialog alone: it is not compared with the window still open behind it.
  ExpectFits(w->FindByPath("InfoBox/Dialog"), GetParam(), "dialog");
}

TEST_P(TemplateLayout, TheRatingPromptAndTheIconFitTheScreen) {
  ASSERT_NE(Place("UI/RateUs"), nullptr);
  w->FindByPath("RateUs/RatePanel")->SetActive(true);
  // The prompt and the icon are collected separately, so overlap between the two is not tested.
  ExpectFits(w->FindByPath("RateUs"), GetParam(), "rating prompt");
  ASSERT_NE(Place("UI/CrossPromo"), nullptr);
  w->FindByPath("CrossPromo/Icon")->SetActive(true);
  ExpectFits(w->FindByPath("CrossPromo"), GetParam(), "cross-promotion icon");
}

INSTANTIATE_TEST_SUITE_P(Screens, TemplateLayout,
                         ::testing::Values(Vector2{1280, 720}, Vector2{2340, 1080}),
                         [](const auto& row) {
                           // The cast gives names such as 1280x720; a float would print decimals,
                           // and the dot is not allowed in a test name.
                           return std::to_string(static_cast<int>(row.param.x)) + "x" +
                                  std::to_string(static_cast<int>(row.param.y));
                         });

}  // namespace
