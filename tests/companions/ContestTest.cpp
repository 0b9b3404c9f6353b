// The race: the rival running to the finish line over the navigation mesh, who of the two
// takes a line and what "Winner" then holds in the saved store, dead heats in one physics
// step (whichever contact is told first), and a rival set up without what it needs.
#include <gtest/gtest.h>

#include <string>

#include "companions/ContestScript.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Terrain.h"
#include "player/PlayerFixture.h"

using platform::GameObject;
using platform::PlayerPrefs;
using platform::Vector3;
using player_test::PlayerFixture;

namespace {

constexpr const char* kRivalAnimator = R"({
  "parameters": [{"name": "animState", "type": "int"}],
  "states": [{"name": "Idle"}]
})";

int ErrorsWith(const std::string& text) {
  int n = 0;
  for (const platform::LogLine& line : platform::Debug::Lines())
    if (line.level == platform::LogLevel::Error && line.text.find(text) != std::string::npos) ++n;
  return n;
}

class ContestTest : public ::testing::Test {
 protected:
  ContestTest() : rivalController_(platform::LoadAnimatorController(kRivalAnimator, "test")) {
    f.tweak = [this](level_test::LevelObjects& lo) {
      base(lo);
      Build(lo);
    };
  }

  // The player's collider is made first or after the rival's: the engine tells contacts in
  // the order the colliders were made.
  bool playerColliderFirst = true;
  bool withAgent = true, withLine = true;

  void Begin() {
    PlayerPrefs::SetString("Mode", "Snow");
    PlayerPrefs::SetInt("Level", 4);
    PlayerPrefs::SetString("Winner", "Racer");  // left over from an earlier race
    f.Start();
  }
  int RivalState() { return rival->GetComponent<platform::Animator>()->GetInteger("animState"); }
  // Both racers put inside the line in one frame; `ahead` is how much farther across the
  // line the rival stands than the player (world units along the line's +z).
  void ArriveTogether(float ahead) {
    rival->GetComponent<platform::NavMeshAgent>()->isStopped = true;
    f.player->transform()->SetPosition({-1, 0, 40});
    rival->transform()->SetPosition({1, 0, 40 + ahead});
    f.w.step();
  }

  PlayerFixture f;
  std::function<void(level_test::LevelObjects&)> base = f.tweak;
  GameObject *rival = nullptr, *line = nullptr;
  morvak::ContestScript* contest = nullptr;

 private:
  void PlayerCollider() { f.player->AddComponent<platform::SphereCollider>()->radius = 0.5f; }
  void Build(level_test::LevelObjects& lo) {
    GameObject* ground = f.w->CreateGameObject("Ground");
    ground->transform()->SetPosition({-60, 0, -60});
    ground->AddComponent<platform::Terrain>()->size = {120, 10, 120};

    line = f.w->CreateGameObject("FinishLine");
    line->tag = "FinishLine";
    line->transform()->SetPosition({0, 0, 40});
    auto* volume = line->AddComponent<platform::SphereCollider>();
    volume->isTrigger = true;
    volume->radius = 3;

    if (playerColliderFirst) PlayerCollider();
    rival = f.w->CreateGameObject("Rival");
    rival->transform()->SetPosition({6, 0, 0});
    auto* body = rival->AddComponent<platform::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    rival->AddComponent<platform::SphereCollider>()->radius = 0.5f;
    if (withAgent) rival->AddComponent<platform::NavMeshAgent>()->speed = 6;
    auto* animator = rival->AddComponent<platform::Animator>();
    animator->controller = rivalController_.get();
    contest = rival->AddComponent<morvak::ContestScript>();
    if (withLine) contest->FinishLine = line->transform();
    contest->anim = animator;
    contest->GM = lo.manager;
    if (!playerColliderFirst) PlayerCollider();
  }
  std::shared_ptr<platform::AnimatorController> rivalController_;
};

TEST_F(ContestTest, TheRivalRunsToTheLineAndWinsTheLevelLost) {
  Begin();
  EXPECT_EQ(PlayerPrefs::GetString("Winner"), "");  // the race is open
  EXPECT_EQ(RivalState(), 1);
  f.w.step(60);
  EXPECT_GT(rival->transform()->position().z, 3);  // on its way over the mesh
  for (int i = 0; i < 60 * 20 && line->tag == "FinishLine"; ++i)
    f.w.step();
  ASSERT_EQ(line->tag, "Change");
  EXPECT_EQ(RivalState(), 3);
  EXPECT_TRUE(f.w.logged("you loose"));
  EXPECT_TRUE(f.w.logged("reload racer"));
  EXPECT_TRUE(f.StepUntilScene("MorvakLoose"));
  f.ReloadPrefs();
  EXPECT_EQ(PlayerPrefs::GetString("Winner"), "Racer");
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 4);
}

