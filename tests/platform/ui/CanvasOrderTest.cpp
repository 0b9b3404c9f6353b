// The order canvases draw and take the pointer in: equal sorting orders keep the order of the
// canvases' objects in the world, whatever order the canvases woke, were switched off and on,
// or were kept across a scene load in; a nested canvas may be a layer of its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UIService.h"
#include "support/CodeScenes.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;
using Names = std::vector<std::string>;

namespace {

// A canvas with a full-screen image of its own, so that it shows in the draw list.
Canvas* MakeCanvas(World& w, const std::string& name, bool active = true) {
  GameObject* go = w.CreateGameObject(name);
  // Must come before the canvas is added. A canvas added to an inactive object does not wake until
  // the object is activated, and the tests use this to separate waking order from world order.
  go->SetActive(active);
  go->AddComponent<Image>();
  return go->AddComponent<Canvas>();
}

// The canvases in the draw list, bottom to top.
Names Drawn(World& w) {
  Names out;
  // Neighbouring items of one canvas collapse to one name: A, A, B gives A, B. Items of a canvas
  // split by another's stay visible as A, B, A and fail the comparison.
  for (const UIService::DrawItem& item : w.GetService<UIService>().DrawList())
    if (out.empty() || out.back() != item.canvas->gameObject()->name)
      out.push_back(item.canvas->gameObject()->name);
  return out;
}

std::string TopAtCentre(World& w) {
  // The centre of a 1280 by 720 screen, which each canvas's full-screen image covers, so the hit
  // tells which canvas is on top. Nothing hit gives an empty name.
  Graphic* g = w.GetService<UIService>().Raycast({640, 360});
  return g ? g->gameObject()->name : "";
}

class CanvasOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    // "A" is made first but wakes last: its object starts inactive.
    a = MakeCanvas(w.world(), "A", false);
    b = MakeCanvas(w.world(), "B");
    c = MakeCanvas(w.world(), "C");
    // The canvases have now woken in the order B, C, A, while their objects were made as A, B, C.
    // A list kept in waking order would therefore draw A last.
    a->gameObject()->SetActive(true);
  }
  TestWorld w;
  Canvas *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(CanvasOrder, EqualOrdersKeepTheWorldsOrderNotTheWakingOrder) {
  EXPECT_EQ(Drawn(w.world()), (Names{"A", "B", "C"}));
  // The canvas drawn last is the first to take the pointer.
  EXPECT_EQ(TopAtCentre(w.world()), "C");
  // A changed order counts from the next draw list, with no frame stepped. A and C stay at 0 in
  // their old order and B, at 1, goes above them.
  b->sortingOrder = 1;
  EXPECT_EQ(Drawn(w.world()), (Names{"A", "C", "B"}));
  EXPECT_EQ(TopAtCentre(w.world()), "B");
  // Negative orders go below the default of 0: C at -1, A at 0, B at 1.
  c->sortingOrder = -1;
  EXPECT_EQ(Drawn(w.world()), (Names{"C", "A", "B"}));
}

