// The renderer on a small scene built in code, drawn offscreen and read back: the sky at the
// top, the ground at the bottom, fog, a model with a colour override, no camera, and the
// screenshot file. Skipped only where no GL context can be created at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/gl/RenderService.h"
#include "platform/physics/Terrain.h"
#include "platform/render/Camera.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/MinimapIcon.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIService.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

struct Pixel {
  int r, g, b;
};

class RenderFrameTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320, kHeight = 180;

  void SetUp() override {
    render_ = &w->GetService<RenderService>();
    WindowOptions opt;
    opt.width = kWidth;
    opt.height = kHeight;
    opt.hidden = true;
    opt.vsync = false;
    opt.resizable = false;
    if (!render_->Open(opt)) GTEST_SKIP() << "no GL context: " << render_->openError();
    // A camera 6 units over a flat 100 x 100 terrain, looking along +z and 10 degrees down:
    // the top rows see sky, the bottom rows ground a few units ahead.
    GameObject* cam = w->CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({50, 6, 5});
    cam->transform()->SetEulerAngles({10, 0, 0});
    camera_ = cam->AddComponent<Camera>();
    GameObject* ground = w->CreateGameObject("Terrain");
    terrain_ = ground->AddComponent<Terrain>();
    terrain_->size = {100, 10, 100};
    terrainRenderer_ = ground->AddComponent<TerrainRenderer>();
    settings().skybox = "#3366CC";
  }

  RenderSettings& settings() { return w->GetService<RenderSettings>(); }

  std::vector<std::uint8_t> Frame() {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    EXPECT_TRUE(render_->ReadPixels(rgba, width, height));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    return rgba;
  }
  // (x, y) from the top-left corner.
  static Pixel At(const std::vector<std::uint8_t>& rgba, int x, int y) {
    size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }

  TestWorld w;
  RenderService* render_ = nullptr;
  Camera* camera_ = nullptr;
  Terrain* terrain_ = nullptr;
  TerrainRenderer* terrainRenderer_ = nullptr;
};

TEST_F(RenderFrameTest, SkyAtTheTopSnowGroundAtTheBottom) {
  auto f = Frame();
  Pixel sky = At(f, kWidth / 2, 2);
  EXPECT_NEAR(sky.r, 0x33, 2);
  EXPECT_NEAR(sky.g, 0x66, 2);
  EXPECT_NEAR(sky.b, 0xCC, 2);
  Pixel ground = At(f, kWidth / 2, kHeight - 3);
  // Lit snow: bright, and not warmer than it is blue.
  EXPECT_GT(ground.r, 190);
  EXPECT_GT(ground.g, 190);
  EXPECT_GT(ground.b, 190);
  EXPECT_GE(ground.b, ground.r);
}

TEST_F(RenderFrameTest, JungleGroundIsGreen) {
  terrainRenderer_->look = "Jungle";
  auto f = Frame();
  Pixel ground = At(f, kWidth / 2, kHeight - 3);
  EXPECT_GT(ground.g, ground.r + 20);
  EXPECT_GT(ground.g, ground.b + 20);
}

TEST_F(RenderFrameTest, FogTakesTheDistantGroundButNotTheSky) {
  // Without fog the ground near the horizon is snow; thick magenta fog covers it.
  auto clearDay = Frame();
  const int nearHorizon = kHeight / 2 + 8;
  Pixel before = At(clearDay, kWidth / 2, nearHorizon);
  EXPECT_GT(before.g, 150);
  settings().fog = true;
  settings().fogColour = {1, 0, 1, 1};
  settings().fogDensity = 0.2f;
  auto foggy = Frame();
  Pixel after = At(foggy, kWidth / 2, nearHorizon);
  EXPECT_GT(after.r, 200);
  EXPECT_LT(after.g, 60);
  EXPECT_GT(after.b, 200);
  Pixel sky = At(foggy, kWidth / 2, 2);
  EXPECT_NEAR(sky.b, 0xCC, 2);
}

TEST_F(RenderFrameTest, GradientSkyIsDeeperOverheadThanAtTheHorizon) {
  settings().skybox = "Default";
  SkyGradient g;
  ASSERT_TRUE(RenderSettings::ResolveSky("Default", g));
  camera_->transform()->SetEulerAngles({-60, 0, 0});  // looking up
  auto f = Frame();
  Pixel top = At(f, kWidth / 2, 2);
  Pixel bottom = At(f, kWidth / 2, kHeight - 3);
  // Overhead is the darker blue, lower down the paler horizon colour.
  EXPECT_LT(top.r + top.g, bottom.r + bottom.g);
  EXPECT_GT(top.b, top.r);
}

