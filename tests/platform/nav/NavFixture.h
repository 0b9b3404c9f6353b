// A small navigation world for tests: flat ground, box obstacles and agents built in code,
// stepped at 1/60 s a frame. The mesh is built by hand (Build), as a scene load would.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshService.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Terrain.h"
#include "support/TestWorld.h"

namespace nav_test {

using namespace platform;

inline float Flat(Vector3 a, Vector3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// The heading about y in degrees (0 along +z, 90 along +x).
inline float Yaw(const Transform* t) {
  Vector3 f = t->forward();
  return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}

class NavTest : public ::testing::Test {
 protected:
  testing_support::TestWorld tw;

  World& world() { return tw.world(); }
  NavMeshService& nav() { return world().GetService<NavMeshService>(); }

  // A flat terrain from (x0, z0) to (x0 + size, z0 + size) at height 0.
  GameObject* Ground(float x0 = -20, float z0 = -20, float size = 40) {
    GameObject* go = world().CreateGameObject("Ground");
    go->transform()->SetPosition({x0, 0, z0});
    go->AddComponent<Terrain>()->size = {size, 10, size};
    return go;
  }
  // A solid box standing on the ground: `center` x and z, full `size`.
  GameObject* Box(const char* name, Vector3 center, Vector3 size) {
    GameObject* go = world().CreateGameObject(name);
    go->transform()->SetPosition({center.x, size.y * 0.5f, center.z});
    go->AddComponent<BoxCollider>()->size = size;
    return go;
  }
  NavMeshAgent* Agent(Vector3 at, const char* name = "Agent") {
    GameObject* go = world().CreateGameObject(name);
    go->transform()->SetPosition(at);
    return go->AddComponent<NavMeshAgent>();
  }
  // Runs frames until the agent has come to rest (or `seconds` have passed).
  void Settle(NavMeshAgent* a, float seconds = 20) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      tw.step();
      if (i > 10 && a->velocity().magnitude() < 1e-3f) return;
    }
  }
};

}  // namespace nav_test
