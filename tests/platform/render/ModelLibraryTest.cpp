// The procedural models: every name the game uses builds, faces wind outward (the renderer
// culls back faces), every vertex moves with a bone the model has, and the animals keep
// their relative sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/render/ModelLibrary.h"
#include "platform/render/internal/ModelBuilder.h"
#include "platform/render/internal/ModelRecipe.h"

using namespace platform;

namespace {

TEST(ModelLibrary, EveryNameTheGameUsesBuilds) {
  const char* names[] = {"Morvak",     "Deer",     "Ibex",       "Rhino",   "Rabbit",
                         "Elephant",   "Zebra",    "Crocodile",  "Lioness", "TreePine",
                         "TreeJungle", "RockSnow", "RockJungle", "Bush",    "WayPoint",
                         "DropPoint",  "Finish",   "Meat",       "Cave",    "Box"};
  for (const char* n : names) {
    SCOPED_TRACE(n);
    const ModelData* m = ModelLibrary::Find(n);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name, n);
    EXPECT_GT(m->vertices.size(), 12u);
    EXPECT_EQ(m->vertices.size() % 3, 0u);
    EXPECT_LE(m->bones.size(), static_cast<size_t>(ModelLibrary::kMaxBones));
  }
  EXPECT_EQ(ModelLibrary::Find("Unicorn"), nullptr);
  EXPECT_EQ(ModelLibrary::Find("deer"), nullptr);                     // names are exact
  EXPECT_EQ(ModelLibrary::Find("Deer"), ModelLibrary::Find("Deer"));  // built once
}

TEST(ModelLibrary, AnimalsHaveTheRigThePosesTurn) {
  for (const char* n :
       {"Morvak", "Deer", "Ibex", "Rhino", "Rabbit", "Elephant", "Zebra", "Crocodile", "Lioness"}) {
    SCOPED_TRACE(n);
    const ModelData* m = ModelLibrary::Find(n);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->animal);
    const AnimalRig& r = m->rig;
    for (int bone : {r.body, r.neck, r.head, r.tail, r.legs[0], r.legs[1], r.legs[2], r.legs[3]}) {
      ASSERT_GE(bone, 0);
      ASSERT_LT(bone, static_cast<int>(m->bones.size()));
    }
    // Parents come first, so the pose can walk the bones in order.
    for (size_t i = 0; i < m->bones.size(); ++i)
      EXPECT_LT(m->bones[i].parent, static_cast<int>(i));
    EXPECT_GT(r.hipHeight, 0);
    // Standing on the ground: feet at 0, nothing far below it.
    EXPECT_NEAR(m->boundsMin.y, 0, 0.05f);
  }
  EXPECT_FALSE(ModelLibrary::Find("TreePine")->animal);
  EXPECT_EQ(ModelLibrary::Find("TreePine")->bones.size(), 1u);
}

TEST(ModelLibrary, EveryVertexBelongsToABoneOfItsModel) {
  for (const std::string& n : ModelLibrary::Names()) {
    const ModelData* m = ModelLibrary::Find(n);
    ASSERT_NE(m, nullptr) << n;
    for (const MeshVertex& v : m->vertices)
      ASSERT_LT(v.bone, m->bones.size()) << n;
  }
}

TEST(ModelLibrary, FacesOfAClosedBoxWindOutward) {
  // The stored normal agrees with the winding, and points away from the box's centre.
  const ModelData* box = ModelLibrary::Find("Box");
  ASSERT_EQ(box->vertices.size(), 36u);
  for (size_t i = 0; i < box->vertices.size(); i += 3) {
    const MeshVertex* t = &box->vertices[i];
    Vector3 a{t[0].px, t[0].py, t[0].pz}, b{t[1].px, t[1].py, t[1].pz},
        c{t[2].px, t[2].py, t[2].pz};
    Vector3 n{t[0].nx, t[0].ny, t[0].nz};
    Vector3 wound = Vector3::Cross(b - a, c - a).normalized();
    EXPECT_NEAR(Vector3::Dot(wound, n), 1.0f, 1e-4f);
    EXPECT_GT(Vector3::Dot(n, (a + b + c) / 3.0f), 0.0f);
  }
  EXPECT_EQ(box->boundsMin, (Vector3{-0.5f, -0.5f, -0.5f}));
  EXPECT_EQ(box->boundsMax, (Vector3{0.5f, 0.5f, 0.5f}));
}

