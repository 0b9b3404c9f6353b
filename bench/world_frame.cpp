// The cost of one frame of a busy level: a hilly terrain, 200 rigid bodies (animals that
// walk, carcasses and meat that fall and rest), 50 trigger volumes (way points, caves,
// meat pieces) that the walkers cross, and the navigation agents of AddAgents. Prints the
// median wall-clock time of World::Step(1/60) over 300 frames.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "BenchUtil.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"

using namespace platform;

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // seconds per frame
constexpr float kLevelSize = 200;       // world units along x and z
constexpr int kBodies = 200;
constexpr int kTriggers = 50;
constexpr int kAgents = 200;
constexpr int kWarmUpFrames = 120;
constexpr int kMeasuredFrames = 300;

// Median frame time of `world` after a warm-up, in milliseconds.
double MedianFrameMs(World& world) {
  for (int i = 0; i < kWarmUpFrames; ++i)
    world.Step(kFrame);
  return bench::MedianMs(kMeasuredFrames, [&] { world.Step(kFrame); });
}

// Walks its kinematic body round a circle over the ground (seconds of game time, world units).
class Walker final : public Behaviour {
 public:
  Vector3 centre;
  float radius = 5, speed = 3, phase = 0;
  void Update() override {
    float a = phase + Time::time() * speed / radius;
    Vector3 p = centre + Vector3{std::cos(a) * radius, 0, std::sin(a) * radius};
    transform()->SetPosition(p);
    transform()->SetEulerAngles({0, -a * Mathf::Rad2Deg, 0});
  }
};

Terrain* AddTerrain(World& world) {
  GameObject* go = world.CreateGameObject("Terrain");
  go->transform()->SetPosition({-kLevelSize / 2, 0, -kLevelSize / 2});
  auto* t = go->AddComponent<Terrain>();
  t->size = {kLevelSize, 12, kLevelSize};
  t->resolution = 65;
  t->heights.resize(65 * 65);
  for (int z = 0; z < 65; ++z)
    for (int x = 0; x < 65; ++x)
      t->heights[static_cast<size_t>(z * 65 + x)] =
          0.5f +
          0.25f * std::sin(static_cast<float>(x) * 0.2f) * std::cos(static_cast<float>(z) * 0.15f);
  go->AddComponent<TerrainCollider>();
  return t;
}

Vector3 OnGround(const Terrain& t, float x, float z, float lift) {
  Vector3 p{x, 0, z};
  p.y = t.GetPosition().y + t.SampleHeight(p) + lift;
  return p;
}

void AddBodies(World& world, const Terrain& t, int count) {
  for (int i = 0; i < count; ++i) {
    float x = (bench::Hash(i, 1) - 0.5f) * kLevelSize * 0.8f,
          z = (bench::Hash(i, 2) - 0.5f) * kLevelSize * 0.8f;
    GameObject* go = world.CreateGameObject("Body" + std::to_string(i));
    if (i % 4 != 0) {
      // An animal: a kinematic capsule body that walks, with a trigger at its head.
      go->transform()->SetPosition(OnGround(t, x, z, 1));
      auto* c = go->AddComponent<CapsuleCollider>();
      c->radius = 0.5f;
      c->height = 2;
      c->direction = 2;
      auto* rb = go->AddComponent<Rigidbody>();
      rb->isKinematic = true;
      auto* w = go->AddComponent<Walker>();
      w->centre = go->transform()->position();
      w->phase = bench::Hash(i, 3) * 6.28f;
      w->speed = 2 + 3 * bench::Hash(i, 4);
    } else {
      // A carcass or a piece of meat: dynamic, dropped onto the ground.
      go->transform()->SetPosition(OnGround(t, x, z, 2 + 3 * bench::Hash(i, 5)));
      if (i % 8 == 0)
        go->AddComponent<BoxCollider>()->size = {1, 0.6f, 1.6f};
      else
        go->AddComponent<SphereCollider>()->radius = 0.4f;
      go->AddComponent<Rigidbody>()->mass = 20;
    }
  }
}

void AddTriggers(World& world, const Terrain& t, int count) {
  for (int i = 0; i < count; ++i) {
    // Way points and caves near the walkers' circles, so that contacts begin and end.
    float x = (bench::Hash(i * 4, 1) - 0.5f) * kLevelSize * 0.8f + 5,
          z = (bench::Hash(i * 4, 2) - 0.5f) * kLevelSize * 0.8f;
    GameObject* go = world.CreateGameObject("Trigger" + std::to_string(i));
    go->tag = "Point";
    go->transform()->SetPosition(OnGround(t, x, z, 1));
    if (i % 2 == 0) {
      auto* b = go->AddComponent<BoxCollider>();
      b->size = {3, 3, 3};
      b->isTrigger = true;
    } else {
      auto* s = go->AddComponent<SphereCollider>();
      s->radius = 2;
      s->isTrigger = true;
    }
  }
}

// ---- navigation agents: filled in by the navigation module ----

