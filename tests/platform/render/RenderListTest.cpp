// The renderer's list of model and terrain renderers follows them as they are enabled,
// disabled, deactivated with their object and destroyed, so it never has to scan the world.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/RenderList.h"
#include "platform/render/TerrainRenderer.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

size_t Live(const std::vector<Ref<ModelRenderer>>& list) {
  size_t n = 0;
  for (const auto& r : list)
    n += r ? 1 : 0;
  return n;
}

TEST(RenderList, FollowsRenderersAsTheyComeAndGo) {
  testing_support::TestWorld w;
  GameObject* parent = w->CreateGameObject("Herd");
  GameObject* deer = w->CreateGameObject("Deer", parent->transform());
  auto* a = deer->AddComponent<ModelRenderer>();
  auto* b = w->CreateGameObject("Tree")->AddComponent<ModelRenderer>();
  w->CreateGameObject("Ground")->AddComponent<TerrainRenderer>();
  w.step();
  const RenderList& list = w->GetService<RenderList>();
  EXPECT_EQ(Live(list.models()), 2u);
  EXPECT_EQ(list.terrains().size(), 1u);
  a->SetEnabled(false);
  EXPECT_EQ(Live(list.models()), 1u);
  a->SetEnabled(true);
  parent->SetActive(false);  // deactivated with its parent
  EXPECT_EQ(Live(list.models()), 1u);
  parent->SetActive(true);
  EXPECT_EQ(Live(list.models()), 2u);
  w->Destroy(b->gameObject());
  w.step();
  ASSERT_EQ(Live(list.models()), 1u);
  EXPECT_EQ(list.models()[0].get(), a);
}

// The main camera and the sun come from the list too: a tagged camera wins over an earlier
// untagged one, a disabled or destroyed one is passed over, and a world without any has none.
TEST(RenderList, FindsTheMainCameraAndTheSunWithoutAScan) {
  testing_support::TestWorld w;
  EXPECT_EQ(Camera::FindMain(w.world()), nullptr);
  EXPECT_EQ(Light::FindSun(w.world()), nullptr);
  auto* side = w->CreateGameObject("Side")->AddComponent<Camera>();
  GameObject* mainObj = w->CreateGameObject("Main Camera");
  mainObj->tag = "MainCamera";
  auto* main = mainObj->AddComponent<Camera>();
  auto* sun = w->CreateGameObject("Sun")->AddComponent<Light>();
  auto* moon = w->CreateGameObject("Moon")->AddComponent<Light>();
  w.step();
  EXPECT_EQ(Camera::FindMain(w.world()), main);
  EXPECT_EQ(Light::FindSun(w.world()), sun);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::FindMain(w.world()), side);
  main->SetEnabled(true);
  EXPECT_EQ(Camera::FindMain(w.world()), main);
  sun->gameObject()->SetActive(false);
  EXPECT_EQ(Light::FindSun(w.world()), moon);
  w->Destroy(moon->gameObject());
  w->Destroy(side->gameObject());
  w.step();
  EXPECT_EQ(Light::FindSun(w.world()), nullptr);
  w->Destroy(mainObj);
  w.step();
  EXPECT_EQ(Camera::FindMain(w.world()), nullptr);
}

}  // namespace