TEST(ModelLibrary, AnimalsKeepTheirRelativeSizes) {
  auto height = [](const char* n) { return ModelLibrary::Find(n)->boundsMax.y; };
  EXPECT_GT(height("Elephant"), height("Rhino"));
  EXPECT_GT(height("Rhino"), height("Deer") * 0.9f);
  EXPECT_GT(height("Deer"), height("Morvak"));
  EXPECT_GT(height("Morvak"), height("Rabbit"));
  EXPECT_GT(height("Rabbit"), height("Crocodile") * 0.5f);
  // The crocodile is long and low.
  const ModelData* croc = ModelLibrary::Find("Crocodile");
  EXPECT_GT(croc->boundsMax.z - croc->boundsMin.z, 4 * croc->boundsMax.y);
}

TEST(ModelLibrary, OnlyTheCoatTakesTheColourOverride) {
  // A zebra's stripes stay black under any coat colour; its coat faces do take it.
  const ModelData* zebra = ModelLibrary::Find("Zebra");
  int coat = 0, fixedDark = 0;
  for (const MeshVertex& v : zebra->vertices) {
    if (v.tint) ++coat;
    if (!v.tint && v.r < 40 && v.g < 40 && v.b < 40) ++fixedDark;
  }
  EXPECT_GT(coat, 0);
  EXPECT_GT(fixedDark, 0);
}

}  // namespace

namespace {

TEST(ModelLibrary, DetailFollowsTheSizeOnTheScreen) {
  // 360 pixels for a unit at distance 1: a 720-pixel-high view with a 90 degree field.
  const float ppu = 360;
  struct Case {
    const char* name;
    float radius, distance;
    ModelDetail want;
    float hideBelow = ModelLibrary::kHiddenBelowPixels;
  };
  const Case cases[] = {
      {"near", 2, 10, ModelDetail::Full},                    // 72 px
      {"just over the limit", 1, 44, ModelDetail::Full},     // 8.2 px
      {"just under the limit", 1, 46, ModelDetail::Coarse},  // 7.8 px
      {"far", 2, 200, ModelDetail::Coarse},                  // 3.6 px
      {"a dot", 0.5f, 400, ModelDetail::Hidden},             // 0.45 px
      {"camera inside", 2, 0, ModelDetail::Full},
      // A small plant whose recipe hides it below 10 px.
      {"plant near", 1, 30, ModelDetail::Full, 10},       // 12 px
      {"plant far off", 1, 40, ModelDetail::Hidden, 10},  // 9 px
      {"below the least it keeps", 0.5f, 400, ModelDetail::Hidden, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ModelLibrary::DetailFor(c.radius, c.distance, ppu, c.hideBelow), c.want);
  }
  // Twice the pixels (a window twice as high) keeps the full mesh twice as far.
  EXPECT_EQ(ModelLibrary::DetailFor(1, 46, 2 * ppu), ModelDetail::Full);
}

TEST(ModelLibrary, CoarseMeshIsTheSameModelWithFewerFaces) {
  for (const std::string& name : ModelLibrary::Names()) {
    SCOPED_TRACE(name);
    const ModelData* m = ModelLibrary::Find(name);
    ASSERT_FALSE(m->coarse.empty());
    EXPECT_LE(m->coarse.size(), m->vertices.size());
    EXPECT_EQ(m->coarse.size() % 3, 0u);
    // About the full model's box (a coarser ring has its corners on the same circle, at
    // other angles), and its vertices move with the same bones.
    const Vector3 size = m->boundsMax - m->boundsMin;
    const float slack = 0.1f * std::max({size.x, size.y, size.z});
    for (const MeshVertex& v : m->coarse) {
      ASSERT_LT(v.bone, m->bones.size());
      ASSERT_GE(v.px, m->boundsMin.x - slack);
      ASSERT_LE(v.px, m->boundsMax.x + slack);
      ASSERT_GE(v.py, m->boundsMin.y - slack);
      ASSERT_LE(v.py, m->boundsMax.y + slack);
      ASSERT_GE(v.pz, m->boundsMin.z - slack);
      ASSERT_LE(v.pz, m->boundsMax.z + slack);
    }
  }
  // The animals, made of round parts, lose a good share of their faces.
  const ModelData* deer = ModelLibrary::Find("Deer");
  EXPECT_LT(deer->coarse.size(), deer->vertices.size() * 9 / 10);
}

TEST(MeshBuilder, SharedVerticesKeepEveryTriangle) {
  MeshBuilder b;
  b.colour = {1, 0, 0};
  b.Box({0, 0, 0}, {1, 2, 3});
  b.colour = {0, 1, 0};
  b.Box({0, 0, 0}, {1, 2, 3});  // the same corners in another colour are other vertices
  const std::vector<MeshVertex>& flat = b.vertices();
  const IndexedMesh shared = ShareVertices(flat);
  // Each face's quad keeps its own four corners: 6 faces x 4 corners per box.
  EXPECT_EQ(shared.vertices.size(), 48u);
  ASSERT_EQ(shared.indices.size(), flat.size());
  for (size_t i = 0; i < flat.size(); ++i) {
    const MeshVertex& a = flat[i];
    const MeshVertex& s = shared.vertices[shared.indices[i]];
    ASSERT_EQ(a.px, s.px);
    ASSERT_EQ(a.py, s.py);
    ASSERT_EQ(a.pz, s.pz);
    ASSERT_NEAR(a.nx, s.nx, 1e-3f);
    ASSERT_NEAR(a.ny, s.ny, 1e-3f);
    ASSERT_NEAR(a.nz, s.nz, 1e-3f);
    ASSERT_EQ(a.g, s.g);
  }
}

}  // namespace

