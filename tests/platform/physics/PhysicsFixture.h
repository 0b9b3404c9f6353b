// A small physics world for tests: objects with colliders and bodies built in code, a count
// of physics steps, and a log of trigger calls ("12 Gate enter Ball": in step 12 the
// behaviours of Gate heard that Ball's collider entered).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/internal/PhysicsWorld.h"
#include "support/TestWorld.h"

namespace physics_test {

using namespace platform;

// Counts physics steps: FixedUpdate runs first in each step, so during the step's trigger
// calls `steps` is that step's number (from 1).
class StepClock final : public Behaviour {
 public:
  static inline int steps = 0;
  void FixedUpdate() override { ++steps; }
};

class TriggerRecorder final : public Behaviour {
 public:
  static inline std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(Collider* other) override { Note("enter", other); }
  void OnTriggerExit(Collider* other) override { Note("exit", other); }

 private:
  void Note(const char* what, Collider* other) {
    if (log)
      log->push_back(std::to_string(StepClock::steps) + " " + name() + " " + what + " " +
                     other->name());
  }
};

// Puts its object at `start + velocity * step` before each step (a kinematic mover).
class Mover final : public Behaviour {
 public:
  Vector3 start, velocity;  // world units, world units per second
  void FixedUpdate() override {
    transform()->SetPosition(
        start + velocity * (static_cast<float>(StepClock::steps) * Time::fixedDeltaTime()));
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    StepClock::steps = 0;
    TriggerRecorder::log = &calls;
    w->time().fixedDeltaTime = kStep;
    // Created first, so it counts before any mover moves.
    w->CreateGameObject("Clock")->AddComponent<StepClock>();
  }
  ~PhysicsTest() override { TriggerRecorder::log = nullptr; }

  static constexpr float kStep = testing_support::TestWorld::kFrame;  // one physics step a frame

  GameObject* Make(const std::string& name, Vector3 position, Transform* parent = nullptr) {
    GameObject* go = w->CreateGameObject(name, parent);
    go->transform()->SetPosition(position);
    return go;
  }
  static BoxCollider* Box(GameObject* go, Vector3 size, bool trigger = false) {
    auto* c = go->AddComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return c;
  }
  static SphereCollider* Sphere(GameObject* go, float radius, bool trigger = false) {
    auto* c = go->AddComponent<SphereCollider>();
    c->radius = radius;
    c->isTrigger = trigger;
    return c;
  }
  static Rigidbody* Body(GameObject* go, bool kinematic, bool gravity = true) {
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    rb->useGravity = gravity;
    return rb;
  }
  static void Listen(GameObject* go) { go->AddComponent<TriggerRecorder>(); }
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
  PhysicsWorld& physics() { return w->GetService<PhysicsWorld>(); }

  std::vector<std::string> calls;
  testing_support::TestWorld w;
};

inline void ExpectNear(Vector3 a, Vector3 b, float tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace physics_test