TEST_F(RenderFrameTest, ModelWithColourOverrideShowsWhereItStands) {
  GameObject* box = w->CreateGameObject("Crate");
  box->transform()->SetPosition({50, 6, 12});  // straight ahead of the camera
  auto* mr = box->AddComponent<ModelRenderer>();
  mr->model = "Box";
  mr->colour = {1, 0, 0, 1};
  camera_->transform()->SetEulerAngles({0, 0, 0});
  auto f = Frame();
  Pixel centre = At(f, kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.r, 80);
  EXPECT_LT(centre.g, 40);
  EXPECT_LT(centre.b, 40);
  EXPECT_EQ(render_->lastFrame().models, 1);

  // Off to the right of the view (+x is right on screen) it is culled and the sky shows.
  box->transform()->SetPosition({80, 6, 12});
  f = Frame();
  EXPECT_EQ(render_->lastFrame().models, 0);
  EXPECT_EQ(render_->lastFrame().culled, 1);
  // Just right of the centre it shows on the right half.
  box->transform()->SetPosition({54, 6, 12});
  f = Frame();
  Pixel right = At(f, kWidth * 3 / 4, kHeight / 2);
  Pixel left = At(f, kWidth / 4, kHeight / 2);
  EXPECT_GT(right.r, 80);
  EXPECT_LT(right.g, 40);
  EXPECT_NEAR(left.b, 0xCC, 40);
}

