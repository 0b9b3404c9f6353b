// Icons held at a minimap's edge: spread along it when they would cover one another, left
// where they are when they do not.
#include "platform/ui/MinimapBorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace platform;

namespace {

const Rect kMap{1080, 520, 200, 200};

// Where an icon pointing at `bearing` (degrees anticlockwise from +x) meets the map's edge.
Vector2 OnEdge(float bearing) {
  const float a = bearing * 3.14159265f / 180;
  Vector2 d{std::cos(a), std::sin(a)};
  d = d / std::max(std::fabs(d.x), std::fabs(d.y));
  return kMap.center() + Vector2{d.x * kMap.width * 0.5f, d.y * kMap.height * 0.5f};
}

std::vector<MinimapBorder::Item> Pile(std::vector<float> bearings, float size = 20) {
  std::vector<MinimapBorder::Item> items;
  for (float b : bearings)
    items.push_back({OnEdge(b), size});
  return items;
}

// Every icon wholly inside the map and no two covering each other.
void ExpectReadable(const std::vector<MinimapBorder::Item>& items, const std::vector<Vector2>& at) {
  ASSERT_EQ(at.size(), items.size());
  for (size_t i = 0; i < at.size(); ++i) {
    const float half = items[i].size * 0.5f;
    EXPECT_GE(at[i].x, kMap.x + half - 1e-3f) << i;
    EXPECT_LE(at[i].x, kMap.x + kMap.width - half + 1e-3f) << i;
    EXPECT_GE(at[i].y, kMap.y + half - 1e-3f) << i;
    EXPECT_LE(at[i].y, kMap.y + kMap.height - half + 1e-3f) << i;
    for (size_t j = 0; j < i; ++j)
      EXPECT_GE((at[i] - at[j]).magnitude(), (items[i].size + items[j].size) * 0.5f - 1e-2f)
          << "icons " << j << " and " << i << " cover each other";
  }
}

TEST(MinimapBorder, IconsThatDoNotTouchStayJustInsideTheEdge) {
  const auto items = Pile({0, 90, 200, 300});
  const auto at = MinimapBorder::Spread(kMap, items);
  for (size_t i = 0; i < items.size(); ++i) {
    const Vector2 alone = MinimapBorder::Inside(kMap, items[i].centre, items[i].size);
    EXPECT_NEAR(at[i].x, alone.x, 1e-3f) << i;
    EXPECT_NEAR(at[i].y, alone.y, 1e-3f) << i;
  }
  EXPECT_NEAR(at[0].x, 1270, 1e-3f) << "half an icon in from the right edge";
}

TEST(MinimapBorder, APileOnOneSideSpreadsRoundItsBearingInOrder) {
  const auto items = Pile({10, 12, 11, 11});  // nearly the same way, right of centre
  const auto at = MinimapBorder::Spread(kMap, items);
  ExpectReadable(items, at);
  for (const Vector2& p : at)
    EXPECT_NEAR(p.x, 1270, 1e-3f) << "along the right edge";
  // The order round the map is kept (ties as given) and the row centres where they point.
  EXPECT_LT(at[0].y, at[2].y);
  EXPECT_LT(at[2].y, at[3].y);
  EXPECT_LT(at[3].y, at[1].y);
  float meanWanted = 0, meanGot = 0;
  for (size_t i = 0; i < at.size(); ++i) {
    meanWanted += items[i].centre.y / 4;
    meanGot += at[i].y / 4;
  }
  EXPECT_NEAR(meanGot, meanWanted, 0.5f);
  EXPECT_NEAR(at[1].y - at[0].y, 3 * (20 + MinimapBorder::kGap), 0.1f) << "a tight row";
}

TEST(MinimapBorder, APileAtACornerGoesRoundItClearOfEachOther) {
  // Every corner, the bottom-left one where the walk round the edge starts and ends too,
  // with piles that put a pair on either side of the corner.
  for (float corner : {45.0f, 135.0f, 225.0f, 315.0f})
    for (int count = 2; count <= 6; ++count) {
      std::vector<float> bearings;
      for (int k = 0; k < count; ++k)
        bearings.push_back(corner + 0.5f * k);
      const auto items = Pile(bearings, 18);
      SCOPED_TRACE(testing::Message() << corner << " degrees, " << count << " icons");
      ExpectReadable(items, MinimapBorder::Spread(kMap, items));
    }
}

TEST(MinimapBorder, IconsOfDifferentSizesEachLieAgainstTheEdge) {
  std::vector<MinimapBorder::Item> items{{OnEdge(-90), 30}, {OnEdge(-90), 12}};
  const auto at = MinimapBorder::Spread(kMap, items);
  ExpectReadable(items, at);
  EXPECT_NEAR(at[0].y, kMap.y + 15, 1e-3f);
  EXPECT_NEAR(at[1].y, kMap.y + 6, 1e-3f);
}

TEST(MinimapBorder, MoreIconsThanTheEdgeHoldsStayInsideEvenlySpaced) {
  std::vector<float> bearings(60, 30.0f);
  const auto items = Pile(bearings);
  const auto at = MinimapBorder::Spread(kMap, items);
  ASSERT_EQ(at.size(), items.size());
  float closest = INFINITY;
  for (size_t i = 0; i < at.size(); ++i) {
    EXPECT_TRUE(kMap.Contains(at[i])) << i;
    for (size_t j = 0; j < i; ++j)
      closest = std::min(closest, (at[i] - at[j]).magnitude());
  }
  // 60 icons round 720 pixels of edge: about 12 pixels apart, none on top of another.
  EXPECT_GT(closest, 8);
}

TEST(MinimapBorder, OddInputStaysInside) {
  // No icons; one icon; a map smaller than its icons; sizes that are not usable numbers.
  EXPECT_TRUE(MinimapBorder::Spread(kMap, {}).empty());
  const auto one = MinimapBorder::Spread(kMap, Pile({0}));
  EXPECT_NEAR(one[0].x, 1270, 1e-3f);
  const Rect tiny{10, 10, 8, 8};
  const auto squeezed = MinimapBorder::Spread(tiny, {{{0, 0}, 20}, {{0, 0}, 20}});
  for (const Vector2& p : squeezed)
    EXPECT_TRUE(tiny.Contains(p));
  const auto odd = MinimapBorder::Spread(kMap, {{OnEdge(0), NAN}, {OnEdge(0), -5}});
  for (const Vector2& p : odd)
    EXPECT_TRUE(kMap.Contains(p));
}

}  // namespace
