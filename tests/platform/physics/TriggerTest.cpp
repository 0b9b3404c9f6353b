// Trigger contacts: entry and exit in the exact physics step, both sides told, the
// rigid-body rule, and contacts that end because a collider leaves the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Calls = std::vector<std::string>;

class TriggerTest : public PhysicsTest {};

// A ball of radius 0.5 crosses a 2-unit gate at the origin along x at 0.3 units a step,
// starting at x = -5: in step k it is at -5 + 0.3 k. It first overlaps in step 12
// (x = -1.4, 0.1 deep) and is clear again in step 22 (x = 1.6, 0.1 away).
TEST_F(TriggerTest, EntryAndExitAreToldInTheStepTheyHappen) {
  struct Case {
    const char* name;
    bool kinematic;
  };
  for (Case c : {Case{"kinematic ball moved by its transform", true},
                 Case{"dynamic ball moved by its velocity", false}}) {
    SCOPED_TRACE(c.name);
    GameObject* gate = Make("Gate", {0, 0, 0});
    Box(gate, {2, 2, 2}, true);
    Listen(gate);
    GameObject* ball = Make("Ball", {-5, 0, 0});
    Sphere(ball, 0.5f);
    Rigidbody* rb = Body(ball, c.kinematic, false);
    if (c.kinematic) {
      auto* m = ball->AddComponent<Mover>();
      m->start = {-5, 0, 0};
      m->velocity = {0.3f / kStep, 0, 0};
    } else {
      rb->SetVelocity({0.3f / kStep, 0, 0});
      rb->angularDrag = 0;
    }
    Listen(ball);
    const int first = StepClock::steps;
    w.step(30);
    auto at = [first](int k) { return std::to_string(first + k); };
    EXPECT_EQ(Take(), (Calls{at(12) + " Gate enter Ball", at(12) + " Ball enter Gate",
                             at(22) + " Gate exit Ball", at(22) + " Ball exit Gate"}));
    w->DestroyImmediate(gate);
    w->DestroyImmediate(ball);
    Take();
  }
}

// Within one step every exit is told before any entry, and each kind in the order the
// colliders were created, whatever order they overlap in.
TEST_F(TriggerTest, ExitsComeBeforeEntriesInCreationOrder) {
  GameObject* gate = Make("Gate", {0, 0, 0});
  Box(gate, {2, 2, 2}, true);
  std::vector<Mover*> movers;
  // Created in this order; "Leaving" starts inside the gate, the others outside.
  for (const char* name : {"First", "Leaving", "Second", "Third"}) {
    GameObject* ball = Make(name, {0, 0, 0});
    Sphere(ball, 0.3f);
    Body(ball, true);
    Listen(ball);
    movers.push_back(ball->AddComponent<Mover>());
  }
  movers[0]->start = {9, 0, 0};
  movers[2]->start = {6, 0, 0};
  movers[3]->start = {3, 0, 0};
  w.step(1);
  EXPECT_EQ(Take().size(), 1u);  // Leaving entered
  for (Mover* m : movers)
    m->start = m == movers[1] ? Vector3{-9, 0, 0} : Vector3{0, 0, 0};
  w.step(1);
  const std::string step = std::to_string(StepClock::steps) + " ";
  EXPECT_EQ(Take(), (Calls{step + "Leaving exit Gate", step + "First enter Gate",
                           step + "Second enter Gate", step + "Third enter Gate"}));
}