// The camera keeps its subject in view: a prop on the line from the camera to the subject
// is left out, one beside the line or beyond the subject is drawn, and without a subject
// nothing is left out.
TEST_F(RenderFrameTest, PropsBetweenTheCameraAndItsSubjectAreNotDrawn) {
  camera_->transform()->SetEulerAngles({0, 0, 0});
  GameObject* subject = w->CreateGameObject("Animal");
  subject->transform()->SetPosition({50, 5.4f, 20});  // straight ahead, 15 units off
  camera_->subject = subject->transform();
  auto addBox = [&](const char* name, Vector3 at) {
    GameObject* box = w->CreateGameObject(name);
    box->transform()->SetPosition(at);
    auto* mr = box->AddComponent<ModelRenderer>();
    mr->model = "Box";
    mr->colour = {1, 0, 0, 1};
    return box;
  };
  struct Case {
    const char* name;
    Vector3 at;
    bool drawn;
  };
  const Case cases[] = {
      {"in the way", {50, 6, 12}, false},
      {"round the camera itself", {50, 6, 5}, false},
      {"half a unit off the line: the margin takes it", {51, 6, 12}, false},
      {"beside the line", {53, 6, 12}, true},
      {"beyond the subject", {50, 6, 26}, true},
      {"behind the camera", {50, 6, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* box = addBox(c.name, c.at);
    Frame();
    EXPECT_EQ(render_->lastFrame().cleared, c.drawn ? 0 : 1);
    Destroy(box);
    w.step();
  }
  // The box in the way hides the middle of the view without a subject, not with one.
  GameObject* box = addBox("in the way", {50, 6, 12});
  auto f = Frame();
  EXPECT_NEAR(At(f, kWidth / 2, kHeight / 2 - 5).b, 0xCC, 40) << "the sky shows through";
  camera_->subject = nullptr;
  f = Frame();
  EXPECT_EQ(render_->lastFrame().cleared, 0);
  EXPECT_GT(At(f, kWidth / 2, kHeight / 2 - 5).r, 80) << "the box covers the view";
  Destroy(box);
}

// A prop is placed once and kept there until it, a parent or its renderer's fields change:
// each of those changes moves what is drawn.
TEST_F(RenderFrameTest, APropFollowsItsParentAndItsRenderersFields) {
  camera_->transform()->SetEulerAngles({0, 0, 0});
  GameObject* group = w->CreateGameObject("Props");
  GameObject* box = w->CreateGameObject("Crate", group->transform());
  box->transform()->SetLocalPosition({50, 6, 12});  // straight ahead
  auto* mr = box->AddComponent<ModelRenderer>();
  mr->model = "Box";
  mr->colour = {1, 0, 0, 1};
  auto f = Frame();
  EXPECT_GT(At(f, kWidth / 2, kHeight / 2).r, 80);
  group->transform()->SetPosition({30, 0, 0});  // the parent takes it out of view
  Frame();
  EXPECT_EQ(render_->lastFrame().culled, 1);
  group->transform()->SetPosition({0, 0, 0});
  f = Frame();
  EXPECT_GT(At(f, kWidth / 2, kHeight / 2).r, 80);
  mr->offset = {30, 0, 0};  // the renderer's own offset does the same
  Frame();
  EXPECT_EQ(render_->lastFrame().culled, 1);
  mr->offset = {};
  f = Frame();
  EXPECT_LT(At(f, kWidth * 3 / 8, kHeight / 2).r, 80) << "a unit box leaves this pixel";
  mr->scale = 4;  // the renderer's scale alone widens it over that pixel
  f = Frame();
  EXPECT_GT(At(f, kWidth * 3 / 8, kHeight / 2).r, 80);
  // A camera with a subject leaves out a long box whose end meets the line to it, though
  // its middle lies far from that line.
  box->transform()->SetLocalPosition({62, 6, 12});
  mr->scale = 1;
  box->transform()->SetLocalScale({20, 1, 1});  // reaches from x 52 to 72
  GameObject* subject = w->CreateGameObject("Animal");
  subject->transform()->SetPosition({53, 5.4f, 20});
  camera_->subject = subject->transform();
  Frame();
  EXPECT_EQ(render_->lastFrame().cleared, 1);
}

// The ground is drawn from the heights as they are, also when they are edited in place: a
// slope raised up ahead of the camera covers sky in the very next frame, and flattened
// again it gives the sky back.
TEST_F(RenderFrameTest, HeightsEditedInPlaceShowInTheNextFrame) {
  terrain_->resolution = 2;
  terrain_->size = {100, 20, 100};
  terrain_->heights.assign(4, 0);
  settings().fog = false;
  auto isSky = [](Pixel p) { return std::abs(p.r - 0x33) < 12 && std::abs(p.b - 0xCC) < 12; };
  // Row 50 lies above the flat ground's horizon, under the far edge of the raised slope.
  ASSERT_TRUE(isSky(At(Frame(), kWidth / 2, 50)));
  terrain_->heights[2] = terrain_->heights[3] = 1;  // the far edge 20 units up
  EXPECT_FALSE(isSky(At(Frame(), kWidth / 2, 50)));
  terrain_->heights[2] = terrain_->heights[3] = 0;
  EXPECT_TRUE(isSky(At(Frame(), kWidth / 2, 50)));
}

// An animal's shadow lies on the ground under it, also while it is in the air (a jump): the
// ground under a deer two units up is darker than the bare ground was. Seen from below, a
// shadow left at the animal's own height would not show at all.
TEST_F(RenderFrameTest, AnAnimalsShadowLiesOnTheGroundUnderIt) {
  terrain_->resolution = 2;
  terrain_->heights.assign(4, 0);
  settings().fog = false;
  camera_->transform()->SetPosition({50, 1.5f, 2});
  const Vector3 under{50, 0, 7};
  // Where the ground under the deer is on screen, (x, y) from the top-left corner.
  const float aspect = static_cast<float>(kWidth) / kHeight;
  const Matrix4 vp = camera_->ProjectionMatrix(aspect) * camera_->ViewMatrix();
  float clip[4];
  for (int r = 0; r < 4; ++r)
    clip[r] = vp.at(r, 0) * under.x + vp.at(r, 1) * under.y + vp.at(r, 2) * under.z + vp.at(r, 3);
  const int x = static_cast<int>((clip[0] / clip[3] * 0.5f + 0.5f) * kWidth);
  const int y = static_cast<int>((0.5f - clip[1] / clip[3] * 0.5f) * kHeight);
  ASSERT_GT(y, kHeight / 2);  // below the middle of the view, under the deer
  ASSERT_LT(y, kHeight);
  const Pixel bare = At(Frame(), x, y);

  GameObject* deer = w->CreateGameObject("Deer");
  deer->transform()->SetPosition(under + Vector3{0, 2, 0});
  deer->AddComponent<ModelRenderer>()->model = "Deer";
  const Pixel shaded = At(Frame(), x, y);
  EXPECT_LT(shaded.g, bare.g * 0.9) << "bare " << bare.g << ", under the deer " << shaded.g;
}

// A long animal's shadow reaches back under its tail: beside a crocodile's tail, well behind
// its hips, the ground is darker than bare ground.
TEST_F(RenderFrameTest, ALongAnimalsShadowReachesUnderItsTail) {
  terrain_->resolution = 2;
  terrain_->heights.assign(4, 0);
  settings().fog = false;
  camera_->transform()->SetPosition({50, 1.5f, 2});
  const Vector3 beside{49.8f, 0, 7.75f};
  const float aspect = static_cast<float>(kWidth) / kHeight;
  const Matrix4 vp = camera_->ProjectionMatrix(aspect) * camera_->ViewMatrix();
  float clip[4];
  for (int r = 0; r < 4; ++r)
    clip[r] =
        vp.at(r, 0) * beside.x + vp.at(r, 1) * beside.y + vp.at(r, 2) * beside.z + vp.at(r, 3);
  const int x = static_cast<int>((clip[0] / clip[3] * 0.5f + 0.5f) * kWidth);
  const int y = static_cast<int>((0.5f - clip[1] / clip[3] * 0.5f) * kHeight);
  ASSERT_GT(y, kHeight / 2);
  ASSERT_LT(y, kHeight);
  const Pixel bare = At(Frame(), x, y);

  // Facing -x, so its tail lies along +x, 1.4 units of it between the hips and that point.
  GameObject* croc = w->CreateGameObject("Crocodile");
  croc->transform()->SetPosition({48.4f, 0, 8});
  croc->transform()->SetEulerAngles({0, -90, 0});
  croc->AddComponent<ModelRenderer>()->model = "Crocodile";
  const Pixel shaded = At(Frame(), x, y);
  EXPECT_LT(shaded.g, bare.g * 0.93) << "bare " << bare.g << ", beside the tail " << shaded.g;
}

TEST_F(RenderFrameTest, UnknownModelDrawsNothingAndSaysSoOnce) {
  GameObject* go = w->CreateGameObject("Ghost");
  go->transform()->SetPosition({50, 6, 12});
  go->AddComponent<ModelRenderer>()->model = "Unicorn";
  camera_->transform()->SetEulerAngles({0, 0, 0});
  Frame();
  Frame();
  EXPECT_EQ(render_->lastFrame().models, 0);
  int lines = 0;
  for (const auto& l : platform::Debug::Lines())
    if (l.text.find("no model named \"Unicorn\"") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(w.logged("Ghost"));
}

TEST_F(RenderFrameTest, WithoutACameraTheFrameIsBlack) {
  camera_->SetEnabled(false);
  auto f = Frame();
  Pixel p = At(f, kWidth / 2, kHeight / 2);
  EXPECT_EQ(p.r + p.g + p.b, 0);
}

TEST_F(RenderFrameTest, ScreenshotWritesThePngOfTheFrame) {
  auto path = std::filesystem::path(MORVAK_BINARY_DIR) / "render-test-shot.png";
  std::filesystem::remove(path);
  ASSERT_TRUE(render_->Screenshot(path.string()));
  std::vector<std::uint8_t> png;
  int width = 0, height = 0;
  std::string error;
  ASSERT_TRUE(ReadPng(path.string(), width, height, png, error)) << error;
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, kHeight);
  EXPECT_EQ(png, Frame());  // the same pixels, the top row first
  std::filesystem::remove(path);
}

TEST_F(RenderFrameTest, ScreenshotToAnUnwritablePathFailsWithAMessage) {
  EXPECT_FALSE(render_->Screenshot("/nonexistent-dir/x/shot.png"));
  EXPECT_TRUE(w.logged("/nonexistent-dir/x/shot.png"));
}

TEST_F(RenderFrameTest, FrameStepDrawsAndShows) {
  w.step(3);
  EXPECT_EQ(render_->framesDrawn(), 3);
  EXPECT_GE(render_->firstFrameMs(), 0);
  EXPECT_EQ(render_->lastFrame().terrains, 1);
}

// The HUD: a canvas at the reference resolution of the frame, so reference pixels are
// screen pixels.
class RenderHudTest : public RenderFrameTest {
 protected:
  void SetUp() override {
    RenderFrameTest::SetUp();
    if (IsSkipped()) return;
    canvas_ = w->CreateGameObject("Canvas");
    canvas_->AddComponent<Canvas>()->referenceResolution = {kWidth, kHeight};
  }
  // An object under the canvas anchored at the top-left corner: `x`, `y` from that corner
  // to the object's centre, y down.
  GameObject* Place(const char* name, float x, float y, float width, float height,
                    GameObject* parent = nullptr) {
    GameObject* go = w->CreateGameObject(name, (parent ? parent : canvas_)->transform());
    auto* rl = go->AddComponent<RectLayout>();
    rl->anchorMin = rl->anchorMax = {0, 1};
    rl->anchoredPosition = {x, -y};
    rl->sizeDelta = {width, height};
    return go;
  }
  GameObject* canvas_ = nullptr;
};

// A minimap's frame lies round the outside of its rectangle, as wide as asked.
TEST_F(RenderHudTest, MinimapBorderFramesTheMap) {
  auto* minimap = Place("Minimap", 260, 60, 100, 100)->AddComponent<Minimap>();
  minimap->borderWidth = 4;
  minimap->borderColour = {0, 0, 1, 1};
  auto f = Frame();
  const Pixel above = At(f, 260, 8), left = At(f, 208, 60), clear = At(f, 260, 3);
  for (const Pixel& p : {above, left}) {
    EXPECT_GT(p.b, 200);
    EXPECT_LT(p.r, 40);
  }
  EXPECT_GT(clear.r + clear.g, 150);  // beyond the frame
}

TEST_F(RenderHudTest, ImageShowsItsColourAtItsPlace) {
  Place("HealthBar", 40, 20, 60, 20)->AddComponent<Image>()->colour = {0, 1, 0, 1};
  auto f = Frame();
  Pixel in = At(f, 40, 20);
  EXPECT_LT(in.r, 10);
  EXPECT_GT(in.g, 245);
  EXPECT_LT(in.b, 10);
  Pixel out = At(f, 40, 40);  // below the bar: the sky again
  EXPECT_NEAR(out.b, 0xCC, 2);
}

TEST_F(RenderHudTest, FilledImageShowsOnlyItsFill) {
  auto* bar = Place("HealthBar", 100, 20, 100, 20)->AddComponent<Image>();
  bar->colour = {1, 0, 0, 1};
  bar->type = Image::Type::Filled;
  bar->SetFillAmount(0.3f);  // from the left: x 50 .. 80 of 50 .. 150
  auto f = Frame();
  EXPECT_GT(At(f, 60, 20).r, 245);
  EXPECT_NEAR(At(f, 120, 20).b, 0xCC, 2);
}

TEST_F(RenderHudTest, HalfTransparentPanelBlendsWithTheSky) {
  Place("Panel", 40, 20, 60, 20)->AddComponent<Image>()->colour = {0, 0, 0, 0.5f};
  auto f = Frame();
  Pixel p = At(f, 40, 20);
  EXPECT_NEAR(p.b, 0xCC / 2, 3);
}

TEST_F(RenderHudTest, TextDrawsLettersInItsColour) {
  GameObject* panel = Place("Panel", 80, 30, 140, 40);
  panel->AddComponent<Image>()->colour = {0, 0, 0, 1};
  GameObject* label = Place("Label", 70, 20, 140, 40, panel);
  auto* rl = label->GetComponent<RectLayout>();
  rl->anchorMin = {0, 0};
  rl->anchorMax = {1, 1};
  rl->sizeDelta = {0, 0};
  rl->anchoredPosition = {0, 0};
  auto* text = label->AddComponent<Text>();
  text->text = "HUNT";
  text->fontSize = 30;
  text->colour = {1, 1, 0, 1};
  text->alignment = Text::Alignment::MiddleCenter;
  auto f = Frame();
  int yellow = 0;
  for (int y = 10; y < 50; ++y)
    for (int x = 10; x < 150; ++x) {
      Pixel p = At(f, x, y);
      if (p.r > 200 && p.g > 200 && p.b < 60) ++yellow;
    }
  // Four capital letters 30 pixels high: well over a hundred lit pixels, far from all 5600.
  EXPECT_GT(yellow, 150);
  EXPECT_LT(yellow, 2500);
}

// A label drawn frame after frame shows each change of what it says and how in the very
// next frame: its text, its size, its alignment and its box.
TEST_F(RenderHudTest, ALabelsChangesShowInTheNextFrame) {
  GameObject* label = Place("Label", 160, 40, 300, 60);
  auto* text = label->AddComponent<Text>();
  text->text = "I";
  text->fontSize = 30;
  text->colour = {1, 1, 0, 1};
  text->alignment = Text::Alignment::MiddleCenter;
  // The box round the label's lit pixels (x0, y0, x1, y1), from the top-left corner.
  struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
  };
  auto lit = [&] {
    const auto f = Frame();
    Box b;
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Pixel p = At(f, x, y);
        if (p.r > 200 && p.g > 200 && p.b < 60)
          b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x),
          b.y1 = std::max(b.y1, y);
      }
    return b;
  };
  const Box one = lit();
  ASSERT_GE(one.x1, one.x0);
  EXPECT_EQ(lit().x0, one.x0) << "the same label again";
  text->text = "IIIIIIII";
  const Box eight = lit();
  EXPECT_LT(eight.x0, one.x0 - 20);
  EXPECT_GT(eight.x1, one.x1 + 20);
  text->alignment = Text::Alignment::MiddleLeft;
  const Box left = lit();
  EXPECT_LT(left.x0, 20);
  label->GetComponent<RectLayout>()->sizeDelta = {200, 60};  // the left edge moves in by 50
  const Box narrower = lit();
  EXPECT_NEAR(narrower.x0, left.x0 + 50, 2);
  text->fontSize = 60;
  const Box large = lit();
  EXPECT_GT(large.y1 - large.y0, (eight.y1 - eight.y0) * 3 / 2);
  text->fontSize = 30;
  text->text = "";
  EXPECT_LT(lit().x1, 0) << "nothing to draw";
  text->text = "IIIIIIII";  // laid out again after a frame without it
  EXPECT_NEAR(lit().x0, narrower.x0, 1);
}

