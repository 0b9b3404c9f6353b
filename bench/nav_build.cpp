// Navigation mesh build time for a level-sized scene: a flat 200 x 200 terrain with 100 box
// obstacles at seeded random places, built from the scene's colliders as a scene load does.
// The figure is the median of several builds.
#include <cstdio>
#include <random>

#include "BenchUtil.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshService.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Terrain.h"

using namespace platform;

int main() {
  Debug::SetEcho(false);
  World world;
  GameObject* ground = world.CreateGameObject("Terrain");
  auto* terrain = ground->AddComponent<Terrain>();
  terrain->size = {200, 10, 200};

  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> place(5.0f, 195.0f), side(1.0f, 6.0f), turn(0.0f, 90.0f);
  for (int i = 0; i < 100; ++i) {
    GameObject* rock = world.CreateGameObject("Rock");
    rock->transform()->SetPosition({place(rng), 1.0f, place(rng)});
    rock->transform()->SetEulerAngles({0, turn(rng), 0});
    rock->AddComponent<BoxCollider>()->size = {side(rng), 2.0f, side(rng)};
  }

  auto& nav = world.GetService<NavMeshService>();
  bool ok = true;
  const double ms = bench::MedianMs(9, [&] { ok = nav.Build() && ok; });
  if (!ok) {
    std::fprintf(stderr, "nav_build: the mesh was not built\n");
    return 1;
  }
  bench::Print("nav_mesh_build_200x200", ms, "ms", 100);
  return 0;
}
