// The action buttons, their release, the eating pose, the attack reach, and the HUD's held
// buttons and desktop keys.
#include <gtest/gtest.h>

#include <string>

#include "PlayerFixture.h"
#include "desktop/ButtonKey.h"
#include "level/HoldButton.h"

using morvak::MorvakEnemyManager;
using platform::KeyCode;
using platform::PlayerPrefs;
using player_test::PlayerFixture;

namespace {

// The constructor stores the mode and level, and Begin starts the level from them, so a test can
// write further preferences, such as Sound, between the two. `in` is null until Begin has run.
class ActionTest : public ::testing::Test {
 protected:
  ActionTest() {
    PlayerPrefs::SetString("Mode", "Snow");
    PlayerPrefs::SetInt("Level", 1);
  }
  void Begin() {
    f.Start();
    in = f.input;
  }
  // Adds up both attack clips, so a test can count attacks without caring which of the two was
  // played.
  int attackSounds() {
    return f.recording().PlayCount("SFX/Attack/0") + f.recording().PlayCount("SFX/Attack/1");
  }

  PlayerFixture f;
  morvak::PersonelnputScript* in = nullptr;
};

TEST_F(ActionTest, AnAttackLocksTheButtonsFor1Point2Seconds) {
  Begin();
  EXPECT_EQ(in->GM.get(), f.o.manager);
  in->Action("Attack");
  EXPECT_TRUE(in->Attacking);
  EXPECT_TRUE(f.loco->attack1);
  EXPECT_EQ(attackSounds(), 1);
  // Both presses fall inside the first attack's lock: the sound count stays at 1 and the jump
  // never reaches the locomotion.
  in->Action("Attack");
  in->Action("Jump");
  EXPECT_EQ(attackSounds(), 1);
  EXPECT_FALSE(f.loco->jump);
  // 0.15 s is past the release at 0.1 s but well inside the lock; the 1.1 s that follow bring the
  // total to 1.25 s, just past 1.2 s.
  f.w.advance(0.15f);
  EXPECT_FALSE(f.loco->attack1);  // the input is released after 0.1 s
  EXPECT_TRUE(in->Attacking);
  f.w.advance(1.1f);
  EXPECT_FALSE(in->Attacking);
  in->Action("Jump");
  EXPECT_TRUE(in->Jumping);
  EXPECT_TRUE(f.loco->jump);
  f.w.advance(0.15f);
  EXPECT_FALSE(f.loco->jump);
  f.w.advance(1.1f);
  EXPECT_FALSE(in->Jumping);
}

TEST_F(ActionTest, PressesThatAreRefused) {
  struct Case {
    const char* name;
    bool eating, dead, soundOff;
  };
  const Case cases[] = {
      {"while eating", true, false, false},
      {"after death", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fixture for each case, so the eating pose or death of one can't carry over to the next.
    // The suite's own `f` is never started here.
    PlayerFixture g;
    PlayerPrefs::SetString("Mode", "Snow");
    g.Start();
    if (c.eating) g.input->AnimalEating(true);
    if (c.dead) g.pc->isalive = false;
    for (const char* action : {"Attack", "Jump", "Sleep"})
      g.input->Action(action);
    EXPECT_FALSE(g.input->Attacking || g.input->Jumping || g.input->Sleeping);
    EXPECT_FALSE(g.loco->attack1 || g.loco->jump);
    // Sprinting still works.
    g.input->Sprint(true);
    EXPECT_TRUE(g.loco->sprint);
  }
}

TEST_F(ActionTest, AnAttackIsHeardOnlyWithTheSoundOn) {
  // A stored 1 means the sound is off. Only the clip may be missing: the attack itself still has
  // to go ahead.
  PlayerPrefs::SetInt("Sound", 1);
  Begin();
  in->Action("Attack");
  EXPECT_TRUE(in->Attacking);
  EXPECT_EQ(attackSounds(), 0);
}

TEST_F(ActionTest, SleepLocksTheOtherActionsUntilItEnds) {
  Begin();
  in->Action("Sleep");
  EXPECT_TRUE(in->Sleeping);
  EXPECT_TRUE(f.loco->action);
  in->Action("Attack");
  EXPECT_FALSE(in->Attacking);
  // Waits by the script's own constant, so the test follows a change of the sleep time; the extra
  // 0.1 s puts the check clearly past the end.
  f.w.advance(morvak::PersonelnputScript::kSleepTime + 0.1f);
  EXPECT_FALSE(in->Sleeping);
  EXPECT_FALSE(f.loco->action);
  in->Action("Attack");
  EXPECT_TRUE(in->Attacking);
}

TEST_F(ActionTest, AnUnknownActionDoesNothing) {
  Begin();
  in->Action("attack");  // case matters
  in->Action("");
  EXPECT_FALSE(in->Attacking || in->Jumping || in->Sleeping);
  EXPECT_EQ(attackSounds(), 0);
}

TEST_F(ActionTest, TheEatingPoseLocksTheJoystick) {
  Begin();
  // The pose has to reach the script, the locomotion and the animator together. Ending it must
  // also give the joystick back, or the player could no longer steer.
  in->AnimalEating(true);
  EXPECT_TRUE(in->Eating);
  EXPECT_TRUE(f.loco->action);
  EXPECT_EQ(f.loco->actionId, 2);
  EXPECT_TRUE(f.animator->GetBool("Action"));
  EXPECT_TRUE(f.animator->GetBool("Eating"));
  EXPECT_FALSE(f.o.joystick->enabled());
  in->AnimalEating(false);
  EXPECT_FALSE(in->Eating);
  EXPECT_FALSE(f.loco->action);
  EXPECT_EQ(f.loco->actionId, 0);
  EXPECT_FALSE(f.animator->GetBool("Eating"));
  EXPECT_TRUE(f.o.joystick->enabled());
}

// The attack point stands 1.4 units ahead of the animal (+z).
TEST_F(ActionTest, AttackReach) {
  struct Case {
    const char* name;
    float a, b;  // distances from the attack point along +z; 0 = no such animal
    bool aHurt, bHurt;
  };
  const Case cases[] = {
      {"nobody within 3 units", 3.5f, 0, false, false},
      {"one animal anywhere in reach", 2.9f, 0, true, false},
      {"the nearer of two", 2.5f, -1, false, true},
  };
  Begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Turns a distance from the attack point into a world z. In the last case A stands at 1.4 +
    // 2.5 = 3.9 and B at 1.4 - 1 = 0.4, behind the point: both are within 3 units, but B is only 1
    // away and takes the blow.
    const float ahead = 1.4f;
    MorvakEnemyManager* a = f.AddAnimal("A", {0, 0, ahead + c.a});
    MorvakEnemyManager* b = c.b != 0 ? f.AddAnimal("B", {0, 0, ahead + c.b}) : nullptr;
    // The search is called directly, not through Action: no time passes between the cases, so the
    // attack lock would refuse every press after the first.
    f.pc->AttackPoint->GetComponent<morvak::AttackRadius>()->FindEnemies();
    EXPECT_EQ(a->health < a->FullHealth, c.aHurt);
    if (b) {
      EXPECT_EQ(b->health < b->FullHealth, c.bHurt);
    }
    // Removed at once, or an animal left in reach, like the one at 2.9, could take the next case's
    // blow.
    f.w->DestroyImmediate(a->gameObject());
    if (b) f.w->DestroyImmediate(b->gameObject());
  }
}

TEST_F(ActionTest, OfTwoEquallyNearAnimalsOneIsHurt) {
  Begin();
  // 2.4 - 1.4 and 1.4 - 0.4 both put an animal 1 unit from the attack point, on opposite sides.
  MorvakEnemyManager* a = f.AddAnimal("A", {0, 0, 2.4f});
  MorvakEnemyManager* b = f.AddAnimal("B", {0, 0, 0.4f});
  f.pc->AttackPoint->GetComponent<morvak::AttackRadius>()->FindEnemies();
  // Unequal flags mean exactly one was hurt; which one is left open.
  EXPECT_NE(a->health < a->FullHealth, b->health < b->FullHealth);
}

TEST_F(ActionTest, AnAttackHurtsTheAnimalInReachAtOnce) {
  Begin();
  // 0.6 units from the attack point. No frame is stepped after the press, so the blow must land
  // within the Action call itself.
  MorvakEnemyManager* deer = f.AddAnimal("Deer", {0, 0, 2});
  in->Action("Attack");
  EXPECT_LT(deer->health, deer->FullHealth);
}

// The sprint button acts while held, by pointer or key; its key does nothing while the
// button is hidden, and a button hidden while held lets go.
TEST_F(ActionTest, HeldButtonsAndKeys) {
  Begin();
  platform::GameObject* sprint = f.w->CreateGameObject("SprintButton");
  auto* hold = sprint->AddComponent<morvak::HoldButton>();
  hold->onDown.push_back({f.o.managerObject, "PersonelnputScript", "Sprint", true});
  hold->onUp.push_back({f.o.managerObject, "PersonelnputScript", "Sprint", false});
  sprint->AddComponent<morvak::ButtonKey>()->key = "R";
  // Run by hand now that the key name has been set.
  sprint->GetComponent<morvak::ButtonKey>()->Awake();

  f.Key(KeyCode::R, true);
  f.w.step();
  EXPECT_TRUE(f.loco->sprint);
  f.Key(KeyCode::R, false);
  f.w.step();
  EXPECT_FALSE(f.loco->sprint);

  hold->Down();
  EXPECT_TRUE(f.loco->sprint);
  // Hiding the button must itself send the release: there is no Up call and no frame before the
  // check.
  sprint->SetActive(false);
  EXPECT_FALSE(f.loco->sprint);
  f.Key(KeyCode::R, true);
  f.w.step();
  EXPECT_FALSE(f.loco->sprint);

  // Held while the scene goes (the manager's object first): it lets go quietly.
  sprint->SetActive(true);
  hold->Down();
  // With the manager's object gone, the release bound to it has no target when the button is
  // hidden, and that must not be logged as a failed call.
  f.w->DestroyImmediate(f.o.managerObject);
  sprint->SetActive(false);
  EXPECT_FALSE(f.w.logged("Bound call")) << f.w.log();
}

TEST_F(ActionTest, AKeyNameThatIsNoKeyIsReported) {
  Begin();
  platform::GameObject* g = f.w->CreateGameObject("AttackButton");
  // Inactive while the component is added, so the key name is already in place when activation
  // makes the component check it.
  g->SetActive(false);
  g->AddComponent<morvak::ButtonKey>()->key = "Spacebar";
  g->SetActive(true);
  EXPECT_TRUE(f.w.logged("AttackButton#ButtonKey: key \"Spacebar\" is not a key name"));
}

}  // namespace
