// The animals of the world: their templates, the alert, the flight between way points, the
// chase and strikes, blows and death, the task booking and the won step, the carcass and its
// counters, and the free-roam spawner that creates them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "animals/MorvakEnemyManager.h"
#include "level/LevelFixture.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/MinimapIcon.h"
#include "platform/ui/Text.h"
#include "player/MorvakController.h"
#include "support/TempDir.h"

using level_test::LevelFixture;
using morvak::AnimalType;
using morvak::MorvakController;
using morvak::MorvakEnemyManager;
using platform::GameObject;
using platform::PlayerPrefs;
using platform::Vector3;

namespace {

// A level scene with a floor to walk on, way points, and the chosen player animal carrying
// its controller and attack point. The player stands at the origin.
class AnimalLevel {
 public:
  // The way points are captured by copy because the lambda runs later, when Start loads the scene,
  // long after this parameter is gone. It also captures this, so an AnimalLevel has to stay where
  // it was built until then.
  explicit AnimalLevel(std::vector<Vector3> points = {{20, 0, 0}, {-20, 0, 0}, {0, 0, 30}}) {
    level.tweak = [this, points](level_test::LevelObjects& o) {
      platform::World& world = *o.managerObject->world();
      GameObject* ground = world.CreateGameObject("Ground");
      // The box is one unit high and centred at -0.5, so its top lies at y = 0, the height at
      // which way points and animals are placed.
      ground->transform()->SetPosition({0, -0.5f, 0});
      ground->AddComponent<platform::BoxCollider>()->size = {200, 1, 200};

      GameObject* container = world.CreateGameObject("WayPoints");
      // Creation order is child order, and the same index goes into the name and into wayPoints.
      // The search tests rely on this: Point2 is wayPoints[2] and the third child of the
      // container.
      for (size_t i = 0; i < points.size(); ++i) {
        GameObject* p = world.CreateGameObject("Point" + std::to_string(i), container->transform());
        p->tag = "Point";
        p->transform()->SetPosition(points[i]);
        auto* trigger = p->AddComponent<platform::SphereCollider>();
        // A trigger reports an animal running in without blocking it, which is how a fleeing
        // animal learns that it has arrived.
        trigger->isTrigger = true;
        trigger->radius = 1.5f;
        wayPoints.push_back(p);
      }
      o.manager->pointContainer = container;

      GameObject* animal = o.players[0];
      auto* body = animal->AddComponent<platform::Rigidbody>();
      body->isKinematic = true;
      body->useGravity = false;
      animal->AddComponent<platform::CapsuleCollider>()->radius = 0.45f;
      player = animal->AddComponent<MorvakController>();
      GameObject* attackPoint = world.CreateGameObject("AttackPoint", animal->transform());
      // The attack point hangs 1.4 units ahead of the player and moves with it. A chasing animal
      // takes this child as its target, so distances in the chase tests run to it and not to the
      // player's root.
      attackPoint->transform()->SetLocalPosition({0, 0.6f, 1.4f});
      player->AttackPoint = attackPoint;
    };
  }

  // The settings are stored before the load so that the level starts with them. "Sound" 0 means on
  // and 1 means off. A test that needs another value has to store it after Start, which would
  // otherwise overwrite it.
  void Start(const char* mode = "Snow", int levelNumber = 1, int freeMode = 0) {
    PlayerPrefs::SetString("Mode", mode);
    PlayerPrefs::SetInt("Level", levelNumber);
    PlayerPrefs::SetInt("FreeMode", freeMode);
    PlayerPrefs::SetInt("Sound", 0);
    level.LoadAndStart();
    // The manager exists only once the scene is loaded, so this cannot move up. A punch power of 2
    // makes a blow cost 0.4 health, and the numbers of blows in the tests below rest on that.
    manager().PlayerPunchPower = 2;  // the starting strength
    // The player's own once-a-second scan shows and hides the prey-health panel; the tests
    // that need the panel set it themselves.
    player->CancelInvoke("FindEnemies");
  }

  // Creates an animal from the template of that name and runs one frame, so the animal's timers
  // count from here. The expectations do not stop the test: on failure null comes back, and
  // callers must assert on it before using the animal.
  MorvakEnemyManager* Spawn(const std::string& kind, Vector3 at) {
    auto* original = platform::Resources::Load<platform::Template>(kind);
    EXPECT_NE(original, nullptr) << kind;
    if (!original) return nullptr;
    GameObject* go = platform::Instantiate(original, at, platform::Quaternion::identity());
    EXPECT_NE(go, nullptr) << level.w.log();
    level.w.step();  // its scene-start set-up runs in its first frame
    return go ? go->GetComponent<MorvakEnemyManager>() : nullptr;
  }