TEST(CanvasOrderChange, ACanvasComesAndGoesInItsPlace) {
  struct Case {
    const char* name;
    // The parameters are B first, then A; only the nesting case needs A.
    std::function<void(TestWorld&, Canvas* b, Canvas* a)> change;
    Names drawn;
  };
  const Case cases[] = {
      {"disabled", [](TestWorld&, Canvas* b, Canvas*) { b->SetEnabled(false); }, {"A", "C"}},
      {"disabled and enabled again",
       [](TestWorld&, Canvas* b, Canvas*) {
         b->SetEnabled(false);
         // Coming back must put B between A and C again, not at the end as if it were new.
         b->SetEnabled(true);
       },
       {"A", "B", "C"}},
      {"its object deactivated and activated again",
       [](TestWorld&, Canvas* b, Canvas*) {
         b->gameObject()->SetActive(false);
         b->gameObject()->SetActive(true);
       },
       {"A", "B", "C"}},
      {"under an inactive parent",
       [](TestWorld& w, Canvas* b, Canvas*) {
         // The parent only has to be inactive itself: B stays active in its own right but is not
         // drawn.
         GameObject* holder = w->CreateGameObject("Holder");
         b->transform()->SetParent(holder->transform());
         holder->SetActive(false);
       },
       {"A", "C"}},
      {"under a parent deactivated and activated again",
       [](TestWorld& w, Canvas* b, Canvas*) {
         GameObject* holder = w->CreateGameObject("Holder");
         // Holder was made after C, yet B is still expected between A and C: changing its parent
         // does not change its place in the order.
         b->transform()->SetParent(holder->transform());
         holder->SetActive(false);
         holder->SetActive(true);
       },
       {"A", "B", "C"}},
      {"nested in another canvas (only the outer one draws)",
       [](TestWorld&, Canvas* b, Canvas* a) { b->transform()->SetParent(a->transform()); },
       {"A", "C"}},
      {"destroyed at once",
       [](TestWorld& w, Canvas* b, Canvas*) { w->DestroyImmediate(b->gameObject()); },
       {"A", "C"}},
      {"destroyed at the end of the frame",
       [](TestWorld& w, Canvas* b, Canvas*) {
         Destroy(b->gameObject());
         // Destroy takes effect at the end of the frame, so a step is needed before looking.
         // DestroyImmediate in the case above needs none.
         w.step();
       },
       {"A", "C"}},
      {"its canvas component destroyed",
       [](TestWorld& w, Canvas* b, Canvas*) {
         // The object and its image stay in the world, but with no canvas left the image is not
         // drawn.
         Destroy(b);
         w.step();
       },
       {"A", "C"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new world for each case, so that one change cannot affect the next.
    TestWorld tw;
    Canvas* ca = MakeCanvas(tw.world(), "A", false);
    Canvas* cb = MakeCanvas(tw.world(), "B");
    MakeCanvas(tw.world(), "C");
    // Repeats the late waking of A, so each case also starts with waking order and world order
    // apart.
    ca->gameObject()->SetActive(true);
    k.change(tw, cb, ca);
    EXPECT_EQ(Drawn(tw.world()), k.drawn);
    // None of the changes touches C, so it stays on top throughout.
    EXPECT_EQ(TopAtCentre(tw.world()), "C");
  }
}

TEST_F(CanvasOrder, ACanvasKeptAcrossASceneLoadStaysUnderTheNewScenesCanvases) {
  auto scenes = std::make_unique<testing_support::CodeScenes>();
  // Filled in before the provider is handed over, since the move below leaves this pointer empty.
  scenes->scenes["Next"] = [](World& world) { MakeCanvas(world, "New"); };
  w->SetSceneProvider(std::move(scenes));
  Canvas* kept = MakeCanvas(w.world(), "Kept");
  // Only this canvas is marked to survive. A, B and C from the set-up go with the old scene, which
  // is why they are missing from the expected list.
  w->DontDestroyOnLoad(kept->gameObject());
  ASSERT_TRUE(w->LoadSceneNow("Next"));
  // Both have the same sorting order, so the kept object stays ahead of the new scene's and is
  // drawn beneath it.
  EXPECT_EQ(Drawn(w.world()), (Names{"Kept", "New"}));
  EXPECT_EQ(TopAtCentre(w.world()), "New");
}

}  // namespace

// A canvas inside another one with overrideSorting is a layer of its own: drawn and hit at
// its own order among the top canvases, placed and scaled as part of the outer one.
TEST(CanvasLayer, ANestedCanvasWithItsOwnOrderDrawsAndTakesThePointerAtThatOrder) {
  struct Case {
    const char* name;
    bool overrideSorting;
    bool enabled;
    Names drawn;  // the canvases of the drawn graphics, bottom to top
    const char* top;
  };
  const Case cases[] = {
      {"own layer above B", true, true, {"A", "B", "A"}, "Dim"},
      {"no override: in its place in A", false, true, {"A", "B"}, "B"},
      {"disabled: not drawn", true, false, {"A", "B"}, "B"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TestWorld tw;
    Canvas* a = MakeCanvas(tw.world(), "A");
    a->referenceResolution = {640, 360};  // the outer canvas scales by 2 on 1280 x 720
    Canvas* b = MakeCanvas(tw.world(), "B");
    b->sortingOrder = 10;
    GameObject* dim = tw->CreateGameObject("Dim", a->transform());
    auto* layout = dim->AddComponent<RectLayout>();
    layout->anchorMin = layout->anchorMax = {0.5f, 0.5f};
    layout->sizeDelta = {100, 50};
    dim->AddComponent<Image>();
    Canvas* layer = dim->AddComponent<Canvas>();
    layer->overrideSorting = k.overrideSorting;
    layer->sortingOrder = 20;
    layer->SetEnabled(k.enabled);
    EXPECT_EQ(Drawn(tw.world()), k.drawn);
    EXPECT_EQ(TopAtCentre(tw.world()), k.top);
    for (const UIService::DrawItem& item : tw->GetService<UIService>().DrawList())
      if (item.graphic->gameObject() == dim) {
        EXPECT_EQ(item.rect, (Rect{540, 310, 200, 100}));
        EXPECT_EQ(item.canvas, a);  // the scale it is drawn at is the outer canvas's
      }
  }
}
