// The terrain's mesh: it follows the physics terrain's heights, takes the colours of its
// look, and tells the renderer when it must be rebuilt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/core/GameObject.h"
#include "platform/physics/Terrain.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/scene/Resources.h"
#include "support/TempDir.h"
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
  // Kept between calls, yet every later edit in place, a move (the shades follow the world
  // position) and a change back are seen.
  std::string e, f, g;
  terrain->heights[7] = 0.4f;
  renderer->Describe(m, e);
  go->transform()->SetPosition({-45, 2, -50});
  renderer->Describe(m, f);
  go->transform()->SetPosition({-50, 2, -50});
  terrain->heights[7] = 0.3f;
  renderer->Describe(m, g);
  EXPECT_NE(d, e);
  EXPECT_NE(e, f);
  EXPECT_EQ(g, d);
}

// Looks of its own, in a folder of their own (each look is read once per run, by name).
TEST_F(TerrainMesh, PatchesGatherTheShadesAndBadPalettesSayWhere) {
  testing_support::TempDir dir;
  const std::string before = Resources::Root();
  std::filesystem::create_directories(dir.path() / "resources/Terrains");
  const std::string shades =
      R"("flat": ["#101010", "#404040", "#707070", "#A0A0A0"], "slope": "#202020",
         "rock": "#303030")";
  std::ofstream(dir.path() / "resources/Terrains/Mottled.json")
      << "{" << shades << R"(, "patches": 20 })";
  std::ofstream(dir.path() / "resources/Terrains/Speckled.json") << "{" << shades << "}";
  std::ofstream(dir.path() / "resources/Terrains/NineShades.json")
      << R"({ "flat": ["#101010", "#101010", "#101010", "#101010", "#101010", "#101010",
                       "#101010", "#101010", "#101010"], "slope": "#202020", "rock": "#303030" })";
  std::ofstream(dir.path() / "resources/Terrains/Shrunk.json")
      << "{" << shades << R"(, "patches": -4 })";
  Resources::SetRoot(dir.path().string());
  renderer->minCells = renderer->maxCells = 40;  // 2.5 units a cell
  // How often a cell's face has the shade of the face beside it, and how many shades show.
  auto measure = [&](const char* look, std::set<int>& seen) {
    renderer->look = look;
    auto v = renderer->BuildMesh();
    EXPECT_EQ(v.size(), 40u * 40u * 6u);
    int same = 0, pairs = 0;
    for (size_t i = 0; i + 6 < v.size(); i += 6) {
      seen.insert(v[i].r);
      same += v[i].r == v[i + 3].r;  // the cell's other face
      same += v[i].r == v[i + 6].r;  // the next cell's first face
      pairs += 2;
    }
    return static_cast<float>(same) / static_cast<float>(pairs);
  };
  std::set<int> mottledShades, speckledShades;
  const float mottled = measure("Mottled", mottledShades);
  const float speckled = measure("Speckled", speckledShades);
  EXPECT_GT(mottled, 0.6f);
  EXPECT_LT(speckled, 0.4f);
  EXPECT_EQ(mottledShades.size(), 4u);
  EXPECT_EQ(speckledShades.size(), 4u);
  EXPECT_FALSE(w.logged("Mottled")) << w.log();

  for (const char* look : {"NineShades", "Shrunk"}) {
    renderer->look = look;
    EXPECT_FALSE(renderer->BuildMesh().empty());
  }
  EXPECT_TRUE(w.logged("Terrains/NineShades.json: flat: expected a list of two to eight colours"))
      << w.log();
  EXPECT_TRUE(w.logged("Terrains/Shrunk.json: patches: expected a size in world units")) << w.log();
  Resources::SetRoot(before);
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
