// Canvas scaling and rect layout: rectangles at two screen sizes, anchors, stretching,
// parents and scale.
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"

using namespace platform;

namespace {

// One screen size with the scale the canvas should give. A match of 0 follows the width alone, 1
// the height alone, and values between blend the two.
struct ScaleCase {
  const char* name;
  Vector2 screen;
  float match;
  float scale;
};

class CanvasScale : public ::testing::TestWithParam<ScaleCase> {};

// The reference size is 1280 x 720. A 2560 x 720 screen has ratios 2 and 1, whose base-2
// logarithms are 1 and 0; halfway is 0.5, and 2 to the power 0.5 is about 1.414. A plain average
// would give 1.5 and fail the DoubleWidthOnly case.
TEST_P(CanvasScale, BlendsWidthAndHeightRatiosInLogSpace) {
  const ScaleCase& c = GetParam();
  ui_test::UiFixture f;
  f.canvas->matchWidthOrHeight = c.match;
  EXPECT_NEAR(f.canvas->ScaleFor(c.screen), c.scale, 1e-5f);
}

// MatchWidth and MatchHeight use the same screen and get 2560 / 1280 = 2 and 720 / 720 = 1. A
// zero-sized screen has no usable logarithm, so the expected scale there is 1. The lambda makes
// each case's name part of the test name, so names must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScale,
    ::testing::Values(ScaleCase{"Reference", {1280, 720}, 0.5f, 1},
                      ScaleCase{"DoubleBoth", {2560, 1440}, 0.5f, 2},
                      ScaleCase{"DoubleWidthOnly", {2560, 720}, 0.5f, std::sqrt(2.0f)},
                      ScaleCase{"HalfWidthOnly", {640, 720}, 0.5f, std::sqrt(0.5f)},
                      ScaleCase{"MatchWidth", {2560, 720}, 0, 2},
                      ScaleCase{"MatchHeight", {2560, 720}, 1, 1},
                      ScaleCase{"ZeroScreen", {0, 0}, 0.5f, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// Position and size are in canvas units, while the two expected rectangles are x, y, width and
// height in screen pixels, measured from the bottom-left corner. Anchors are fractions of the
// parent's rectangle and the pivot is a fraction of the object's own.
struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, position, size;
  Rect at1280x720;
  Rect at2560x1440;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

// The screen size is an argument of ScreenRect, so one layout answers for both sizes with no step
// between. The second screen is twice the reference both ways, so its scale is 2 and each expected
// number doubles.
TEST_P(Layout, PlacesTheRectangleAtBothScreenSizes) {
  const LayoutCase& c = GetParam();
  ui_test::UiFixture f;
  auto* layout = f.w->CreateGameObject("Panel", f.canvas->transform())->AddComponent<RectLayout>();
  layout->anchorMin = c.anchorMin;
  layout->anchorMax = c.anchorMax;
  layout->pivot = c.pivot;
  layout->anchoredPosition = c.position;
  layout->sizeDelta = c.size;
  EXPECT_EQ(layout->ScreenRect({1280, 720}), c.at1280x720);
  EXPECT_EQ(layout->ScreenRect({2560, 1440}), c.at2560x1440);
}

// The size is the anchors' span of the parent plus sizeDelta, and the pivot lands at the anchor
// point plus the position. For the bar along the bottom, the width is 1280 - 20 = 1260 and the
// height 0 + 80; its pivot sits at x = 640, so the left edge is 640 - 630 = 10. For the top-right
// corner, x is 1280 - 10 - 100 = 1170 and y is 720 - 10 - 50 = 660.
INSTANTIATE_TEST_SUITE_P(Anchors, Layout,
                         ::testing::Values(LayoutCase{"CentredFixedSize",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {200, 100},
                                                      {540, 310, 200, 100},
                                                      {1080, 620, 400, 200}},
                                           LayoutCase{"CentredAndMoved",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {100, -50},
                                                      {200, 100},
                                                      {640, 260, 200, 100},
                                                      {1280, 520, 400, 200}},
                                           LayoutCase{"BottomLeftCorner",
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {10, 20},
                                                      {100, 50},
                                                      {10, 20, 100, 50},
                                                      {20, 40, 200, 100}},
                                           LayoutCase{"TopRightCorner",
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-10, -10},
                                                      {100, 50},
                                                      {1170, 660, 100, 50},
                                                      {2340, 1320, 200, 100}},
                                           LayoutCase{"BarStretchedAlongTheBottom",
                                                      {0, 0},
                                                      {1, 0},
                                                      {0.5f, 0},
                                                      {0, 10},
                                                      {-20, 80},
                                                      {10, 10, 1260, 80},
                                                      {20, 20, 2520, 160}},
                                           LayoutCase{"FillsTheScreen",
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0, 1280, 720},
                                                      {0, 0, 2560, 1440}},
                                           LayoutCase{"RightHalf",
                                                      {0.5f, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {0, 0},
                                                      {640, 0, 640, 720},
                                                      {1280, 0, 1280, 1440}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(LayoutThroughParents, AChildIsPlacedInItsParentsRectangle) {
  ui_test::UiFixture f;
  GameObject* panel = f.Box("Panel", {100, 100}, {400, 200});
  GameObject* bar = f.Box("Bar", {0, 0}, {0, 0}, panel);
  auto* barLayout = bar->GetComponent<RectLayout>();
  barLayout->anchorMin = {0, 1};  // along the panel's top edge
  barLayout->anchorMax = {1, 1};
  // With the pivot at its top, the bar hangs down from the panel's upper edge at y = 300, so its
  // bottom is 300 - 40 = 260. A sizeDelta width of 0 adds nothing to the anchors' span, which
  // leaves the panel's full width of 400.
  barLayout->pivot = {0.5f, 1};
  barLayout->sizeDelta = {0, 40};
  EXPECT_EQ(barLayout->ScreenRect({1280, 720}), (Rect{100, 260, 400, 40}));
  EXPECT_EQ(barLayout->ScreenRect({2560, 1440}), (Rect{200, 520, 800, 80}));
}

// The static ScreenRectOf takes an object instead of a layout, so it also answers for objects that
// have no RectLayout, such as this label and the canvas.
TEST(LayoutThroughParents, AnObjectWithoutALayoutFillsItsParent) {
  ui_test::UiFixture f;
  GameObject* panel = f.Box("Panel", {100, 100}, {400, 200});
  GameObject* label = f.w->CreateGameObject("Label", panel->transform());
  EXPECT_EQ(RectLayout::ScreenRectOf(label, {1280, 720}), (Rect{100, 100, 400, 200}));
  EXPECT_EQ(RectLayout::ScreenRectOf(f.canvas->gameObject(), {1280, 720}), (Rect{0, 0, 1280, 720}))
      << "the canvas fills the screen";
}

// The panel's pivot at (100, 100) stays put while its size halves to 200 x 100. The button's
// offset (200, 100) halves to (100, 50), which puts it at (200, 150), and its size becomes 50 x
// 25. Scaling the size but not the offset would place it wrongly.
TEST(LayoutThroughParents, ALocalScaleShrinksAboutThePivotAndCarriesToChildren) {
  ui_test::UiFixture f;
  GameObject* panel = f.Box("Panel", {100, 100}, {400, 200});
  panel->transform()->SetLocalScale({0.5f, 0.5f, 1});  // pivot at its bottom-left corner
  GameObject* button = f.Box("Button", {200, 100}, {100, 50}, panel);
  EXPECT_EQ(RectLayout::ScreenRectOf(panel, {1280, 720}), (Rect{100, 100, 200, 100}));
  EXPECT_EQ(RectLayout::ScreenRectOf(button, {1280, 720}), (Rect{200, 150, 50, 25}));
}

// Without a canvas above it there is no reference size to scale from, so the result is the screen
// that was passed in, here 800 x 600, even though the object has a layout.
TEST(LayoutThroughParents, AnObjectOutsideAnyCanvasCoversTheScreen) {
  ui_test::UiFixture f;
  GameObject* loose = f.w->CreateGameObject("Loose");
  loose->AddComponent<RectLayout>();
  EXPECT_EQ(RectLayout::ScreenRectOf(loose, {800, 600}), (Rect{0, 0, 800, 600}));
}

}  // namespace
