// Render settings, sky materials, the main camera and the camera's projection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/GameObject.h"
#include "platform/core/Text.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SceneRenderSettings.h"
#include "platform/scene/Resources.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Resolves skies and colours from text, carries a scene's settings into the world's
// RenderSettings, and checks which camera is chosen and where it projects points. ResolveSky
// reports success by its return value and fills the gradient passed in. Scene values travel from
// the component through Apply to the service, and BeforeSceneUnload puts the defaults back. The
// resource root is shared by the whole process, so the test that moves it has to restore it.
TEST(RenderSettings, SkyMaterialsByNameOrColour) {
  SkyGradient g;
  EXPECT_TRUE(RenderSettings::ResolveSky("Default", g));
  EXPECT_TRUE(RenderSettings::ResolveSky("SnowSky", g));
  EXPECT_TRUE(RenderSettings::ResolveSky("JungleSky", g));
  ASSERT_TRUE(RenderSettings::ResolveSky("#5A8987", g));
  // A plain colour gives a flat sky. 0x5A is 90, so its red is 90 / 255, about 0.353.
  EXPECT_EQ(g.top, g.horizon);
  EXPECT_NEAR(g.top.r, 0x5A / 255.0f, 1e-6f);
  // Must come before DefineSky, which makes the same name resolve further down.
  EXPECT_FALSE(RenderSettings::ResolveSky("Nebula", g));
  EXPECT_FALSE(RenderSettings::ResolveSky("#12345", g));
  RenderSettings::DefineSky("Nebula", {{1, 0, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}});
  ASSERT_TRUE(RenderSettings::ResolveSky("Nebula", g));
  EXPECT_EQ(g.top, (Colour{1, 0, 1, 1}));
}

// The look's content files say where they are wrong, and the engine goes on without them.
TEST(RenderSettings, ABrokenSkyOrPaletteFileIsALocatedError) {
  testing_support::TempDir dir;
  // Kept for the last line of the test, since the root is static and outlives this world.
  const std::string before = Resources::Root();
  std::filesystem::create_directories(dir.path() / "resources/Skies");
  std::filesystem::create_directories(dir.path() / "resources/Terrains");
  std::ofstream(dir.path() / "resources/Skies/Broken.json")
      << R"({ "top": "#3F76C4", "horizon": "blue", "ground": "#6E6A66" })";
  std::ofstream(dir.path() / "resources/Skies/Extra.json")
      << R"({ "top": "#3F76C4", "horizon": "#3F76C4", "ground": "#6E6A66", "stars": 3 })";
  Resources::SetRoot(dir.path().string());
  TestWorld w;
  SkyGradient g;
  EXPECT_FALSE(RenderSettings::ResolveSky("Broken", g));
  EXPECT_TRUE(w.logged("Skies/Broken.json: horizon: expected a colour \"#RRGGBB\", found \"blue\""))
      << w.log();
  // All three colours in this file are valid; the extra key alone is enough to refuse it.
  EXPECT_FALSE(RenderSettings::ResolveSky("Extra", g));
  EXPECT_TRUE(w.logged("Skies/Extra.json: unknown key 'stars'")) << w.log();
  EXPECT_FALSE(RenderSettings::ResolveSky("Missing", g));
  EXPECT_TRUE(w.logged("Skies/Missing.json: the file cannot be read")) << w.log();
  // Reached even when a check above fails, because EXPECT macros do not return from the test.
  Resources::SetRoot(before);
}