  void Blows(MorvakEnemyManager* animal, int n) {
    for (int i = 0; i < n; ++i)
      animal->OnHurt();
  }

  morvak::MorvakGameManager& manager() { return *level.o.manager; }
  // The blows the player took, read off its health (each takes 0.05).
  int Strikes() const { return static_cast<int>(std::lround((1 - player->PlayerHealth) / 0.05f)); }
  int Logged(const std::string& line) const {
    int n = 0;
    for (const auto& l : platform::Debug::Lines())
      n += l.text == line;
    return n;
  }

  LevelFixture level;
  // Filled while the scene loads, so it is empty and player is null until Start has run.
  std::vector<GameObject*> wayPoints;
  MorvakController* player = nullptr;
};

// ---- the templates ----

struct KindRow {
  const char* kind;
  AnimalType behaviour;
};

class AnimalTemplate : public ::testing::TestWithParam<KindRow> {};

// Checks each template against the limits that the other tests and the game's balance rest on. The
// animal is put 40 units away, well outside the alert range, so it stays as created. Five blows of
// 0.4 allow a FullHealth of at most 2.
TEST_P(AnimalTemplate, CarriesWhatTheAnimalNeedsAndIsAFairFight) {
  const KindRow& row = GetParam();
  AnimalLevel level;
  level.Start();
  MorvakEnemyManager* animal = level.Spawn(row.kind, {0, 0, 40});
  ASSERT_NE(animal, nullptr);
  GameObject* go = animal->gameObject();
  EXPECT_EQ(go->tag, "Enemy");
  EXPECT_EQ(animal->EnemyName, row.kind);
  EXPECT_EQ(animal->animalBehavior, row.behaviour);
  EXPECT_NE(animal->EnemyIcon, nullptr);
  // One collider only: the player's scans would list the animal once per collider.
  EXPECT_EQ(go->GetComponents<platform::Collider>().size(), 1u);
  EXPECT_NE(go->GetComponent<platform::Rigidbody>(), nullptr);
  EXPECT_TRUE(go->GetComponent<platform::Rigidbody>()->isKinematic);
  EXPECT_NE(go->GetComponent<platform::MinimapIcon>(), nullptr);
  ASSERT_NE(animal->agent.get(), nullptr);
  ASSERT_NE(animal->AnimController.get(), nullptr);
  EXPECT_TRUE(animal->AnimController->HasParameter("animState"));
  // The agent moves the animal, while speed is the figure set on the animal itself. They must
  // agree, or the speed limit checked below would say nothing about how fast it really runs.
  EXPECT_FLOAT_EQ(animal->agent->speed, animal->speed);
  EXPECT_GT(animal->bodyMass, 0);
  // The player runs at 7 units a second: every animal can be caught or outrun.
  EXPECT_LT(animal->speed, 7.0f);
  // At the starting strength (0.4 a blow) no animal takes more than five blows.
  EXPECT_LE(std::ceil(animal->FullHealth / 0.4f), 5);
  // An aggressive animal strikes from where it stops.
  if (row.behaviour == AnimalType::aggressive) {
    // The agent halts stoppingDistance short of its target. If the strike range were no longer
    // than that, the animal would stand in front of the player and never hit; the extra unit
    // leaves room for small movements.
    EXPECT_GT(animal->minimumDistanceForAttack, animal->stoppingDistance + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnimalTemplate,
                         ::testing::Values(KindRow{"Deer", AnimalType::defender},
                                           KindRow{"Ibex", AnimalType::defender},
                                           KindRow{"Rabbit", AnimalType::defender},
                                           KindRow{"Zebra", AnimalType::defender},
                                           KindRow{"Rhino", AnimalType::aggressive},
                                           KindRow{"Elephant", AnimalType::aggressive},
                                           KindRow{"Crocodile", AnimalType::aggressive},
                                           KindRow{"Lioness", AnimalType::aggressive},
                                           KindRow{"Morvak", AnimalType::aggressive}),
                         [](const auto& row) { return std::string(row.param.kind); });

TEST(AnimalContent, FullHealthNotAboveZeroIsRefusedWithFileAndObject) {
  // The three settings are zero, a negative value and no field at all. Each carries its own comma,
  // so the text stays valid JSON when the field is left out and the refusal can come only from the
  // value.
  for (const char* setting : {R"("FullHealth": 0,)", R"("FullHealth": -1,)", ""}) {
    testing_support::TestWorld w;
    const std::string text = std::string(R"({ "objects": [ { "name": "Herd", "children": [
        { "name": "Stag", "components": [ { "type": "MorvakEnemyManager", )") +
                             setting + R"( "EnemyName": "Deer" } ] } ] } ] })";
    EXPECT_FALSE(platform::SceneLoader::LoadText(w.world(), text, "herd.json")) << setting;
    EXPECT_TRUE(
        w.logged("herd.json: object \"Herd/Stag\", component MorvakEnemyManager, field "
                 "\"FullHealth\": must be above 0, found"))
        << w.log();
    // The fault sits in the child, yet the parent is absent too: a refused file leaves nothing
    // half built in the world.
    EXPECT_EQ(w->Find("Herd"), nullptr);
  }
}

TEST(AnimalContent, AnAnimalWithoutAKindIsRefused) {
  // FullHealth is valid here, so the missing kind is the only reason left for a refusal.
  testing_support::TestWorld w;
  EXPECT_FALSE(platform::SceneLoader::LoadText(w.world(),
                                               R"({ "objects": [ { "name": "Stag", "components": [
           { "type": "MorvakEnemyManager", "FullHealth": 1 } ] } ] })",
                                               "herd.json"));
  EXPECT_TRUE(
      w.logged("herd.json: object \"Stag\", component MorvakEnemyManager, field "
               "\"EnemyName\": must be a kind's name, found"))
      << w.log();
}

// ---- alert, flight and chase ----

TEST(AnimalAlert, ThePlayerMustComeStrictlyNearerThanEightUnits) {
  for (float d : {8.0f, 7.99f}) {
    AnimalLevel level;
    level.Start();
    MorvakEnemyManager* deer = level.Spawn("Deer", {d, 0, 0});
    ASSERT_NE(deer, nullptr);
    level.level.w.advance(1.9f);
    EXPECT_FALSE(deer->AlertTriggered);  // the first check comes 2 s after set-up
    level.level.w.advance(0.3f);
    EXPECT_EQ(deer->AlertTriggered, d < 8.0f) << d;
    // The tests meet animState as 0 before an alert, 1 while running, 3 after stopping in a way
    // point and 4 when dead.
    EXPECT_EQ(deer->AnimController->GetInteger("animState"), d < 8.0f ? 1 : 0);
  }
}

struct SearchRow {
  const char* name;
  std::vector<Vector3> points;
  Vector3 animal;
  // An index into points for the way point the search must leave out.
  int lastTarget;  // -1: none
  int expected;    // the way point it runs to
};

class WayPointSearch : public ::testing::TestWithParam<SearchRow> {};

TEST_P(WayPointSearch, RunsToTheSecondNearestButNeverTheOneBeforeTheLast) {
  const SearchRow& row = GetParam();
  AnimalLevel level(row.points);
  level.Start();
  MorvakEnemyManager* deer = level.Spawn("Deer", {0, 0, 60});
  ASSERT_NE(deer, nullptr);
  // The animal is created far from the points and then moved, and no time passes before the direct
  // call below. The timed alert check therefore cannot choose a target first, although the animal
  // now stands where the player is.
  deer->transform()->SetPosition(row.animal);
  if (row.lastTarget >= 0) deer->lastTarget = level.wayPoints[row.lastTarget]->transform();
  deer->SearchNextPoint();
  ASSERT_NE(deer->Target.get(), nullptr);
  EXPECT_EQ(deer->Target->gameObject()->name, "Point" + std::to_string(row.expected));
  EXPECT_EQ(deer->currentTarget.get(), deer->Target.get());
}

// In the first case the distances are 0, 5, 9 and 30. With index 1 left out, 0 is nearest and 9 is
// second, which gives index 2. Without an excluded point, as in the second case, 0, 5 and 9 give
// index 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, WayPointSearch,
    ::testing::Values(
        // On P (0); Q (1) next nearest was the one before: R (2) is chosen.
        SearchRow{
            "SkipsTheLastTarget", {{0, 0, 0}, {5, 0, 0}, {9, 0, 0}, {30, 0, 0}}, {0, 0, 0}, 1, 2},
        SearchRow{"SecondNearest", {{0, 0, 0}, {5, 0, 0}, {9, 0, 0}}, {0, 0, 0}, -1, 1},
        // Equally far: the lower child index counts as nearer, so the other is second.
        SearchRow{
            "EqualDistancesGoByChildOrder", {{6, 0, 0}, {-6, 0, 0}, {20, 0, 0}}, {0, 0, 0}, -1, 1},
        // A single candidate leaves no second: it runs to the nearest rather than nowhere.
        SearchRow{"OneCandidateIsTheNearest", {{6, 0, 0}, {-9, 0, 0}}, {0, 0, 0}, 1, 0},
        // Way points 500 units or more away are never chosen.
        SearchRow{
            "FarPointsAreNotCandidates", {{3, 0, 0}, {600, 0, 0}, {7, 0, 0}}, {0, 0, 0}, -1, 2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AnimalFlight, ADefenderFleesToAWayPointAndStopsInIt) {
  // From (5, 0, 0) the points lie 7, 30 and 25 units away, so the second nearest is Point2 and not
  // the next one in child order.
  AnimalLevel level({{12, 0, 0}, {-25, 0, 0}, {20, 0, 20}});
  level.Start();
  MorvakEnemyManager* deer = level.Spawn("Deer", {5, 0, 0});
  ASSERT_NE(deer, nullptr);
  // Shown by hand so that the check at the end can see the arrival hide it.
  level.manager().AnimalHealthContainer->SetActive(true);
  level.level.w.advance(2.1f);
  ASSERT_TRUE(deer->AlertTriggered);
  // Nearest is Point0 (7 away), so it runs to Point2.
  EXPECT_EQ(deer->Target->gameObject()->name, "Point2");
  level.player->transform()->SetPosition({-60, 0, 0});  // out of reach: no new alert
  // Long enough for the run of 25 units. On arrival the alert and the target are both cleared, so
  // the animal can be alerted afresh later.
  level.level.w.advance(8);
  EXPECT_FALSE(deer->AlertTriggered) << level.level.w.log();
  EXPECT_GE(level.Logged("AfterTrigger run"), 1);
  EXPECT_EQ(deer->AnimController->GetInteger("animState"), 3);
  EXPECT_EQ(deer->Target.get(), nullptr);
  // The animal stops on touching the trigger sphere of radius 1.5, not at its centre, so the
  // position is checked with some slack.
  EXPECT_LT(Vector3::Distance(deer->transform()->position(), {20, 0, 20}), 3.0f);
  // Arriving hides the prey-health panel.
  EXPECT_FALSE(level.manager().AnimalHealthContainer->activeSelf());
}

TEST(AnimalChase, StrikesOnlyWhileThePanelShowsAndNoSoonerThanTwoSecondsApart) {
  AnimalLevel level;
  level.Start();
  MorvakEnemyManager* rhino = level.Spawn("Rhino", {0, 0, 6});
  ASSERT_NE(rhino, nullptr);
  level.level.w.advance(4);
  ASSERT_TRUE(rhino->AlertTriggered);
  EXPECT_EQ(rhino->Target.get(), level.player->AttackPoint->transform());
  EXPECT_FLOAT_EQ(level.player->PlayerHealth, 1);  // the panel is hidden

  level.manager().AnimalHealthContainer->SetActive(true);
  level.level.w.advance(1.05f);
  EXPECT_NEAR(level.player->PlayerHealth, 0.95f, 1e-5);
  EXPECT_EQ(level.Logged("attack"), 1);  // each strike logs its line
  level.level.w.advance(6);
  // Checks once a second, a 2 s cool-down: a strike every 2 to 3 s.
  EXPECT_GE(level.Strikes(), 3);
  EXPECT_LE(level.Strikes(), 4);
}

TEST(AnimalChase, TheFirstCheckOfAChaseMeasuresTheWayToThePlayer) {
  AnimalLevel level;
  level.Start();
  level.manager().AnimalHealthContainer->SetActive(true);
  MorvakEnemyManager* rhino = level.Spawn("Rhino", {0, 0, 7.5f});
  ASSERT_NE(rhino, nullptr);
  level.level.w.advance(2.1f);
  ASSERT_TRUE(rhino->AlertTriggered);
  EXPECT_EQ(level.Strikes(), 0);  // still six units off
  level.level.w.advance(2);
  EXPECT_EQ(level.Strikes(), 1);
}

TEST(AnimalChase, AnAnimalStoppedAtAWayPointDoesNotStrikeFromAfar) {
  AnimalLevel level;
  level.Start();
  MorvakEnemyManager* rhino = level.Spawn("Rhino", {0, 0, 6});
  ASSERT_NE(rhino, nullptr);
  level.level.w.advance(2.5f);
  ASSERT_TRUE(rhino->AlertTriggered);
  rhino->AfterTrigger();  // as if it ran through a way point
  level.player->transform()->SetPosition({-60, 0, 0});
  level.manager().AnimalHealthContainer->SetActive(true);
  level.level.w.advance(4);
  EXPECT_EQ(level.Strikes(), 0);
}

TEST(AnimalChase, ADeadAnimalNeitherAlertsNorStrikes) {
  AnimalLevel level;
  level.Start();
  MorvakEnemyManager* rhino = level.Spawn("Rhino", {0, 0, 6});
  ASSERT_NE(rhino, nullptr);
  level.Blows(rhino, 4);
  ASSERT_FALSE(rhino->isalive);
  level.manager().AnimalHealthContainer->SetActive(true);
  level.level.w.advance(5);
  EXPECT_FALSE(rhino->AlertTriggered);
  EXPECT_EQ(level.Strikes(), 0);
  EXPECT_EQ(rhino->AnimController->GetInteger("animState"), 4);
}

// ---- blows, cries, death ----

TEST(AnimalBlows, ThirdBlowKillsAFullHealthOneAnimalAtTheStartingStrength) {
  AnimalLevel level;
  // Booking the kill must not end the level here, or the reload would remove the deer before its
  // cries and icon are checked.
  level.Start("Snow", 9);  // ibex and deer: a deer kill leaves the level unfinished
  MorvakEnemyManager* deer = level.Spawn("Deer", {0, 0, 40});
  ASSERT_NE(deer, nullptr);
  auto* text = level.manager()
                   .AnimalHealthContainer->transform()
                   ->Find("BarBG/HealthBar/HealthText")
                   ->gameObject()
                   ->GetComponent<platform::Text>();
  const char* shown[] = {"60/ 100", "20/ 100", "0/ 100"};
  for (int i = 0; i < 3; ++i) {
    deer->OnHurt();
    // Only the first two characters are compared, which is enough to tell "60", "20" and "0/"
    // apart. Health goes 1, 0.6, 0.2, -0.2, and the label stops at 0 while the field keeps the
    // negative value.
    EXPECT_EQ(text->text.substr(0, 2), std::string(shown[i]).substr(0, 2)) << text->text;
    EXPECT_EQ(deer->isalive, i < 2);
  }
  EXPECT_NEAR(deer->health, -0.2f, 1e-5);
  // Death hides the panel, and the level goes on: a pop, the hint, the icon goes in 10 s.
  EXPECT_FALSE(level.manager().AnimalHealthContainer->activeSelf());
  EXPECT_TRUE(level.level.o.hints[1]->activeInHierarchy());
  EXPECT_EQ(level.level.recording().PlayCount("SFX/Popsound"), 1);
  deer->OnHurt();  // a blow on a carcass only logs
  EXPECT_NEAR(deer->health, -0.2f, 1e-5);
  // The cries come with a delay, so they are counted only after a wait. Four blows give three
  // cries, because the one on the carcass adds none.
  level.level.w.advance(1.1f);
  EXPECT_EQ(level.level.recording().PlayCount("SFX/Ibex&DeerSound"), 3);
  ASSERT_NE(deer->GetComponent<platform::MinimapIcon>(), nullptr);
  // Together with the wait above this makes 10.6 s since the death, just past the 10 s after which
  // the icon is removed.
  level.level.w.advance(9.5f);
  EXPECT_EQ(deer->GetComponent<platform::MinimapIcon>(), nullptr);
}

struct CryRow {
  const char* kind;
  const char* clip;
};
class AnimalCry : public ::testing::TestWithParam<CryRow> {};

// Each blow brings its kind's cry one second of game time later, not at the blow.
TEST_P(AnimalCry, ComesOneSecondAfterTheBlow) {
  AnimalLevel level;
  level.Start("Snow", 9);
  MorvakEnemyManager* animal = level.Spawn(GetParam().kind, {0, 0, 40});
  ASSERT_NE(animal, nullptr);
  animal->OnHurt();
  ASSERT_TRUE(animal->isalive);
  auto cries = [&] { return level.level.recording().PlayCount(GetParam().clip); };
  EXPECT_EQ(cries(), 0);
  level.level.w.advance(0.9f);
  EXPECT_EQ(cries(), 0);
  level.level.w.advance(0.2f);
  EXPECT_EQ(cries(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnimalCry,
                         ::testing::Values(CryRow{"Deer", "SFX/Ibex&DeerSound"},
                                           CryRow{"Ibex", "SFX/Ibex&DeerSound"},
                                           CryRow{"Rhino", "SFX/RhinoSound"},
                                           CryRow{"Rabbit", "SFX/RabbitSound"},
                                           CryRow{"Elephant", "SFX/ElephantSound"}));

TEST(AnimalBlows, WithSoundOffThereIsNoCryAndNoPop) {
  AnimalLevel level;
  level.Start("Snow", 9);
  // Must follow Start, which stores 0. The rabbit dies from two blows, so one short run covers
  // both the cry and the pop of the death.
  PlayerPrefs::SetInt("Sound", 1);
  MorvakEnemyManager* rabbit = level.Spawn("Rabbit", {0, 0, 40});
  ASSERT_NE(rabbit, nullptr);
  level.Blows(rabbit, 2);
  EXPECT_FALSE(rabbit->isalive);
  // Longer than the wait after which the test above counts its cries, so a cry that was merely
  // late would still be caught.
  level.level.w.advance(1.5f);
  EXPECT_EQ(level.level.recording().PlayCount("SFX/RabbitSound"), 0);
  EXPECT_EQ(level.level.recording().PlayCount("SFX/Popsound"), 0);
}

// ---- task booking and the level end ----

TEST(AnimalDeath, TheCompletingKillWinsOnceEvenWhenASecondKillFollows) {
  AnimalLevel level;
  level.Start("Snow", 1);  // one deer
  MorvakEnemyManager* first = level.Spawn("Deer", {0, 0, 40});
  // Both deer are created before the first kill because Spawn runs a frame, and the second kill
  // has to follow without time passing in between.
  MorvakEnemyManager* second = level.Spawn("Deer", {10, 0, 40});
  ASSERT_TRUE(first && second);
  level.Blows(first, 3);
  EXPECT_EQ(level.manager().TaskStatus, 1);
  // The level number moves on at the moment of the kill, before the reload. That is why a second
  // booking in the meantime would be harmful: it would make this 3.
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2);
  EXPECT_TRUE(level.player->CamUp);
  EXPECT_EQ(level.Logged("reloading enemyscript"), 1);
  // A second kill inside the 2 s before the reload must not skip a level and its unlock.
  level.Blows(second, 3);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2);
  EXPECT_EQ(level.manager().TaskStatus, 1);
  EXPECT_TRUE(level.level.StepUntilScene("MorvakWin"));
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockLevel3"), 1);
  // The key that a second booking would have written. With the level at 2 the unlock is for 3, so
  // a level of 3 would have unlocked 4.
  EXPECT_FALSE(PlayerPrefs::HasKey("UnlockLevel4"));
}

TEST(AnimalDeath, TheMateLevelsShowTheFinishPointInstead) {
  for (auto [mode, lvl] : {std::pair{"Snow", 6}, std::pair{"Jungle", 12}}) {
    AnimalLevel level;
    // The existing tweak is copied into inner before the assignment replaces it, and is called
    // first. Without that call the level would have no floor, way points or player controller.
    level.level.tweak = [inner = level.level.tweak](level_test::LevelObjects& o) {
      inner(o);
      GameObject* finish = o.managerObject->world()->CreateGameObject("Level7FinishPoint");
      // Starts hidden, so finding it active later proves that the death showed it.
      finish->SetActive(false);
      o.manager->Level7FinishPoint = finish;
    };
    level.Start(mode, lvl);
    MorvakEnemyManager* morvak = level.Spawn("Morvak", {0, 0, 40});
    ASSERT_NE(morvak, nullptr);
    level.Blows(morvak, 4);
    ASSERT_FALSE(morvak->isalive);
    EXPECT_TRUE(level.manager().Level7FinishPoint->activeSelf()) << mode;
    EXPECT_EQ(level.Logged("agyaaa"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), lvl);
    // Longer than the 2 s after which a won level reloads, so a win booked by mistake would have
    // changed the scene by now.
    level.level.w.advance(3);
    EXPECT_EQ(level.level.w->activeScene(), "MorvakGame");
  }
}

TEST(AnimalDeath, AKillOfAFullTaskLeavesItsCountAtTheTarget) {
  AnimalLevel level;
  level.Start("Snow", 9);  // ibex x2, deer x3
  // The task asks for two ibex. The third kill must leave the count at 2, and the level stays at 9
  // because the deer are still open.
  for (int i = 0; i < 3; ++i) {
    MorvakEnemyManager* ibex = level.Spawn("Ibex", {float(i) * 5, 0, 40});
    ASSERT_NE(ibex, nullptr);
    level.Blows(ibex, 3);
  }
  EXPECT_EQ(level.manager().TaskStatus, 2);
  EXPECT_EQ(level.manager().TaskStatusText->text, "2");
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 9);
}

TEST(AnimalDeath, FreeRoamKillsNeverEndTheLevelAndFreeTheLastPlaceOfAFullList) {
  AnimalLevel level;
  level.level.tweak = [inner = level.level.tweak](level_test::LevelObjects& o) {
    inner(o);
    // These four kinds are defenders, so none of the spawned animals goes after the player during
    // the long waits.
    o.manager->EnemyName = {"Deer", "Ibex", "Rabbit", "Zebra"};
  };
  level.Start("Snow", 3, 1);
  // The wait of 17.2 s covers spawns at 2, 5, 8, 11, 14 and 17 s, which is the six that fill the
  // list.
  level.level.w.advance(2.2f + 3 * 5);  // the spawner: first after 2 s, then every 3 s
  // A reference to the manager's own list, so the sizes checked further down follow its changes.
  auto& listed = level.manager().SpawnAnimals;
  ASSERT_EQ(listed.size(), 6u);
  for (const auto& a : listed) {
    auto* animal = a->GetComponent<MorvakEnemyManager>();
    EXPECT_EQ(a->name, animal->EnemyName);
    // Whole-unit offsets of 0 to 4 beside a way point.
    bool onGrid = false;
    for (GameObject* p : level.wayPoints) {
      // The offsets can still be measured after 17 s because the animals have not moved. The way
      // points lie at least 20 units from the player and an offset takes off at most 4 on an axis,
      // so the 8-unit alert is never reached.
      const Vector3 d = a->transform()->position() - p->transform()->position();
      auto whole = [](float v) {
        return v > -0.2f && v < 4.2f && std::fabs(v - std::round(v)) < 0.2f;
      };
      // Both axes must fit the same way point; x beside one and z beside another does not count.
      onGrid = onGrid || (whole(d.x) && whole(d.z));
    }
    EXPECT_TRUE(onGrid);
  }
  level.level.w.advance(6);
  EXPECT_EQ(listed.size(), 6u);  // full: nothing more is created
  GameObject* last = listed[5].get();
  // The victim is the first entry while the one that leaves is the last. Taking different animals
  // shows that the place is freed by position.
  MorvakEnemyManager* victim = listed[0]->GetComponent<MorvakEnemyManager>();
  // The kind is picked by the spawner, so five blows are given, the most that a template may need.
  // Surplus blows fall on a carcass and change nothing.
  level.Blows(victim, 5);
  ASSERT_FALSE(victim->isalive);
  ASSERT_EQ(listed.size(), 5u);
  EXPECT_NE(listed.back().get(), last);  // the last entry left, whichever animal it was
  // Leaving the list does not remove the animal: it stays active in the world, and only its place
  // is free for a new one.
  EXPECT_TRUE(last->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
  // A little over one spawn period, enough for exactly one animal to take the free place.
  level.level.w.advance(3.1f);
  EXPECT_EQ(listed.size(), 6u);
  // Below a full list a death changes nothing.
  listed.pop_back();
  // Entry 0 is still the first carcass, so the next living animal is taken. With five entries
  // before the death, the list must still hold five after it.
  MorvakEnemyManager* another = listed[1]->GetComponent<MorvakEnemyManager>();
  level.Blows(another, 5);
  EXPECT_EQ(listed.size(), 5u);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
}

// ---- the carcass ----

std::string FileText(const std::filesystem::path& file) {
  // A file that cannot be opened gives an empty string, so the searches in the caller fail and
  // report it.
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AnimalCarcass, EatenUpItFallsAwayAndCountsForItsKindInTheSavedStore) {
  testing_support::TempDir dir;
  AnimalLevel level;
  // Opened before Start stores its settings, so the whole run works on the store in this directory
  // and its file can be read back below.
  PlayerPrefs::Open(dir.path().string());
  level.Start("Snow", 9);
  MorvakEnemyManager* deer = level.Spawn("Deer", {0, 0, 40});
  ASSERT_NE(deer, nullptr);
  // A bite takes 0.07, so the first leaves 0.03 and the second goes below zero. This gives one
  // bite that only feeds and one that finishes the carcass.
  deer->bodyMass = 0.1f;
  deer->EatenByPlayer();  // a bite on a living animal only refreshes the meters
  EXPECT_FLOAT_EQ(deer->bodyMass, 0.1f);
  level.Blows(deer, 3);
  // Lowered from full so that the gain of 0.01 per bite can be seen.
  level.player->PlayerHealth = 0.5f;
  deer->EatenByPlayer();
  EXPECT_NEAR(deer->bodyMass, 0.03f, 1e-5);
  EXPECT_NEAR(level.player->PlayerHealth, 0.51f, 1e-5);
  EXPECT_EQ(deer->gameObject()->tag, "Enemy");
  deer->EatenByPlayer();
  EXPECT_EQ(deer->gameObject()->tag, "Untagged");
  EXPECT_EQ(level.Logged("removeBody"), 1);
  // With the collider off nothing holds the body up, and a body that is no longer kinematic is
  // moved by gravity. Both are needed for it to sink through the floor.
  EXPECT_FALSE(deer->GetComponent<platform::Collider>()->enabled());
  EXPECT_FALSE(deer->GetComponent<platform::Rigidbody>()->isKinematic);

  // Read from the file instead of through PlayerPrefs, which shows that the counters were written
  // out and not just held in memory.
  const std::string saved = FileText(dir.path() / "prefs.txt");
  EXPECT_NE(saved.find("\"Deer\" 1"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"FirstDeath\" 1"), std::string::npos) << saved;

  // The reference turns false once the object is destroyed, whereas the plain deer pointer must
  // not be used after that. The two waits put the removal between 2.8 and 3.2 s after the last
  // bite.
  platform::Ref<GameObject> remains = deer->gameObject();
  level.level.w.advance(2.8f);
  EXPECT_TRUE(remains);
  level.level.w.advance(0.4f);
  EXPECT_FALSE(remains);
}

// A counter at the top of the int range stays there: no wrap to a negative count.
TEST(AnimalCarcass, AKindCounterAtTheTopOfItsRangeStaysThere) {
  AnimalLevel level;
  level.Start("Snow", 9);
  PlayerPrefs::SetInt("Deer", std::numeric_limits<int>::max());
  MorvakEnemyManager* deer = level.Spawn("Deer", {0, 0, 40});
  ASSERT_NE(deer, nullptr);
  deer->bodyMass = 0.05f;
  level.Blows(deer, 3);
  deer->EatenByPlayer();
  EXPECT_EQ(level.Logged("removeBody"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("Deer"), std::numeric_limits<int>::max());
}

// Both carcass meters show what is left before the bite, and a little more (0.04), so an
// almost eaten carcass still shows a sliver.
TEST(AnimalCarcass, TheMetersShowWhatIsLeftWithALead) {
  AnimalLevel level;
  level.level.tweak = [inner = level.level.tweak](level_test::LevelObjects& o) {
    inner(o);
    GameObject* circle =
        o.managerObject->world()->CreateGameObject("Circle", o.eatButton->transform());
    circle->AddComponent<platform::Image>()->type = platform::Image::Type::Filled;
  };
  level.Start("Snow", 9);
  auto* circle = level.level.o.eatButton->transform()
                     ->Find("Circle")
                     ->gameObject()
                     ->GetComponent<platform::Image>();
  auto* meter = level.level.o.eatContainer->transform()
                    ->GetChild(0)
                    ->gameObject()
                    ->GetComponent<platform::Image>();
  MorvakEnemyManager* deer = level.Spawn("Deer", {0, 0, 40});
  ASSERT_NE(deer, nullptr);
  level.Blows(deer, 3);
  ASSERT_FALSE(deer->isalive);
  deer->bodyMass = 0.5f;
  deer->EatenByPlayer();
  EXPECT_NEAR(circle->fillAmount(), 0.54f, 1e-5f);
  EXPECT_NEAR(meter->fillAmount(), 0.54f, 1e-5f);
  EXPECT_NEAR(deer->bodyMass, 0.43f, 1e-5f);
  deer->EatenByPlayer();
  EXPECT_NEAR(circle->fillAmount(), 0.47f, 1e-5f);
  EXPECT_NEAR(meter->fillAmount(), 0.47f, 1e-5f);
}

TEST(AnimalCarcass, LeftAloneItVanishesAfterFortyFiveSecondsWithoutCounting) {
  AnimalLevel level;
  level.Start("Snow", 9);
  MorvakEnemyManager* ibex = level.Spawn("Ibex", {0, 0, 40});
  ASSERT_NE(ibex, nullptr);
  level.Blows(ibex, 3);
  // Shown by hand, as if the player stood at the carcass, so that the check at the end can see it
  // hidden when the carcass goes.
  level.level.o.eatButton->SetActive(true);
  platform::Ref<GameObject> carcass = ibex->gameObject();
  level.level.w.advance(44.5f);
  EXPECT_TRUE(carcass);
  level.level.w.advance(1);
  EXPECT_FALSE(carcass);
  EXPECT_FALSE(level.level.o.eatButton->activeSelf());
  // The key is missing altogether, not merely 0: a kill alone writes no counter for the kind, only
  // eating the animal up does.
  EXPECT_FALSE(PlayerPrefs::HasKey("Ibex"));
}

}  // namespace