// Two overlapping objects A and B; who hears of the contact.
TEST_F(TriggerTest, ContactsNeedATriggerAndARigidBody) {
  enum Kind { StaticSolid, StaticTrigger, BodySolid, BodyTrigger };
  struct Case {
    const char* name;
    Kind a, b;
    bool told;
  };
  const Case cases[] = {
      {"static trigger, solid on a body", StaticTrigger, BodySolid, true},
      {"static trigger, trigger on a body", StaticTrigger, BodyTrigger, true},
      {"trigger on a body, trigger on a body", BodyTrigger, BodyTrigger, true},
      {"solid on a body, trigger on a body", BodySolid, BodyTrigger, true},
      {"static trigger, static trigger", StaticTrigger, StaticTrigger, false},
      {"static trigger, static solid", StaticTrigger, StaticSolid, false},
      {"solid on a body, solid on a body", BodySolid, BodySolid, false},
      {"static ground, trigger on a body", StaticSolid, BodyTrigger, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* a = Make("A", {0, 0, 0});
    GameObject* b = Make("B", {0.5f, 0, 0});
    for (auto [go, kind] : {std::pair{a, c.a}, std::pair{b, c.b}}) {
      Box(go, {1, 1, 1}, kind == StaticTrigger || kind == BodyTrigger);
      if (kind == BodySolid || kind == BodyTrigger) Body(go, true);  // kinematic: they stay put
      Listen(go);
    }
    w.step(2);
    const std::string step = std::to_string(StepClock::steps - 1);
    EXPECT_EQ(Take(), c.told ? (Calls{step + " A enter B", step + " B enter A"}) : Calls{});
    w->DestroyImmediate(a);
    w->DestroyImmediate(b);
    Take();
  }
}

TEST_F(TriggerTest, TerrainTellsOnlyWhenItIsATrigger) {
  GameObject* ground = Make("Ground", {-10, 0, -10});
  ground->AddComponent<Terrain>()->size = {20, 5, 20};
  auto* tc = ground->AddComponent<TerrainCollider>();
  Listen(ground);
  GameObject* animal = Make("Animal", {0, 0.2f, 0});
  Sphere(animal, 0.5f, true);
  Body(animal, true);
  Listen(animal);
  w.step(2);
  EXPECT_EQ(Take(), Calls{});

  tc->isTrigger = true;
  w.step(1);
  const std::string step = std::to_string(StepClock::steps);
  EXPECT_EQ(Take(), (Calls{step + " Ground enter Animal", step + " Animal enter Ground"}));
}

// A trigger on a child of an animal with a rigid body: the animal's own behaviours hear of
// it too, and the two colliders of one body never touch each other.
TEST_F(TriggerTest, ChildCollidersBelongToTheBodyOfTheirParent) {
  GameObject* cave = Make("Cave", {5, 0, 0});
  Box(cave, {2, 2, 2}, true);
  Listen(cave);
  GameObject* animal = Make("Animal", {0, 0, 0});
  Box(animal, {1, 1, 1});
  Body(animal, true);
  Listen(animal);
  GameObject* nose = Make("Nose", {0.5f, 0, 0}, animal->transform());
  Sphere(nose, 0.3f, true);
  Listen(nose);
  w.step(1);
  EXPECT_EQ(Take(), Calls{});

  animal->transform()->SetPosition({3.4f, 0, 0});  // the nose reaches x = 4.2, the body 3.9
  w.step(1);
  const std::string step = std::to_string(StepClock::steps);
  EXPECT_EQ(Take(), (Calls{step + " Cave enter Nose", step + " Nose enter Cave",
                           step + " Animal enter Cave"}));
}

// An open contact between a gate and a ball ends when the ball's collider leaves the world.
TEST_F(TriggerTest, ALeavingColliderEndsItsContactsAtOnce) {
  struct Case {
    const char* name;
    void (*leave)(testing_support::TestWorld&, GameObject* ball);
    Calls told;  // at once, outside the step
  };
  const Case cases[] = {
      {"collider disabled",
       [](auto&, GameObject* b) { b->GetComponent<Collider>()->SetEnabled(false); },
       {"Gate exit Ball", "Ball exit Gate"}},
      {"object deactivated", [](auto&, GameObject* b) { b->SetActive(false); }, {"Gate exit Ball"}},
      {"object destroyed",
       [](auto& world, GameObject* b) { world->DestroyImmediate(b); },
       {"Gate exit Ball"}},
      {"collider destroyed",
       [](auto& world, GameObject* b) { world->DestroyImmediate(b->GetComponent<Collider>()); },
       {"Gate exit Ball"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* gate = Make("Gate", {0, 0, 0});
    Box(gate, {2, 2, 2}, true);
    Listen(gate);
    GameObject* ball = Make("Ball", {0, 0, 0});
    Sphere(ball, 0.5f);
    Body(ball, true);
    Listen(ball);
    w.step(1);
    ASSERT_EQ(Take().size(), 2u);
    StepClock::steps = 0;  // calls outside a step read as step 0

    c.leave(w, ball);
    Calls expected;
    for (const auto& s : c.told)
      expected.push_back("0 " + s);
    EXPECT_EQ(Take(), expected);
    EXPECT_EQ(physics().contactCount(), 0);
    Ref<GameObject> stays = ball;  // gone after the step, if it was destroyed
    w.step(3);
    EXPECT_EQ(Take(), Calls{});
    w->DestroyImmediate(gate);
    w->DestroyImmediate(stays.get());
  }
}

TEST_F(TriggerTest, AReEnabledColliderEntersAgainInTheNextStep) {
  GameObject* gate = Make("Gate", {0, 0, 0});
  Box(gate, {2, 2, 2}, true);
  Listen(gate);
  GameObject* ball = Make("Ball", {0, 0, 0});
  auto* collider = Sphere(ball, 0.5f);
  Body(ball, true);
  w.step(1);
  collider->SetEnabled(false);
  Take();
  collider->SetEnabled(true);
  EXPECT_EQ(Take(), Calls{});
  w.step(1);
  EXPECT_EQ(Take(), Calls{std::to_string(StepClock::steps) + " Gate enter Ball"});
}

// Without an enabled rigid body both colliders are static: the contact ends in the next
// step, and comes back when the body is enabled again.
TEST_F(TriggerTest, ADisabledRigidBodyEndsItsContactsInTheNextStep) {
  GameObject* gate = Make("Gate", {0, 0, 0});
  Box(gate, {2, 2, 2}, true);
  Listen(gate);
  GameObject* ball = Make("Ball", {0, 0, 0});
  Sphere(ball, 0.5f);
  Rigidbody* rb = Body(ball, true);
  w.step(1);
  Take();
  rb->SetEnabled(false);
  EXPECT_EQ(Take(), Calls{});
  w.step(1);
  EXPECT_EQ(Take(), Calls{std::to_string(StepClock::steps) + " Gate exit Ball"});
  rb->SetEnabled(true);
  w.step(1);
  EXPECT_EQ(Take(), Calls{std::to_string(StepClock::steps) + " Gate enter Ball"});
}

TEST_F(TriggerTest, DestroyingAtTheEndOfTheFrameGivesAnExit) {
  GameObject* gate = Make("Gate", {0, 0, 0});
  Box(gate, {2, 2, 2}, true);
  Listen(gate);
  GameObject* ball = Make("Ball", {0, 0, 0});
  Sphere(ball, 0.5f);
  Body(ball, true);
  w.step(1);
  Take();
  Destroy(ball);
  w.step(1);  // the contact lasts through this frame's step; the object goes at its end
  EXPECT_EQ(Take(), Calls{std::to_string(StepClock::steps) + " Gate exit Ball"});
}

// A handler that destroys the other side at once: the other side hears nothing, this side
// hears the entry and then the exit, and nothing is left dangling.
class DestroyOnEnter final : public Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(Collider* other) override {
    log->push_back("enter " + other->name());
    world()->DestroyImmediate(other->gameObject());
  }
  void OnTriggerExit(Collider* other) override { log->push_back("exit " + other->name()); }
};

TEST_F(TriggerTest, AHandlerMayDestroyTheOtherSide) {
  GameObject* trap = Make("Trap", {0, 0, 0});
  Box(trap, {2, 2, 2}, true);
  std::vector<std::string> trapLog;
  trap->AddComponent<DestroyOnEnter>()->log = &trapLog;
  for (const char* name : {"Rabbit", "Deer"}) {
    GameObject* prey = Make(name, {0.2f, 0, 0});
    Sphere(prey, 0.5f);
    Body(prey, true);
    Listen(prey);
  }
  w.step(1);
  EXPECT_EQ(trapLog, (Calls{"enter Rabbit", "enter Deer", "exit Rabbit", "exit Deer"}));
  EXPECT_EQ(Take(), Calls{});
  EXPECT_EQ(physics().contactCount(), 0);
}

TEST_F(TriggerTest, AnUnloadingSceneTellsNothing) {
  GameObject* gate = Make("Gate", {0, 0, 0});
  Box(gate, {2, 2, 2}, true);
  Listen(gate);
  GameObject* ball = Make("Ball", {0, 0, 0});
  Sphere(ball, 0.5f);
  Body(ball, true);
  w.step(1);
  Take();
  physics().BeforeSceneUnload();
  w->DestroyImmediate(ball);
  physics().AfterSceneLoad();
  EXPECT_EQ(Take(), Calls{});
  EXPECT_EQ(physics().contactCount(), 0);
}

class Logger final : public Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  void OnTriggerEnter(Collider* other) override {
    log->push_back(name() + " enter " + other->name());
  }
  void OnTriggerExit(Collider* other) override {
    log->push_back(name() + " exit " + other->name());
  }
};

// Closing a world destroys its objects one by one; the ones still there hear of the others
// leaving, and nothing dangles.
// Like a scene unload, closing the world calls no game code for the contacts it ends.
TEST_F(TriggerTest, ClosingTheWorldWithOpenContactsIsSafeAndSilent) {
  std::vector<std::string> log;
  {
    testing_support::TestWorld other;
    for (const char* name : {"Gate", "Ball"}) {
      GameObject* go = other->CreateGameObject(name);
      Sphere(go, 0.5f, true);
      Body(go, true);
      go->AddComponent<Logger>()->log = &log;
    }
    other.step(2);
  }
  EXPECT_EQ(log, (Calls{"Gate enter Ball", "Ball enter Gate"}));
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// A trigger left alone for many steps is still where and what it is now once anything it is
// made from changes: a parent moves or turns, its shape grows or shifts, or it comes
// to sit elsewhere. A resting ball at x = 3 is met then, and only then.
TEST_F(TriggerTest, ARestingTriggerFollowsEveryChangeOfWhatItIsMadeFrom) {
  struct Case {
    const char* name;
    void (*change)(GameObject* holder, BoxCollider* gate);
  };
  const Case cases[] = {
      {"its parent moves",
       [](GameObject* holder, BoxCollider*) {
         holder->transform()->SetPosition({3, 0, 0});
       }},
      {"its parent's parent turns it round",
       [](GameObject* holder, BoxCollider*) {
         holder->transform()->parent()->SetRotation(Quaternion::Euler(0, 180, 0));
       }},
      {"it grows",
       [](GameObject*, BoxCollider* gate) {
         gate->size = {8, 2, 2};
       }},
      {"its centre shifts",
       [](GameObject*, BoxCollider* gate) {
         gate->center = {3, 0, 0};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The gate's holder sits 1.5 units left of a pivot at x = 1.5, so that a half turn of
    // the pivot brings it to x = 3.
    GameObject* pivot = Make("Pivot", {1.5f, 0, 0});
    GameObject* holder = Make("Holder", {0, 0, 0}, pivot->transform());
    GameObject* gateObject = Make("Gate", {0, 0, 0}, holder->transform());
    BoxCollider* gate = Box(gateObject, {1, 1, 1}, true);
    Listen(gateObject);
    GameObject* ball = Make("Ball", {3, 0, 0});
    Sphere(ball, 0.5f);
    Body(ball, true, false);
    w.step(20);
    EXPECT_EQ(Take(), Calls{});
    c.change(holder, gate);
    w.step(2);
    const Calls heard = Take();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard[0].find("Gate enter Ball"), std::string::npos) << heard[0];
    w->DestroyImmediate(pivot);
    w->DestroyImmediate(ball);
    Take();
  }
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// A ball that came to rest inside a gate, its side just inside an edge, and has stayed there
// long (a dynamic ball asleep on the ground, a kinematic one left alone) is answered again
// the moment either side changes: it is moved or pushed out, its collider shrinks, a child
// collider of its body shifts, or a gate moves or shrinks. While nothing changes the open
// contacts stay open, with no calls.
TEST_F(TriggerTest, ARestingPairIsToldOfEveryChange) {
  struct Case {
    const char* name;
    void (*change)(GameObject* ball, GameObject* gate, GameObject* edge);
    const char* heard;  // a call the gates' side hears in the step after the change
    bool dynamicOnly;
  };
  const Case cases[] = {
      // Off the gate's corner: still within the gate's box along each axis, but 0.07 clear.
      {"the ball is put just off the gate's corner",
       [](GameObject* ball, GameObject*, GameObject*) {
         ball->transform()->SetPosition({1.4f, 0.5f, 1.4f});
       },
       "Gate exit Ball", false},
      {"the ball is pushed out",
       [](GameObject* ball, GameObject*, GameObject*) {
         ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 300});
       },
       "Gate exit Ball", true},
      {"the gate moves off",
       [](GameObject*, GameObject* gate, GameObject*) {
         gate->transform()->SetPosition({0, 0, -6});
       },
       "Gate exit Ball", false},
      {"the edge shrinks off the ball",
       [](GameObject*, GameObject*, GameObject* edge) {
         edge->GetComponent<BoxCollider>()->size = {0.6f, 2, 2};
       },
       "Edge exit Ball", false},
      {"the ball's collider shrinks off the edge",
       [](GameObject* ball, GameObject*, GameObject*) {
         ball->GetComponent<SphereCollider>()->radius = 0.3f;
       },
       "Edge exit Ball", false},
      {"the ball's paw shifts out of the gate",
       [](GameObject* ball, GameObject*, GameObject*) {
         ball->transform()->Find("Paw")->SetLocalPosition({0, 0, 1.2f});
       },
       "Gate exit Paw", false},
  };
  GameObject* ground = Make("Ground", {0, -0.5f, 0});
  Box(ground, {40, 1, 40});
  for (bool kinematic : {false, true})
    for (const Case& c : cases) {
      if (kinematic && c.dynamicOnly) continue;
      SCOPED_TRACE(std::string(kinematic ? "kinematic: " : "asleep: ") + c.name);
      GameObject* gate = Make("Gate", {0, 0.5f, 0});
      Box(gate, {2, 2, 2}, true);
      Listen(gate);
      // From x = 0.4 to 1.4: the ball's side reaches 0.1 into it, its paw does not.
      GameObject* edge = Make("Edge", {0.9f, 0.5f, 0});
      Box(edge, {1, 2, 2}, true);
      Listen(edge);
      GameObject* ball = Make("Ball", {0, 0.5f, 0});
      Sphere(ball, 0.5f);
      Rigidbody* rb = Body(ball, kinematic);
      rb->constraints = RigidbodyConstraints::FreezeRotation;  // a ball that cannot roll away
      GameObject* paw = Make("Paw", {0, 0, 0.3f}, ball->transform());
      Sphere(paw, 0.1f);
      w.step(1);
      ASSERT_EQ(Take().size(), 3u);  // the gate met the ball and its paw, the edge the ball
      // Bodies that stay still for two seconds fall asleep; a sleeping body has no velocity.
      w.step(240);
      EXPECT_EQ(Take(), Calls{});
      ASSERT_EQ(rb->velocity(), Vector3::zero());
      EXPECT_EQ(physics().contactCount(), 3);

      c.change(ball, gate, edge);
      w.step(1);
      const Calls heard = Take();
      const std::string expected = std::to_string(StepClock::steps) + " " + c.heard;
      EXPECT_NE(std::find(heard.begin(), heard.end(), expected), heard.end())
          << "expected " << expected << ", heard " << ::testing::PrintToString(heard);
      w->DestroyImmediate(gate);
      w->DestroyImmediate(edge);
      w->DestroyImmediate(ball);
      Take();
    }
}

// A body that fell asleep short of a gate and is woken to glide through it: the entry and
// the exit come in the steps where the shapes begin and stop overlapping.
TEST_F(TriggerTest, AWokenBodyEntersAndLeavesInTheStepsItCrosses) {
  GameObject* gate = Make("Gate", {0, 0.5f, 0});
  Box(gate, {2, 2, 2}, true);
  Listen(gate);
  GameObject* ball = Make("Ball", {-5, 0.5f, 0});
  Sphere(ball, 0.5f);
  Rigidbody* rb = Body(ball, false, false);  // weightless: it floats where it is put
  w.step(240);
  ASSERT_EQ(rb->velocity(), Vector3::zero());
  // Woken, it glides at 0.3 units a step from x = -5 along x: the first step moves it to
  // -4.7, so it overlaps from step 12 (x = -1.4) and is clear from step 22 (x = 1.6).
  rb->SetVelocity({0.3f / kStep, 0, 0});
  const int first = StepClock::steps;
  w.step(30);
  auto at = [first](int k) { return std::to_string(first + k); };
  EXPECT_EQ(Take(), (Calls{at(12) + " Gate enter Ball", at(22) + " Gate exit Ball"}));
}

}  // namespace
}  // namespace physics_test