// A text with letters beyond the ASCII, after one in the same size that had none: both show,
// the first from the atlas it was laid out in, the second from the one baked with them all.
TEST_F(RenderHudTest, AccentedLettersShowBesideAnEarlierPlainText) {
  auto label = [&](const char* name, float y, const char* text) {
    auto* t = Place(name, 80, y, 140, 40)->AddComponent<Text>();
    t->text = text;
    t->fontSize = 30;
    t->colour = {1, 1, 0, 1};
    t->alignment = Text::Alignment::MiddleCenter;
  };
  label("Plain", 30, "HUNT");
  label("Accented", 90, "\xc3\x89T\xc3\x89");  // ÉTÉ
  auto f = Frame();
  auto yellowIn = [&](int top) {
    int n = 0;
    for (int y = top; y < top + 40; ++y)
      for (int x = 10; x < 150; ++x) {
        const Pixel p = At(f, x, y);
        if (p.r > 200 && p.g > 200 && p.b < 60) ++n;
      }
    return n;
  };
  EXPECT_GT(yellowIn(10), 150);
  EXPECT_GT(yellowIn(70), 150);
}

TEST_F(RenderHudTest, SpritePictureIsTintedByTheImageColour) {
  // A 2 x 2 picture: orange on top, blue below.
  auto file = (std::filesystem::path(MORVAK_BINARY_DIR) / "render-test-sprite.png").string();
  std::vector<std::uint8_t> px = {255, 128, 0,   255, 255, 128, 0,   255,
                                  0,   0,   255, 255, 0,   0,   255, 255};
  std::string error;
  ASSERT_TRUE(WritePng(file, 2, 2, px, error)) << error;
  auto sprite = Sprite::LoadPng(file, "UI/Test", error);
  ASSERT_NE(sprite, nullptr) << error;
  auto* image = Place("Icon", 50, 50, 80, 80)->AddComponent<Image>();
  image->sprite = sprite.get();
  image->colour = {1, 1, 1, 1};
  auto f = Frame();
  Pixel top = At(f, 50, 15), bottom = At(f, 50, 85);
  EXPECT_GT(top.r, 245);
  EXPECT_NEAR(top.g, 128, 3);
  EXPECT_LT(top.b, 10);
  EXPECT_GT(bottom.b, 245);
  EXPECT_LT(bottom.r, 10);
  image->colour = {0.5f, 1, 1, 1};  // the tint multiplies
  EXPECT_NEAR(At(Frame(), 50, 15).r, 128, 3);
  std::filesystem::remove(file);
}