// Walks its agent round its own loop of way points, as a patrolling animal's script does:
// each frame it asks how far the agent still has to go and sets the next way point when
// the agent is nearly there.
class WayPointWalker final : public Behaviour {
 public:
  std::vector<Vector3> points;
  size_t next = 0;
  void Start() override {
    agent_ = GetComponent<NavMeshAgent>();
    agent_->SetDestination(points[next]);
  }
  void Update() override {
    if (agent_->remainingDistance() > 1.0f) return;
    next = (next + 1) % points.size();
    agent_->SetDestination(points[next]);
  }

 private:
  NavMeshAgent* agent_ = nullptr;
};

// Adds `count` agents walking between way points on the terrain, as prey flee between the
// way points near them: every five agents share a loop of four way points within 20 world
// units of the loop's centre, and each agent starts near one of them. All of it is seeded,
// so every run walks the same paths.
void AddAgents(World& world, int count) {
  const Terrain* terrain = world.FindObjectOfType<Terrain>();
  const Vector3 origin =
      terrain ? terrain->GetPosition() : Vector3{-kLevelSize / 2, 0, -kLevelSize / 2};
  const float sizeX = terrain ? terrain->size.x : kLevelSize,
              sizeZ = terrain ? terrain->size.z : kLevelSize;
  auto ground = [&](float x, float z) {
    x = std::clamp(x, origin.x + 3, origin.x + sizeX - 3);
    z = std::clamp(z, origin.z + 3, origin.z + sizeZ - 3);
    return terrain ? OnGround(*terrain, x, z, 0) : Vector3{x, 0, z};
  };
  constexpr float kLoopRadius = 20;  // world units
  const int loops = std::max(1, count / 5);
  std::vector<std::vector<Vector3>> loopPoints(static_cast<size_t>(loops));
  for (int l = 0; l < loops; ++l) {
    const float cx = origin.x + sizeX * (0.1f + 0.8f * bench::Hash(l, 11));
    const float cz = origin.z + sizeZ * (0.1f + 0.8f * bench::Hash(l, 12));
    for (int k = 0; k < 4; ++k) {
      const float a = bench::Hash(l * 4 + k, 16) * 6.28f,
                  r = kLoopRadius * (0.3f + 0.7f * bench::Hash(l * 4 + k, 17));
      loopPoints[static_cast<size_t>(l)].push_back(
          ground(cx + std::cos(a) * r, cz + std::sin(a) * r));
    }
  }
  for (int i = 0; i < count; ++i) {
    const std::vector<Vector3>& loop = loopPoints[static_cast<size_t>(i % loops)];
    const size_t start = static_cast<size_t>(i / loops) % loop.size();
    GameObject* go = world.CreateGameObject("Agent" + std::to_string(i));
    // Spread round its first way point, so that agents do not start on top of each other.
    const float a = bench::Hash(i, 13) * 6.28f, r = 1 + 4 * bench::Hash(i, 14);
    go->transform()->SetPosition(
        ground(loop[start].x + std::cos(a) * r, loop[start].z + std::sin(a) * r));
    auto* agent = go->AddComponent<NavMeshAgent>();
    agent->speed = 3 + 3 * bench::Hash(i, 15);
    agent->stoppingDistance = 0.5f;
    auto* walker = go->AddComponent<WayPointWalker>();
    for (size_t k = 1; k <= loop.size(); ++k)
      walker->points.push_back(loop[(start + k) % loop.size()]);
  }
}

// The frame's cost with `agents` agents and nothing else on a terrain of 200 square world
// units per agent (as 200 agents on the level): the navigation's share of a frame at the
// same crowding, which must grow no faster than the number of agents.
double AgentFrameMs(int agents) {
  World world;
  const float side = std::sqrt(200.0f * static_cast<float>(agents));
  GameObject* go = world.CreateGameObject("Terrain");
  go->transform()->SetPosition({-side / 2, 0, -side / 2});
  auto* t = go->AddComponent<Terrain>();
  t->size = {side, 12, side};
  t->resolution = 65;
  t->heights.resize(65 * 65);
  for (int z = 0; z < 65; ++z)
    for (int x = 0; x < 65; ++x)
      t->heights[static_cast<size_t>(z * 65 + x)] =
          0.5f +
          0.25f * std::sin(static_cast<float>(x) * 0.2f) * std::cos(static_cast<float>(z) * 0.15f);
  AddAgents(world, agents);
  return MedianFrameMs(world);
}

void PrintAgentCurve() {
  const int counts[] = {50, 100, 200, 400, 800};
  double first = 0, last = 0;
  for (int n : counts) {
    const double ms = AgentFrameMs(n);
    std::printf("world_frame_agents_%d: %.3f ms\n", n, ms);
    if (n == counts[0]) first = ms;
    last = ms;
  }
  // Linear growth allows 800 / 50 = 16 times the cost of 50 agents.
  std::printf("world_frame_scaling_800_over_50: %.2f x (target <= 16 x)\n", last / first);
}

}  // namespace

int main() {
  World world;
  Terrain* terrain = AddTerrain(world);
  AddBodies(world, *terrain, kBodies);
  AddTriggers(world, *terrain, kTriggers);
  AddAgents(world, kAgents);

  std::printf("world_frame_200_agents: %.3f ms (target <= 1 ms)\n", MedianFrameMs(world));
  PrintAgentCurve();
  return 0;
}
