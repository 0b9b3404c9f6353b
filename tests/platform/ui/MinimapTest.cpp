// The minimap: its camera height from the store, the mapping of world positions, and the
// icons that go with their objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "UiFixture.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/MinimapIcon.h"

using namespace platform;

namespace {

// Builds minimaps and icons in a test world and compares what the map reports with positions
// worked out by hand. The camera height lies in the preference store, which is opened in memory
// before and after each test, so a height stored by one does not reach the next. A test that needs
// a certain height stores it before making the minimap. No test hands an icon to the map; the map
// finds them in the world.
class MinimapTest : public ::testing::Test, public ui_test::UiFixture {
 protected:
  void SetUp() override { PlayerPrefs::OpenInMemory(); }
  void TearDown() override { PlayerPrefs::OpenInMemory(); }
  Minimap* MakeMinimap() {
    auto* map = Box("MiniMap", {1080, 520}, {200, 200})->AddComponent<Minimap>();
    map->fieldOfView = 90;  // the view reaches as far as the camera is high
    return map;
  }
  MinimapIcon* Icon(const std::string& name, Vector3 at) {
    GameObject* go = w->CreateGameObject(name);
    go->transform()->SetPosition(at);
    return go->AddComponent<MinimapIcon>();
  }
  bool Shows(const Minimap* map, const MinimapIcon* icon) {
    // The list is asked for anew on each call, so the answer follows objects switched off or
    // destroyed in between. Icons are told apart by address, since several may share a name.
    auto icons = map->Icons();
    return std::any_of(icons.begin(), icons.end(), [&](const auto& v) { return v.icon == icon; });
  }
};

TEST_F(MinimapTest, TheCameraHeightComesFromTheStoreAndGoesBackToIt) {
  Minimap* fresh = MakeMinimap();
  EXPECT_EQ(fresh->height(), fresh->defaultHeight) << "absent: the default";
  PlayerPrefs::SetFloat("MinimapCameraHeight", 80);
  Minimap* map = MakeMinimap();
  EXPECT_EQ(map->height(), 80);
  // One step in takes 10 off the height, 80 to 70, and the new height is in the store at once.
  map->ZoomIn();
  EXPECT_EQ(map->height(), 70);
  EXPECT_EQ(PlayerPrefs::GetFloat("MinimapCameraHeight"), 70);
  map->SetHeight(5000);
  EXPECT_EQ(map->height(), map->maxHeight);
}

TEST_F(MinimapTest, AStoredHeightThatIsNotANumberIsTheDefaultWithAWarning) {
  PlayerPrefs::SetFloat("MinimapCameraHeight", std::numeric_limits<float>::quiet_NaN());
  Minimap* map = MakeMinimap();
  EXPECT_EQ(map->height(), map->defaultHeight);
  EXPECT_TRUE(w.logged("\"MinimapCameraHeight\" holds nan")) << w.log();
  // A finite number is not replaced by the default, however far off: it is brought to the lower
  // limit.
  PlayerPrefs::SetFloat("MinimapCameraHeight", -1e30f);
  EXPECT_EQ(MakeMinimap()->height(), std::min(map->minHeight, map->maxHeight));  // clamped
}

TEST_F(MinimapTest, WorldPositionsMapAroundTheTarget) {
  PlayerPrefs::SetFloat("MinimapCameraHeight", 50);
  Minimap* map = MakeMinimap();
  GameObject* player = w->CreateGameObject("Player");
  player->transform()->SetPosition({100, 0, 100});
  map->SetTarget(player);
  // The target is the middle of the map. At height 50 the view reaches 50 units each way, so 25
  // along x and -25 along z give 0.5 and -0.5; the point's own height of 3 plays no part.
  const Vector2 p = map->WorldToMinimap({125, 3, 75});
  EXPECT_NEAR(p.x, 0.5f, 1e-5f);
  EXPECT_NEAR(p.y, -0.5f, 1e-5f);
  // The map's rectangle is centred on (1180, 620) and reaches 100 pixels each way: 1180 + 0.5 *
  // 100 = 1230 and 620 - 0.5 * 100 = 570.
  const Vector2 s = map->MinimapToScreen(p, {1280, 720});
  EXPECT_NEAR(s.x, 1230, 1e-3f);
  EXPECT_NEAR(s.y, 570, 1e-3f);
  map->rotateWithTarget = true;
  player->transform()->SetEulerAngles({0, 90, 0});  // facing +x
  const Vector2 ahead = map->WorldToMinimap({125, 0, 100});
  EXPECT_NEAR(ahead.x, 0, 1e-5f);
  EXPECT_NEAR(ahead.y, 0.5f, 1e-5f) << "what is ahead is up";
}

TEST_F(MinimapTest, IconsGoWithTheirObjectsAndComponents) {
  Minimap* map = MakeMinimap();
  MinimapIcon* deer = Icon("Deer", {10, 0, 10});
  MinimapIcon* meat = Icon("Meat", {-10, 0, 5});
  MinimapIcon* point = Icon("DropPoint", {0, 0, -20});
  EXPECT_TRUE(Shows(map, deer) && Shows(map, meat) && Shows(map, point));

  w->Destroy(deer->gameObject());  // at the end of the frame
  EXPECT_TRUE(Shows(map, deer));
  w.step();
  EXPECT_FALSE(Shows(map, deer));
  // Kept because the icon component is gone after the next step, while its object is still to be
  // asked about it.
  GameObject* meatPiece = meat->gameObject();
  meat->DestroyIcon();  // off the minimap at once; the object stays
  EXPECT_FALSE(Shows(map, meat));
  point->gameObject()->SetActive(false);
  EXPECT_FALSE(Shows(map, point)) << "hidden with its object";
  EXPECT_EQ(map->Icons().size(), 0u);
  w.step();
  EXPECT_EQ(meatPiece->GetComponent<MinimapIcon>(), nullptr);
  point->gameObject()->SetActive(true);
  EXPECT_TRUE(Shows(map, point));
}

TEST_F(MinimapTest, AnIconOutOfViewIsLeftOutOrHeldAtTheBorder) {
  PlayerPrefs::SetFloat("MinimapCameraHeight", 50);
  Minimap* map = MakeMinimap();
  MinimapIcon* far = Icon("Far", {200, 0, 0});
  EXPECT_FALSE(Shows(map, far));
  far->clampToBorder = true;
  auto icons = map->Icons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_TRUE(icons[0].atBorder);
  // 200 units is four times the reach of 50, so the position would be 4; it is held at 1, the
  // map's edge.
  EXPECT_NEAR(icons[0].position.x, 1, 1e-5f);
}

TEST_F(MinimapTest, IconsHeldAtTheBorderInOneDirectionDrawApartTheOthersStay) {
  PlayerPrefs::SetFloat("MinimapCameraHeight", 50);
  Minimap* map = MakeMinimap();  // 200 x 200 pixels from (1080, 520) on a 1280 x 720 screen
  const Vector2 screen{1280, 720};
  std::vector<MinimapIcon*> far;
  // At height 50 one unit is 100 / 50 = 2 pixels, so unspread these three would lie within about 4
  // pixels of each other and cover one another at 30 pixels each.
  for (float z : {0.0f, 1.0f, 2.0f}) {
    far.push_back(Icon("Far", {200, 0, z}));
    far.back()->clampToBorder = true;
  }
  MinimapIcon* near = Icon("Near", {20, 0, 10});
  const auto shown = map->IconsOnScreen(screen, 1.5f);
  ASSERT_EQ(shown.size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(shown[i].icon, far[i]);
    EXPECT_EQ(shown[i].size, 30);
    EXPECT_NEAR(shown[i].centre.x, 1280 - 15, 1e-3f) << "against the right edge";
    for (size_t j = 0; j < i; ++j)
      EXPECT_GE(std::fabs(shown[i].centre.y - shown[j].centre.y), 30) << "apart";
  }
  EXPECT_EQ(shown[3].icon, near);
  // Taken from the map's own mapping, so the check fails if spreading the held icons also moves
  // one that is in view.
  const Vector2 where = map->MinimapToScreen(map->WorldToMinimap({20, 0, 10}), screen);
  EXPECT_NEAR(shown[3].centre.x, where.x, 1e-3f) << "an icon in view is where it is";
  EXPECT_NEAR(shown[3].centre.y, where.y, 1e-3f);
}

}  // namespace