// A picture drawn far smaller than it is shows the average of its pixels: the whole chain of
// smaller pictures is there (odd sizes included), or the texture would sample black.
TEST_F(RenderHudTest, PictureDrawnSmallShowsItsAverage) {
  constexpr int kSide = 63, kTall = 47;  // a checkerboard of single black and white pixels
  std::vector<std::uint8_t> px;
  for (int y = 0; y < kTall; ++y)
    for (int x = 0; x < kSide; ++x) {
      const std::uint8_t v = (x + y) % 2 ? 255 : 0;
      px.insert(px.end(), {v, v, v, 255});
    }
  auto file = (std::filesystem::path(MORVAK_BINARY_DIR) / "render-test-checks.png").string();
  std::string error;
  ASSERT_TRUE(WritePng(file, kSide, kTall, px, error)) << error;
  auto sprite = Sprite::LoadPng(file, "UI/Checks", error);
  ASSERT_NE(sprite, nullptr) << error;
  auto* image = Place("Icon", 50, 50, 8, 6)->AddComponent<Image>();
  image->sprite = sprite.get();
  const Pixel p = At(Frame(), 50, 50);
  EXPECT_NEAR(p.r, 128, 28);
  EXPECT_NEAR(p.g, 128, 28);
  std::filesystem::remove(file);
}