TEST(RenderSettings, HexColours) {
  // Six digits leave alpha at 1 and eight set it: 80 is 128, so alpha is about 0.502. Lower case
  // is accepted, while a missing # or the three-digit form is not.
  struct Row {
    const char* text;
    bool ok;
    Colour c;
  } rows[] = {{"#FF0000", true, {1, 0, 0, 1}},
              {"#00ff0080", true, {0, 1, 0, 128 / 255.0f}},
              {"FF0000", false, {}},
              {"#GG0000", false, {}},
              {"#FFF", false, {}},
              {"", false, {}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    Colour c;
    EXPECT_EQ(ParseHexColour(r.text, c), r.ok);
    if (r.ok) {
      EXPECT_EQ(c, r.c);
    }
  }
}

TEST(RenderSettings, ASceneSetsThemAndUnloadingResetsThem) {
  TestWorld w;
  GameObject* go = w->CreateGameObject("Lighting");
  auto* s = go->AddComponent<SceneRenderSettings>();  // woken at once: applies the defaults
  s->fog = true;
  s->fogColour = {0.35f, 0.54f, 0.53f, 1};
  s->skybox = "JungleSky";
  // The defaults were applied when the component was added, so fields changed since then need a
  // second call.
  s->Apply();
  RenderSettings& rs = w->GetService<RenderSettings>();
  EXPECT_TRUE(rs.fog);
  EXPECT_EQ(rs.skybox, "JungleSky");
  EXPECT_EQ(rs.fogColour, s->fogColour);
  rs.BeforeSceneUnload();
  EXPECT_FALSE(rs.fog);
  EXPECT_EQ(rs.skybox, "Default");
}

TEST(RenderSettings, GetReachesTheCurrentWorlds) {
  TestWorld w;
  // Written through the static accessor and read through the world's service, so both must reach
  // the same object.
  RenderSettings::Get().fog = true;
  EXPECT_TRUE(w->GetService<RenderSettings>().fog);
}

TEST(Camera, TheMainCameraIsTheTaggedOneElseTheFirstEnabled) {
  TestWorld w;
  EXPECT_EQ(Camera::main(), nullptr);
  auto* a = w->CreateGameObject("A")->AddComponent<Camera>();
  auto* b = w->CreateGameObject("B")->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), a);
  // The tag is set after both cameras exist and still counts, so the choice is made at the time of
  // the call.
  b->gameObject()->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), b);
  b->SetEnabled(false);
  EXPECT_EQ(Camera::main(), a);
  // Switches off the object and not the component; either one takes a camera out of the choice.
  a->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Camera, ViewportPointsFollowTheWorldsAxes) {
  TestWorld w;
  auto* cam = w->CreateGameObject("Cam")->AddComponent<Camera>();
  cam->transform()->SetPosition({10, 2, 0});
  const float aspect = 16.0f / 9.0f;
  // An unturned camera looks along +z. The point lies 5 units straight ahead, so it lands in the
  // centre at (0.5, 0.5), with the distance in z.
  Vector3 ahead = cam->WorldToViewportPoint({10, 2, 5}, aspect);
  EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
  EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
  EXPECT_NEAR(ahead.z, 5, 1e-5f);
  // +x is right on the screen, +y up; behind the camera z is negative.
  EXPECT_GT(cam->WorldToViewportPoint({11, 2, 5}, aspect).x, 0.5f);
  EXPECT_GT(cam->WorldToViewportPoint({10, 3, 5}, aspect).y, 0.5f);
  EXPECT_LT(cam->WorldToViewportPoint({10, 2, -5}, aspect).z, 0);
  // The top edge of the view is half the field of view above the axis.
  cam->fieldOfView = 90;
  // Half of 90 degrees is 45, whose tangent is 1, so 5 units away the view reaches 5 units up:
  // from y = 2 to y = 7, the top edge at 1.0.
  EXPECT_NEAR(cam->WorldToViewportPoint({10, 7, 5}, aspect).y, 1.0f, 1e-4f);
  // Turned 90 degrees to the right, the camera looks along +x.
  cam->transform()->SetEulerAngles({0, 90, 0});
  // Now 5 units along +x is straight ahead, so the result is the centre again.
  Vector3 p = cam->WorldToViewportPoint({15, 2, 0}, aspect);
  EXPECT_NEAR(p.x, 0.5f, 1e-4f);
  EXPECT_NEAR(p.z, 5, 1e-4f);
}

}  // namespace