namespace {

// `text` with its first `from` replaced by `to`.
std::string With(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Recipes with a mistake say where it is; the table holds one mistake a row.
TEST(ModelRecipe, MistakesAreLocated) {
  const std::string animal =
      R"("body": {"length": 1, "height": 0.5, "width": 0.4}, "legs": {"length": 0.6, "radius": 0.05},
         "neck": {"length": 0.3, "rise": 30, "radius": 0.1},
         "head": {"length": 0.3, "height": 0.2, "width": 0.2, "ears": "round"},
         "tail": {"length": 0.3, "radius": 0.05, "droop": 30, "style": "plain"},
         "colours": {"coat": "#808080", "legs": "#808080", "muzzle": "#808080", "accent": "#000000"})";
  struct Row {
    std::string text, error;
  } rows[] = {
      {"[1, 2]", "expected an object at the top"},
      {R"({"parts": []})", "'coat' is missing"},
      {R"({"coat": "#FFFFFF"})", "'parts' is missing"},
      {R"({"coat": "#FFFFFF", "parts": [{"shape": "cone", "colour": "coat"}]})",
       "parts[0].shape: \"cone\" is not one of"},
      {R"({"coat": "#FFFFFF", "parts": [{"shape": "box", "centre": [0, 0, 0], "size": [1, 1]}]})",
       "parts[0]: 'colour' is missing"},
      {R"({"coat": "#FFFFFF", "parts": [{"shape": "box", "centre": [0, 0, 0], "size": [1, 1], "colour": "coat"}]})",
       "parts[0].size: expected three numbers"},
      {R"({"coat": "#FFFFFF", "parts": [{"shape": "disc", "centre": [0, 0, 0], "radius": 1, "sides": 2, "colour": "coat"}]})",
       "parts[0]: 'sides' (or 'slices') must be 3 to 64"},
      {R"({"coat": "#FFFFFF", "parts": [{"shape": "box", "centre": [0, 0, 0], "size": [1, 1, 1], "colour": "coat", "bone": "Head"}]})",
       "parts[0].bone: a prop has no bones"},
      {R"({"animal": {)" + animal + R"(, "features": ["wings"]}})",
       "animal.features[0]: unknown feature \"wings\""},
      {R"({"animal": {)" + animal +
           R"(}, "parts": [{"shape": "box", "centre": [0, 0, 0], "size": [1, 1, 1], "colour": "coat", "bone": "Wing"}]})",
       "parts[0].bone: no bone named \"Wing\""},
      {R"({"animal": {"body": {"length": 1, "height": 0.5, "width": 0.4}}})",
       "animal: 'legs' is missing"},
      {R"({"animal": {)" + animal + R"(, "eyes": 2}})", "animal: unknown key 'eyes'"},
      {R"({"coat": "#FFFFFF", "hideBelowPixels": 0.5, "parts": []})",
       "hideBelowPixels: expected a radius in pixels from 1 to 200"},
      {R"({"animal": {)" + animal + R"(}, "hideBelowPixels": 4})",
       "hideBelowPixels: only a prop is hidden by its size on the screen"},
      {R"({"animal": {)" + With(animal, R"("style": "plain")", R"("style": "plain", "curl": 200)") +
           "}}",
       "animal.tail.curl: must be 0 to 180 degrees"},
      {R"({"animal": {)" + With(animal, R"("style": "plain")", R"("style": "plain", "tip": -0.5)") +
           "}}",
       "animal.tail.tip: must be 0 to 1"},
      {R"({"animal": {)" +
           With(animal, R"("radius": 0.05})", R"("radius": 0.05, "thigh": "big"})") + "}}",
       "animal.legs.thigh: expected a number, found a string"},
      {R"({"animal": {)" +
           With(animal, R"("radius": 0.05})", R"("radius": 0.05, "paws": "round"})") + "}}",
       "animal.legs.paws: expected true or false, found a string"},
      {R"({"animal": {)" +
           With(animal, R"("ears": "round")", R"("ears": "round", "muzzle": "beak")") + "}}",
       "animal.head.muzzle: \"beak\" is not one of \"long\", \"short\", \"flat\""},
      {R"({"animal": {)" + animal + R"(, "trunk": {"length": 0, "radius": 0.1}}})",
       "animal.trunk.length: must be 0.001 to 10"},
      {R"({"animal": {)" + animal + R"(, "trunk": {"length": 1, "reach": 2}}})",
       "animal.trunk: unknown key 'reach'"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    ModelRecipe recipe;
    std::string error;
    EXPECT_FALSE(ParseModelRecipe(r.text, "Models/Test.json", recipe, error));
    EXPECT_NE(error.find("Models/Test.json"), std::string::npos) << error;
    EXPECT_NE(error.find(r.error), std::string::npos) << error;
  }
  // The same animal without a mistake builds, and its extra part moves with the head.
  ModelRecipe recipe;
  std::string error;
  ASSERT_TRUE(ParseModelRecipe(
      R"({"animal": {)" + animal +
          R"(}, "parts": [{"shape": "box", "centre": [0, 1, 0.6], "size": [0.1, 0.1, 0.1], "colour": "#FF0000", "bone": "Head"}]})",
      "Models/Test.json", recipe, error))
      << error;
  auto model = BuildModel("Test", recipe, 1);
  ASSERT_TRUE(model->animal);
  const MeshVertex& last = model->vertices.back();
  EXPECT_EQ(last.bone, model->rig.head);
  EXPECT_EQ(last.r, 255);
  EXPECT_EQ(last.tint, 0);
  // A prop's size below which it is not drawn reaches its model.
  ModelRecipe plant;
  ASSERT_TRUE(ParseModelRecipe(
      R"({"coat": "#00FF00", "hideBelowPixels": 6, "parts": [{"shape": "box", "centre": [0, 0, 0], "size": [1, 1, 1], "colour": "coat"}]})",
      "Models/Test.json", plant, error))
      << error;
  EXPECT_FLOAT_EQ(BuildModel("Plant", plant, 1)->hideBelowPixels, 6);
}

// The shapes the recipe asks for are where it puts them, on the bone that carries them.
struct Built {
  std::unique_ptr<ModelData> model;
  // The box round the vertices of one bone, at rest.
  Vector3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
};
Built Build(const std::string& animal, int bone) {
  ModelRecipe recipe;
  std::string error;
  Built b;
  EXPECT_TRUE(
      ParseModelRecipe(R"({"animal": {)" + animal + "}}", "Models/Test.json", recipe, error))
      << error;
  b.model = BuildModel("Test", recipe, 1);
  for (const MeshVertex& v : b.model->vertices) {
    if (v.bone != bone) continue;
    b.min = {std::min(b.min.x, v.px), std::min(b.min.y, v.py), std::min(b.min.z, v.pz)};
    b.max = {std::max(b.max.x, v.px), std::max(b.max.y, v.py), std::max(b.max.z, v.pz)};
  }
  return b;
}

TEST(ModelBuilder, ShapesFollowTheRecipeAndTheirBone) {
  // A tall animal: hips 1.6 up, the head about 2.3 up.
  const std::string animal =
      R"("body": {"length": 2, "height": 1.2, "width": 1}, "legs": {"length": 1.3, "radius": 0.2},
         "neck": {"length": 0.3, "rise": 20, "radius": 0.4},
         "head": {"length": 0.8, "height": 0.8, "width": 0.6, "ears": "none"},
         "tail": {"length": 0.6, "radius": 0.05, "droop": 70, "style": "plain"},
         "colours": {"coat": "#808080", "legs": "#808080", "muzzle": "#808080", "accent": "#000000"})";
  constexpr int kHead = 2, kTail = 3, kLegFL = 4, kLegBR = 7;
  const Built plain = Build(animal, kHead);
  {
    // A trunk hangs from the head, about its length lower; one longer than the head is
    // high stops short of the ground.
    const Built trunk = Build(animal + R"(, "trunk": {"length": 1, "radius": 0.15})", kHead);
    EXPECT_LT(trunk.min.y, plain.min.y - 0.6f);
    EXPECT_GT(trunk.min.y, plain.min.y - 1.0f);
    const Built longTrunk = Build(animal + R"(, "trunk": {"length": 8, "radius": 0.15})", kHead);
    EXPECT_GE(longTrunk.min.y, 0.0f);
    EXPECT_LT(longTrunk.min.y, 0.4f);
    // Its end is what the poses keep off the ground.
    EXPECT_EQ(trunk.model->rig.snout.bone, kHead);
    EXPECT_LE(trunk.model->rig.snout.point.y, trunk.min.y);
    EXPECT_GT(trunk.model->rig.snout.point.y, trunk.min.y - 0.08f);
  }
  {
    // Flap ears stand out past the neck (wider than this head), on the head.
    const Built ears =
        Build(With(animal, R"("ears": "none")", R"("ears": "flap", "earSize": 0.9)"), kHead);
    EXPECT_GT(ears.max.x, 0.4f + 0.05f);
    EXPECT_GT(ears.max.y - ears.min.y, 0.85f);
  }
  {
    // Thighs make each leg deeper where it meets the body: shoulders and haunches.
    const Built none = Build(animal, kLegFL);
    for (int leg : {kLegFL, kLegBR}) {
      const Built thigh =
          Build(With(animal, R"("radius": 0.2})", R"("radius": 0.2, "thigh": 0.35})"), leg);
      EXPECT_GT(thigh.max.z - thigh.min.z, (none.max.z - none.min.z) + 0.12f) << leg;
      EXPECT_GT(thigh.max.y, none.max.y + 0.1f) << leg;  // up the flank
    }
  }
  {
    // A curled tail ends higher than a straight one; a tail long enough to reach the ground
    // droops less and stays above it.
    const Built straight = Build(animal, kTail);
    const Built curled =
        Build(With(animal, R"("style": "plain")", R"("style": "plain", "curl": 120)"), kTail);
    EXPECT_GT(curled.model->rig.tailTip.point.y, straight.model->rig.tailTip.point.y + 0.2f);
    EXPECT_EQ(curled.model->rig.tailTip.bone, kTail);
    const Built longTail = Build(With(animal, R"("length": 0.6, "radius": 0.05, "droop": 70)",
                                      R"("length": 4, "radius": 0.05, "droop": 90)"),
                                 kTail);
    EXPECT_GT(longTail.min.y, 0.0f);
  }
  {
    // A flat muzzle reaches further forward than a long one, a short one less far.
    const auto front = [&](const char* muzzle) {
      return Build(With(animal, R"("ears": "none")",
                        std::string(R"("ears": "none", "muzzle": ")") + muzzle + "\""),
                   kHead)
          .max.z;
    };
    EXPECT_GT(front("flat"), front("long") + 0.1f);
    EXPECT_LT(front("short"), front("long") - 0.05f);
  }
}

}  // namespace