TEST_F(RenderHudTest, DownloadedPictureShowsAndIsReplaced) {
  std::string error;
  auto sprite = Sprite::FromPixels("https://example.org/icon.png", {0, 255, 0, 255}, 1, 1, error);
  ASSERT_NE(sprite, nullptr) << error;
  auto* image = Place("Icon", 50, 50, 40, 40)->AddComponent<Image>();
  image->sprite = sprite.get();
  EXPECT_GT(At(Frame(), 50, 50).g, 245);
  ASSERT_TRUE(sprite->SetPixels({255, 0, 255, 255}, 1, 1, error)) << error;
  Pixel p = At(Frame(), 50, 50);  // the new picture, not the first one kept on the GPU
  EXPECT_GT(p.r, 245);
  EXPECT_LT(p.g, 10);
  image->sprite = nullptr;
  sprite.reset();                         // gone: its texture goes with the next frame
  EXPECT_GT(At(Frame(), 50, 50).g, 245);  // a plain white rectangle now
}

TEST_F(RenderHudTest, RadialFillFromTheTopClockwise) {
  camera_->transform()->SetEulerAngles({-45, 0, 0});  // sky behind the whole image
  settings().skybox = "#3366CC";
  auto* image = Place("Stamina", 60, 60, 80, 80)->AddComponent<Image>();
  image->colour = {1, 0, 0, 1};
  image->type = Image::Type::Filled;
  image->fillMethod = Image::FillMethod::Radial360;
  image->fillOrigin = 2;        // top
  image->SetFillAmount(0.25f);  // twelve to three o'clock: the top right quarter
  auto f = Frame();
  EXPECT_GT(At(f, 80, 40).r, 245);        // top right
  EXPECT_NEAR(At(f, 40, 40).b, 0xCC, 2);  // top left: sky
  EXPECT_NEAR(At(f, 80, 80).b, 0xCC, 2);  // bottom right: sky
  image->fillClockwise = false;
  f = Frame();
  EXPECT_GT(At(f, 40, 40).r, 245);
  EXPECT_NEAR(At(f, 80, 40).b, 0xCC, 2);
}

