// The terrain's mesh: it follows the physics terrain's heights, takes the colours of its
// look, and tells the renderer when it must be rebuilt.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/physics/Terrain.h"
#include "platform/render/TerrainRenderer.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

class TerrainMesh : public ::testing::Test {
 protected:
  void SetUp() override {
    go = w->CreateGameObject("Terrain");
    go->transform()->SetPosition({-50, 2, -50});
    terrain = go->AddComponent<Terrain>();
    terrain->size = {100, 20, 100};
    terrain->resolution = 5;
    terrain->heights.assign(25, 0.0f);
    renderer = go->AddComponent<TerrainRenderer>();
    renderer->apron = 0;
  }
  // Mean colour of the faces that face up within `minUp`..`maxUp`.
  static Colour MeanColour(const std::vector<MeshVertex>& v, float minUp, float maxUp) {
    float r = 0, g = 0, b = 0;
    int n = 0;
    for (const MeshVertex& m : v)
      if (m.ny >= minUp && m.ny <= maxUp) r += m.r, g += m.g, b += m.b, ++n;
    return n ? Colour{r / n / 255, g / n / 255, b / n / 255, 1} : Colour{0, 0, 0, 0};
  }
  TestWorld w;
  GameObject* go = nullptr;
  Terrain* terrain = nullptr;
  TerrainRenderer* renderer = nullptr;
};

TEST_F(TerrainMesh, FollowsTheHeightsInTheTerrainsOwnSpace) {
  terrain->heights[2 * 5 + 2] = 0.5f;  // the middle point, 10 units up
  auto v = renderer->BuildMesh();
  EXPECT_EQ(v.size(), 4u * 4u * 2u * 3u);  // 4 x 4 cells, two triangles each
  float top = 0;
  for (const MeshVertex& m : v) {
    top = std::max(top, m.py);
    EXPECT_GE(m.px, 0);
    EXPECT_LE(m.px, 100);
    EXPECT_GT(m.ny, 0);  // every face looks up
  }
  EXPECT_FLOAT_EQ(top, 10);
  Matrix4 model;
  std::string key;
  ASSERT_TRUE(renderer->Describe(model, key));
  EXPECT_EQ(model.MultiplyPoint3x4({0, 0, 0}), (Vector3{-50, 2, -50}));
}

TEST_F(TerrainMesh, SnowIsWhiteAndJungleIsGreen) {
  // Light and cool, but below white: the sunlight lifts it to white on the faces turned to
  // the sun, and the slopes turned away show their shade.
  auto snow = MeanColour(renderer->BuildMesh(), 0.9f, 1.0f);
  EXPECT_GT(snow.r, 0.65f);
  EXPECT_LT(snow.r, 0.9f);
  EXPECT_GE(snow.b, snow.r);
  renderer->look = "Jungle";
  auto jungle = MeanColour(renderer->BuildMesh(), 0.9f, 1.0f);
  EXPECT_GT(jungle.g, jungle.r + 0.1f);
  EXPECT_GT(jungle.g, jungle.b + 0.1f);
}

TEST_F(TerrainMesh, SteepSlopesTurnToRock) {
  // A cliff: the far rows stand 60 units above the near ones, 25 units away.
  terrain->size.y = 60;
  for (int z = 3; z < 5; ++z)
    for (int x = 0; x < 5; ++x)
      terrain->heights[z * 5 + x] = 1.0f;
  auto v = renderer->BuildMesh();
  Colour flat = MeanColour(v, 0.95f, 1.0f), cliff = MeanColour(v, 0.0f, 0.6f);
  ASSERT_GT(cliff.a, 0);
  EXPECT_LT(cliff.r + cliff.g + cliff.b, flat.r + flat.g + flat.b - 0.6f);
}

TEST_F(TerrainMesh, ALookWithoutAPaletteIsDrawnGreyAndSaysWhichFile) {
  renderer->look = "Desert";
  auto desert = renderer->BuildMesh();
  EXPECT_TRUE(w.logged("look \"Desert\"")) << w.log();
  EXPECT_TRUE(w.logged("Terrains/Desert.json")) << w.log();
  ASSERT_FALSE(desert.empty());
  EXPECT_EQ(desert[0].r, desert[0].g);
  EXPECT_EQ(desert[0].g, desert[0].b);
}

TEST_F(TerrainMesh, LargeGridsAreDrawnAtMostMaxCellsASide) {
  terrain->resolution = 257;
  terrain->heights.assign(257 * 257, 0.25f);
  renderer->maxCells = 32;
  auto v = renderer->BuildMesh();
  EXPECT_EQ(v.size(), 32u * 32u * 6u);
  for (const MeshVertex& m : v)
    EXPECT_NEAR(m.py, 5, 1e-4f);
}

TEST_F(TerrainMesh, TheApronReachesOutAtTheEdgesHeights) {
  renderer->apron = 200;
  auto v = renderer->BuildMesh();
  float minX = 0, maxZ = 0;
  for (const MeshVertex& m : v)
    minX = std::min(minX, m.px), maxZ = std::max(maxZ, m.pz);
  EXPECT_FLOAT_EQ(minX, -200);
  EXPECT_FLOAT_EQ(maxZ, 300);
}

TEST_F(TerrainMesh, TheKeyChangesWithWhatTheMeshIsMadeOf) {
  Matrix4 m;
  std::string a, b, c, d;
  renderer->Describe(m, a);
  terrain->heights[7] = 0.3f;
  renderer->Describe(m, b);
  renderer->look = "Jungle";
  renderer->Describe(m, c);
  renderer->Describe(m, d);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_EQ(c, d);
}

TEST(TerrainRendererAlone, WithoutATerrainThereIsNothingToDraw) {
  TestWorld w;
  auto* r = w->CreateGameObject("Ground")->AddComponent<TerrainRenderer>();
  Matrix4 m;
  std::string key;
  EXPECT_FALSE(r->Describe(m, key));
  EXPECT_TRUE(r->BuildMesh().empty());
}

}  // namespace