TEST_F(ContestTest, ThePlayerFirstWinsAndTheRivalsLaterArrivalCausesNothing) {
  Begin();
  f.player->transform()->SetPosition({0, 0, 40});
  f.w.step();
  EXPECT_EQ(PlayerPrefs::GetString("Winner"), "Player");
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 5);
  rival->transform()->SetPosition({1, 0, 40});
  f.w.step();
  EXPECT_FALSE(f.w.logged("you loose"));
  EXPECT_EQ(RivalState(), 3);  // it halts at its finish all the same
  EXPECT_TRUE(f.StepUntilScene("MorvakWin"));
  f.ReloadPrefs();
  EXPECT_EQ(PlayerPrefs::GetString("Winner"), "Player");
}

TEST_F(ContestTest, ARivalAtItsOwnLineAfterThePlayersWinOnlyLogs) {
  Begin();
  f.player->transform()->SetPosition({0, 0, 40});
  f.w.step();
  GameObject* own = f.w->CreateGameObject("RivalsLine");
  own->tag = "FinishLine";
  own->AddComponent<platform::SphereCollider>()->isTrigger = true;
  own->transform()->SetPosition({20, 0, 20});
  rival->transform()->SetPosition({20, 0, 20});
  f.w.step();
  EXPECT_EQ(own->tag, "Change");
  EXPECT_TRUE(f.w.logged("you win"));
  EXPECT_FALSE(f.w.logged("reload racer"));
  EXPECT_EQ(PlayerPrefs::GetString("Winner"), "Player");
}

// One physics step, both inside: the one farther across the line takes it, whichever of the
// two contacts the engine tells first; an exact tie goes to the player.
struct DeadHeat {
  const char* name;
  bool playerColliderFirst;
  float rivalAhead;  // world units along the line's +z
  bool playerWins;
};

class DeadHeats : public ContestTest, public ::testing::WithParamInterface<DeadHeat> {};

TEST_P(DeadHeats, GoToTheRacerFartherAcross) {
  const DeadHeat c = GetParam();
  playerColliderFirst = c.playerColliderFirst;
  Begin();
  ArriveTogether(c.rivalAhead);
  EXPECT_EQ(line->tag, "Change");
  EXPECT_EQ(PlayerPrefs::GetString("Winner"), c.playerWins ? "Player" : "Racer");
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), c.playerWins ? 5 : 4);
  EXPECT_EQ(f.w.logged("reload racer"), !c.playerWins);
  EXPECT_TRUE(f.StepUntilScene(c.playerWins ? "MorvakWin" : "MorvakLoose"));
}

INSTANTIATE_TEST_SUITE_P(Race, DeadHeats,
                         ::testing::Values(DeadHeat{"PlayerAheadToldFirst", true, -0.4f, true},
                                           DeadHeat{"PlayerAheadToldLast", false, -0.4f, true},
                                           DeadHeat{"RivalAheadToldFirst", false, 0.4f, false},
                                           DeadHeat{"RivalAheadToldLast", true, 0.4f, false},
                                           DeadHeat{"TieToldRivalFirst", false, 0, true},
                                           DeadHeat{"TieToldPlayerFirst", true, 0, true}),
                         [](const auto& row) { return std::string(row.param.name); });

struct MissingPart {
  const char* name;
  bool agent, line;
  const char* error;
};

class MissingParts : public ContestTest, public ::testing::WithParamInterface<MissingPart> {};

TEST_P(MissingParts, AreReportedOnceAndTheLevelGoesOn) {
  const MissingPart c = GetParam();
  withAgent = c.agent;
  withLine = c.line;
  Begin();
  f.w.step(120);
  EXPECT_EQ(ErrorsWith(c.error), 1) << f.w.log();
  EXPECT_EQ(rival->transform()->position().z, 0);  // it stands
  // The player can still win the race.
  f.player->transform()->SetPosition({0, 0, 40});
  f.w.step();
  EXPECT_EQ(PlayerPrefs::GetString("Winner"), "Player");
}

INSTANTIATE_TEST_SUITE_P(
    Race, MissingParts,
    ::testing::Values(MissingPart{"NoAgent", false, true, "Rival#ContestScript: no NavMeshAgent"},
                      MissingPart{"NoFinishLine", true, false,
                                  "Rival#ContestScript: FinishLine is not set"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