TEST_F(RenderHudTest, UnknownFontFallsBackToTheDefault) {
  auto* text = Place("Label", 80, 30, 140, 40)->AddComponent<Text>();
  text->text = "HUNT";
  text->fontSize = 30;
  text->font = "Fonts/NoSuchFont";
  text->colour = {1, 1, 0, 1};
  auto f = Frame();
  int yellow = 0;
  for (int y = 10; y < 50; ++y)
    for (int x = 10; x < 150; ++x)
      if (At(f, x, y).r > 200 && At(f, x, y).b < 60) ++yellow;
  EXPECT_GT(yellow, 100);
  EXPECT_TRUE(w.logged("font \"Fonts/NoSuchFont\""));
}

TEST_F(RenderHudTest, MinimapShowsTheGroundAndTheIcons) {
  GameObject* player = w->CreateGameObject("Player");
  player->transform()->SetPosition({50, 0, 50});
  GameObject* deer = w->CreateGameObject("Deer");
  // 6 units east of the player: the map reaches 17.3 units to each edge, so 17 pixels right
  // of its centre, clear of the player's marker there.
  deer->transform()->SetPosition({56, 0, 50});
  auto* icon = deer->AddComponent<MinimapIcon>();
  icon->colour = {1, 0, 0, 1};
  icon->size = 10;
  auto* minimap = Place("Minimap", 260, 60, 100, 100)->AddComponent<Minimap>();
  minimap->target = player;
  minimap->SetHeight(30);
  auto f = Frame();
  Pixel deerAt = At(f, 277, 60), marker = At(f, 260, 60), corner = At(f, 220, 20);
  EXPECT_GT(deerAt.r, 200);  // the icon
  EXPECT_LT(deerAt.g, 60);
  EXPECT_GT(marker.r, 200);  // the player's yellow marker
  EXPECT_GT(marker.g, 150);
  EXPECT_LT(marker.b, 100);
  EXPECT_GT(corner.r, 190);  // snow seen from above, not the sky
  EXPECT_GT(corner.g, 190);
  // An icon out of the map's view is not drawn.
  deer->transform()->SetPosition({95, 0, 95});
  f = Frame();
  EXPECT_GT(At(f, 277, 60).g, 190);
}

