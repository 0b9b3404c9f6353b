// The procedural models: every name the game uses builds, faces wind outward (the renderer
// culls back faces), every vertex moves with a bone the model has, and the animals keep
// their relative sizes.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/ModelLibrary.h"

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
