// When the minimap's kept picture is drawn again: a view that moved or turned by a pixel of
// the map, a zoom, a new size, or a change in what the map draws; never for a still map.
#include "platform/gl/internal/MinimapCache.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// 60 units up with a 90 degree view: the map reaches 60 units to each edge, so on a map
// 120 pixels wide one pixel is one world unit.
MinimapView Shown() {
  return {{10, 60, 20}, {0, 0, 1}, 60, 90, 120, 120};
}

TEST(MinimapCache, FirstFrameDraws) {
  MinimapCachePolicy policy;
  EXPECT_TRUE(policy.NeedsRefresh(Shown()));
}

TEST(MinimapCache, StillViewIsKeptForAsLongAsNothingChanges) {
  MinimapCachePolicy policy;
  policy.Refreshed(Shown());
  for (int frame = 1; frame < 600; ++frame)
    ASSERT_FALSE(policy.NeedsRefresh(Shown())) << frame;
}

TEST(MinimapCache, ChangedViewsDrawAgain) {
  struct Case {
    const char* name;
    void (*change)(MinimapView&);
    bool redraw;
  };
  const Case cases[] = {
      {"moved under a pixel", [](MinimapView& v) { v.position.x += 0.6f; }, false},
      {"moved over a pixel", [](MinimapView& v) { v.position.z += 1.5f; }, true},
      {"moved far", [](MinimapView& v) { v.position.x += 40; }, true},
      {"zoomed", [](MinimapView& v) { v.cameraHeight = 70; }, true},
      {"narrower view", [](MinimapView& v) { v.fieldOfView = 60; }, true},
      {"resized", [](MinimapView& v) { v.widthPx = 160; }, true},
      {"a prop moved", [](MinimapView& v) { v.contents += 1; }, true},
      // 0.005 rad moves the corner 0.42 units, 0.05 rad 4.2 units.
      {"turned a little",
       [](MinimapView& v) {
         v.up = Vector3{0.005f, 0, 1}.normalized();
       },
       false},
      {"turned",
       [](MinimapView& v) {
         v.up = Vector3{0.05f, 0, 1}.normalized();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MinimapCachePolicy policy;
    policy.Refreshed(Shown());
    MinimapView v = Shown();
    c.change(v);
    EXPECT_EQ(policy.NeedsRefresh(v), c.redraw);
  }
}

TEST(MinimapCache, InvalidatedPictureDrawsAgain) {
  MinimapCachePolicy policy;
  policy.Refreshed(Shown());
  policy.Invalidate();
  EXPECT_TRUE(policy.NeedsRefresh(Shown()));
}

}  // namespace
