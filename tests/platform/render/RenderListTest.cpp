// The renderer's list of model and terrain renderers follows them as they are enabled,
// disabled, deactivated with their object and destroyed, so it never has to scan the world.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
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

}  // namespace