TEST_F(RenderHudTest, MinimapKeepsItsPictureUntilTheTargetMovesFar) {
  GameObject* player = w->CreateGameObject("Player");
  player->transform()->SetPosition({25, 0, 25});
  // A dark rock beside the player shows on the snow of the map (3 to 9 units east of the
  // player: 9 to 26 pixels right of the map's centre, where the player's marker is).
  GameObject* rock = w->CreateGameObject("Rock");
  rock->transform()->SetPosition({31, 0, 25});
  rock->AddComponent<ModelRenderer>()->model = "Box";
  rock->GetComponent<ModelRenderer>()->scale = 6;
  rock->GetComponent<ModelRenderer>()->colour = {0.1f, 0.1f, 0.1f, 1};
  auto* minimap = Place("Minimap", 260, 60, 100, 100)->AddComponent<Minimap>();
  minimap->target = player;
  minimap->SetHeight(30);
  auto f = Frame();
  EXPECT_EQ(render_->lastFrame().minimapRedraws, 1);
  EXPECT_LT(At(f, 277, 60).r, 120);  // the box
  // A still view shows the kept picture, however long it stays still.
  for (int i = 0; i < 10; ++i) {
    f = Frame();
    EXPECT_EQ(render_->lastFrame().minimapRedraws, 0);
    EXPECT_EQ(render_->lastFrame().offscreenPasses, 0);
  }
  EXPECT_LT(At(f, 277, 60).r, 120);
  // The box moves: the map is drawn anew although its view did not move.
  rock->transform()->SetPosition({31, 0, 30});
  f = Frame();
  EXPECT_EQ(render_->lastFrame().minimapRedraws, 1);
  // The target moves far: the map is drawn anew at once and the box is gone from it.
  player->transform()->SetPosition({70, 0, 70});
  f = Frame();
  EXPECT_EQ(render_->lastFrame().minimapRedraws, 1);
  EXPECT_GT(At(f, 277, 60).r, 190);
  EXPECT_GT(At(f, 277, 60).g, 190);
}

TEST_F(RenderHudTest, PressedButtonLooksDarker) {
  GameObject* go = Place("Pause", 40, 20, 60, 30);
  go->AddComponent<Image>()->colour = Colour::white();
  go->AddComponent<Button>();
  const Pixel up = At(Frame(), 40, 20);
  auto& ui = w->GetService<UIService>();
  ui.PointerDown(-1, {40, kHeight - 20.0f});
  const Pixel down = At(Frame(), 40, 20);
  ui.PointerUp(-1, {40, kHeight - 20.0f});
  EXPECT_GT(up.r, 250);
  EXPECT_LT(down.r, up.r - 30);
  EXPECT_EQ(At(Frame(), 40, 20).r, up.r);
}

TEST(RenderServiceClosed, DrawsNothingAndScreenshotsFail) {
  TestWorld w;
  auto& render = w->GetService<RenderService>();
  w.step(2);  // no window: the drawing step does nothing
  EXPECT_EQ(render.framesDrawn(), 0);
  EXPECT_FALSE(render.Screenshot("never.png"));
  EXPECT_TRUE(w.logged("nothing is drawn"));
}

}  // namespace

namespace {

// A box turned about the view axis in front of a plain background: its slanted edges show
// blended pixels, between the face's colour and the background's, only where the 3D view is
// drawn with several samples a pixel; the frame read back (the screenshot's path) is the
// resolved picture.
TEST(RenderSamples, SmoothEdgesWhereSamplesAreAskedAndTheDriverGivesThem) {
  struct Case {
    int asked;
    bool smooth;
  };
  // llvmpipe, on which these tests run, gives samples when asked but is a software renderer,
  // so the game's own choice leaves them off there.
  const Case cases[] = {{1, false}, {4, true}, {WindowOptions::kAutoSamples, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE("samples asked: " + std::to_string(k.asked));
    TestWorld w;
    auto& render = w->GetService<RenderService>();
    WindowOptions opt;
    opt.width = 160;
    opt.height = 120;
    opt.hidden = true;
    opt.vsync = false;
    opt.samples = k.asked;
    if (!render.Open(opt)) GTEST_SKIP() << "no GL context: " << render.openError();
    if (k.asked > 1 && render.samples() == 1) {
      EXPECT_TRUE(w.logged("edges not smoothed"));
      continue;  // the driver gives none: drawn as before, said once
    }
    GameObject* cam = w->CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColour;
    camera->backgroundColour = {0, 0, 0, 1};
    GameObject* box = w->CreateGameObject("Box");
    box->transform()->SetPosition({0, 0, 4});
    box->transform()->SetEulerAngles({0, 0, 30});
    auto* mr = box->AddComponent<ModelRenderer>();
    mr->model = "Box";
    mr->colour = {1, 1, 1, 1};
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(render.ReadPixels(rgba, width, height));
    ASSERT_EQ(width, 160);
    const size_t centre = (static_cast<size_t>(height / 2) * static_cast<size_t>(width) +
                           static_cast<size_t>(width / 2)) *
                          4;
    const int face = rgba[centre];
    ASSERT_GT(face, 100);
    int blended = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
      if (rgba[i] > 20 && rgba[i] < face - 20) ++blended;
    if (k.smooth) {
      EXPECT_GE(render.samples(), 2);
      EXPECT_GT(blended, 40);  // along the four slanted edges
    } else {
      EXPECT_EQ(render.samples(), 1);
      EXPECT_LT(blended, 5);
    }
    EXPECT_FALSE(w.logged("refused"));
  }
}

}  // namespace
