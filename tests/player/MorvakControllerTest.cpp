// The player's animal: hurts and death, stamina, carcass bites, the once-a-second prey scan,
// the meat pieces and their chains, the meal that wins a level, cave and meat triggers.
#include <gtest/gtest.h>

#include <string>

#include "PlayerFixture.h"
#include "desktop/ButtonKey.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"

using morvak::MorvakEnemyManager;
using platform::GameObject;
using platform::KeyCode;
using platform::PlayerPrefs;
using player_test::PlayerFixture;

namespace {

class MorvakControllerTest : public ::testing::Test {
 protected:
  // Mode and Level are stored before the start because the level is set up from them. Other stored
  // settings, such as Sound or FreeMode, must likewise be written before this call, and `pc` is
  // null until it returns.
  void Begin(const std::string& mode = "Snow", int level = 0) {
    PlayerPrefs::SetString("Mode", mode);
    PlayerPrefs::SetInt("Level", level);
    f.Start();
    pc = f.pc;
  }
  // The name on the prey panel is how the scan tests learn which animal was chosen.
  std::string shownName() {
    return f.o.healthPanel->transform()
        ->Find("EnemyName")
        ->gameObject()
        ->GetComponent<platform::Text>()
        ->text;
  }
  // Holds the eating pose inside the meat trigger for `frames` frames.
  void EatMeat(int frames) {
    // Finishing a piece clears both alloweat and Eating, so each call sets them again. The flag is
    // set by hand, without moving the player onto a piece.
    pc->alloweat = true;
    f.input->AnimalEating(true);
    f.w.step(frames);
  }

  PlayerFixture f;
  morvak::MorvakController* pc = nullptr;
};

TEST_F(MorvakControllerTest, StartFindsTheManagerAndActionInputAndScansOnceASecond) {
  Begin();
  EXPECT_EQ(pc->GM.get(), f.o.manager);
  EXPECT_EQ(pc->CIM.get(), f.input);
  EXPECT_FALSE(pc->CamUp);
  EXPECT_TRUE(pc->IsInvoking("FindEnemies"));
  // The scan hides the prey panel when nothing is near: first after 1 s.
  f.o.healthPanel->SetActive(true);
  // 50 frames are about 0.83 s, before the first scan; the 15 after them bring the time to about
  // 1.08 s, just past it.
  f.w.step(50);
  EXPECT_TRUE(f.o.healthPanel->activeSelf());
  f.w.step(15);
  EXPECT_FALSE(f.o.healthPanel->activeSelf());
}

TEST_F(MorvakControllerTest, TheTwentiethHurtKillsAndTheLevelIsLost) {
  Begin("Snow", 3);
  for (int i = 0; i < 19; ++i)
    pc->OnPlayerHurt();
  EXPECT_TRUE(pc->isalive);
  // Each hurt takes 0.05 of a full 1, so 19 of them leave 0.05.
  EXPECT_NEAR(f.healthBar->fillAmount(), 0.05f, 1e-5f);
  EXPECT_FALSE(f.loco->isDead());
  pc->OnPlayerHurt();
  EXPECT_FALSE(pc->isalive);
  // Twenty float subtractions need not land exactly on zero, so health is only bounded here, while
  // the bar must read exactly 0.
  EXPECT_LE(pc->PlayerHealth, 0);
  EXPECT_EQ(f.healthBar->fillAmount(), 0);
  EXPECT_TRUE(f.loco->isDead());
  EXPECT_EQ(f.recording().PlayCount("SFX/DeathSFX/Lioness"), 1);
  // A blow after death runs the death again.
  pc->OnPlayerHurt();
  EXPECT_EQ(f.recording().PlayCount("SFX/DeathSFX/Lioness"), 2);
  EXPECT_TRUE(f.StepUntilScene("MorvakLoose"));
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
}

TEST_F(MorvakControllerTest, DeathWithTheSoundOffIsSilent) {
  // A stored 1 means the sound is off.
  PlayerPrefs::SetInt("Sound", 1);
  Begin();
  // Less than the 0.05 of one hurt, so a single blow kills.
  pc->PlayerHealth = 0.04f;
  pc->OnPlayerHurt();
  EXPECT_FALSE(pc->isalive);
  EXPECT_FALSE(f.recording().WasPlayed("SFX/DeathSFX/Lioness"));
}

TEST_F(MorvakControllerTest, StaminaDrainsOnlyWhileSprintingWithTheJoystickMoved) {
  struct Case {
    const char* name;
    bool sprint, moved;
    float start;
    int frames;
    float expected;
    bool sprintAfter;
  };
  // Ten drained frames take 10 x 0.001, from 0.5 to 0.49. In the last row 0.9995 is below full and
  // gains 0.001, giving 1.0005; the other four frames add nothing, as stamina is then past 1.
  const Case cases[] = {
      {"sprint, stick at rest: no drain, no regain", true, false, 0.5f, 10, 0.5f, true},
      {"sprint, stick moved: 0.001 a frame", true, true, 0.5f, 10, 0.49f, true},
      // Below zero the sprint goes off and the same frame's regain adds the step back.
      {"running out", true, true, 0.0005f, 1, 0.0005f, false},
      {"no sprint: regain 0.001 a frame", false, true, 0.5f, 10, 0.51f, false},
      {"regain ends one step past full", false, false, 0.9995f, 5, 1.0005f, false},
  };
  Begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.moved)
      f.o.joystick->Hold({0, 1});
    else
      f.o.joystick->Release();
    f.w.step();  // the joystick's state is latched at the start of a frame
    // Set after the latching frame, which would itself drain or regain stamina and shift the
    // expected value.
    pc->PlayerStamina = c.start;
    f.loco->sprint = c.sprint;
    f.w.step(c.frames);
    EXPECT_NEAR(pc->PlayerStamina, c.expected, 1e-5f);
    EXPECT_EQ(f.loco->sprint, c.sprintAfter);
  }
}

TEST_F(MorvakControllerTest, LeftShiftOnlySetsFastRunning) {
  Begin();
  pc->PlayerStamina = 0.5f;
  f.Key(KeyCode::LeftShift, true);
  f.w.step();
  EXPECT_TRUE(f.o.manager->FastRunning);
  EXPECT_FALSE(f.loco->sprint);
  f.Key(KeyCode::LeftShift, false);
  f.w.step();
  EXPECT_FALSE(f.o.manager->FastRunning);
  // Two frames have passed, one with the key down and one with it up, and both regain: 0.5 + 2 x
  // 0.001.
  EXPECT_NEAR(pc->PlayerStamina, 0.502f, 1e-5f);  // regain as ever
}

TEST_F(MorvakControllerTest, BitesAddHealthOnlyBelowFull) {
  Begin();
  pc->PlayerHealth = 0.995f;
  // 0.995 is below full, so the whole bite is added and health passes 1 without being cut back;
  // only the bar is capped. The next bite finds health above 1 and is refused.
  pc->Eating(0.01f);
  EXPECT_NEAR(pc->PlayerHealth, 1.005f, 1e-6f);
  EXPECT_EQ(f.healthBar->fillAmount(), 1);
  pc->Eating(0.01f);
  EXPECT_NEAR(pc->PlayerHealth, 1.005f, 1e-6f);
}

TEST_F(MorvakControllerTest, ScanOfOneAnimal) {
  struct Case {
    const char* name;
    float distance;
    bool alive;
    // The panel's state is set before each scan so that a scan which leaves it alone can be told
    // from one that shows or hides it.
    bool panelBefore;
    bool panelAfter, eatButtonAfter;
  };
  const Case cases[] = {
      {"live animal shows its panel", 5, true, false, true, false},
      {"carcass within reach offers eating", 1.9f, false, false, false, true},
      {"carcass at 2 units does not", 2.0f, false, false, false, false},
      {"a carcass leaves the panel as it was", 1.0f, false, true, true, true},
      {"an animal beyond 10 units is not seen", 10.5f, true, true, false, false},
  };
  Begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.o.healthPanel->SetActive(c.panelBefore);
    f.o.eatButton->SetActive(false);
    MorvakEnemyManager* animal = f.AddAnimal("Deer", {0, 0, c.distance}, c.alive);
    animal->health = 4;
    pc->FindEnemies();
    EXPECT_EQ(f.o.healthPanel->activeSelf(), c.panelAfter);
    EXPECT_EQ(f.o.eatButton->activeSelf(), c.eatButtonAfter);
    // The list of animals found is emptied by the end of a scan, so nothing is carried over to the
    // next one.
    EXPECT_TRUE(pc->collidedObjects.empty());
    // Removed before the next row adds its own animal; with two in range the scan would take its
    // nearest-of-several path.
    f.w->DestroyImmediate(animal->gameObject());
  }
}

TEST_F(MorvakControllerTest, ScanPicksTheNearestOfAllButTheLastEntry) {
  struct Case {
    const char* name;
    float first, second;
    int keptIndex;
    const char* shown;
  };
  // The search begins with the kept index and a best distance of 5, and goes over all entries
  // except the last. With 4 and 3, A's 4 beats 5 and gives index 0, while B's 3 is never looked
  // at. With 6 and 7, A does not beat 5, so the kept index decides.
  const Case cases[] = {
      {"3 and 4: the first", 3, 4, 0, "A"},
      // The last entry is never measured, even when it is the nearer one.
      {"4 and 3: still the first", 4, 3, 0, "A"},
      {"6 and 7: none nearer than 5, the kept index 0", 6, 7, 0, "A"},
      {"6 and 7 with index 1 kept from before", 6, 7, 1, "B"},
  };
  Begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MorvakEnemyManager* a = f.AddAnimal("A", {0, 0, c.first});
    MorvakEnemyManager* b = f.AddAnimal("B", {0, 0, -c.second});
    // The index outlives a scan, so each row sets it instead of inheriting the choice of the row
    // before.
    pc->currentEnemyIndex = c.keptIndex;
    pc->FindEnemies();
    EXPECT_EQ(shownName(), c.shown);
    f.w->DestroyImmediate(a->gameObject());
    f.w->DestroyImmediate(b->gameObject());
  }
}

TEST_F(MorvakControllerTest, ScanWithAnIndexBeyondTheListChoosesNobody) {
  Begin();
  f.AddAnimal("A", {0, 0, 6});
  f.AddAnimal("B", {0, 0, -7});
  // Neither animal is nearer than 5, so the index stays 5 although the list has two entries. The
  // scan must check it against the list's size before using it.
  pc->currentEnemyIndex = 5;  // from an earlier, longer list
  pc->FindEnemies();
  EXPECT_FALSE(f.o.healthPanel->activeSelf());
  EXPECT_EQ(pc->currentEnemyIndex, 5);
}

TEST_F(MorvakControllerTest, ACarcassIsBittenOncePerScanWhileEating) {
  Begin();
  pc->PlayerHealth = 0.5f;
  MorvakEnemyManager* carcass = f.AddAnimal("Deer", {0, 0, 1}, false);
  // Scans are called by hand and no frame is stepped in this test, so the repeating scan cannot
  // add bites of its own.
  pc->FindEnemies();  // not eating yet: the button only
  EXPECT_FLOAT_EQ(carcass->bodyMass, 1);
  EXPECT_TRUE(f.o.eatButton->activeSelf());
  f.input->Eating = true;
  pc->FindEnemies();
  // One bite takes 0.07 from the carcass and gives the player 0.01 health.
  EXPECT_NEAR(carcass->bodyMass, 0.93f, 1e-5f);
  EXPECT_NEAR(pc->PlayerHealth, 0.51f, 1e-5f);
  // Among several, the chosen carcass is eaten without a distance check.
  f.AddAnimal("Ibex", {0, 0, -4});
  // The carcass is first in the list and measured at 1 unit, so it is chosen over the Ibex, the
  // unmeasured last entry. A second bite leaves 1 - 2 x 0.07 = 0.86.
  pc->FindEnemies();
  EXPECT_NEAR(carcass->bodyMass, 0.86f, 1e-5f);
  EXPECT_TRUE(f.w.logged("Dead Animal"));
}

TEST_F(MorvakControllerTest, CaveAndMeatTriggers) {
  Begin();
  GameObject* cave = f.w->CreateGameObject("Cave");
  cave->tag = "Cave";
  auto* caveVolume = cave->AddComponent<platform::SphereCollider>();
  GameObject* meat = f.meat[0];
  auto* meatVolume = meat->AddComponent<platform::SphereCollider>();
  // The handlers are called directly with the other object's collider, so nothing has to overlap
  // and no physics step is needed. Each exit must undo what its enter switched on.
  pc->OnTriggerEnter(caveVolume);
  EXPECT_TRUE(f.sleepButton->activeSelf());
  pc->OnTriggerExit(caveVolume);
  EXPECT_FALSE(f.sleepButton->activeSelf());
  pc->OnTriggerEnter(meatVolume);
  EXPECT_TRUE(pc->alloweat);
  EXPECT_TRUE(f.eatMeatButton->activeSelf());
  EXPECT_TRUE(f.eatMeatTop->activeSelf());
  pc->OnTriggerExit(meatVolume);
  EXPECT_FALSE(pc->alloweat);
  EXPECT_FALSE(f.eatMeatButton->activeSelf());
  EXPECT_FALSE(f.eatMeatTop->activeSelf());
}

TEST_F(MorvakControllerTest, FiftyOneFramesOfEatingCompleteAPiece) {
  Begin("Snow", 15);  // four meals
  EatMeat(25);
  // Leaving the piece freezes both bars; coming back goes on from there.
  pc->alloweat = false;
  const float half = f.eatBar->fillAmount();
  EXPECT_GT(half, 0.4f);
  f.w.step(10);
  EXPECT_EQ(f.eatBar->fillAmount(), half);
  EXPECT_EQ(f.eatMeatBar->fillAmount(), half);
  pc->alloweat = true;
  // Together with the first 25 this makes 50 frames of eating. The 10 frames away must not count,
  // or the piece would already be gone at the next check.
  f.w.step(50 - 25);
  EXPECT_TRUE(f.meat[0]->activeSelf()) << "50 frames are not enough";
  f.w.step(1);
  EXPECT_FALSE(f.meat[0]->activeSelf());
  EXPECT_EQ(f.eatBar->fillAmount(), 0);
  EXPECT_EQ(f.eatMeatBar->fillAmount(), 0);
  // Finishing a piece also ends the eating itself: the flag, the pose and the bars are reset and
  // the joystick works again, so the player can walk on.
  EXPECT_FALSE(pc->alloweat);
  EXPECT_FALSE(f.input->Eating);
  EXPECT_TRUE(f.o.joystick->enabled());
  EXPECT_EQ(f.o.manager->TaskStatus, 1);
  EXPECT_EQ(f.o.statusLabels[0]->text, "1");
  EXPECT_TRUE(f.recording().WasPlayed("SFX/Popsound"));
  EXPECT_TRUE(f.o.hints[0]->activeSelf());
  // One meal of four is done, so the level is not yet won.
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 15);
}

TEST_F(MorvakControllerTest, EachPieceEatenRevealsTheNextOfItsChain) {
  // The chains are 0 to 1, 2 to 3 to 4 to 5, and 6 to 7. The longest has four pieces, so four
  // rounds of 51 frames clear them all.
  Begin("Snow", 15);
  // Showing at the start: 0, 2 and 6. Every showing piece is eaten at once.
  EatMeat(51);
  for (int i : {0, 2, 6})
    EXPECT_FALSE(f.meat[static_cast<size_t>(i)]->activeSelf()) << i;
  for (int i : {1, 3, 7})
    EXPECT_TRUE(f.meat[static_cast<size_t>(i)]->activeSelf()) << i;
  EatMeat(51);  // 1, 3, 7 -> only 4 follows
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(f.meat[static_cast<size_t>(i)]->activeSelf(), i == 4) << i;
  EatMeat(51);
  EatMeat(51);  // 5 ends its chain
  for (int i = 0; i < 8; ++i)
    EXPECT_FALSE(f.meat[static_cast<size_t>(i)]->activeSelf()) << i;
  // A round counts as one meal however many pieces vanish in it: eight pieces eaten in four rounds
  // give 4.
  EXPECT_EQ(f.o.manager->TaskStatus, 4);
}

TEST_F(MorvakControllerTest, TheMealThatCompletesTheLevelWinsIt) {
  testing_support::TempDir dir;
  // Opened before Begin, which writes Mode and Level into whichever store is open. A store on disk
  // lets the test read back what was really saved.
  PlayerPrefs::Open(dir.path().string());
  Begin("Snow", 0);  // two meals
  EatMeat(51);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 0);
  // Snow level 0 shows its second piece through the manager's list as well.
  EXPECT_TRUE(f.meat[1]->activeSelf());
  EatMeat(51);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 1);
  EXPECT_TRUE(pc->CamUp);
  // The win scene is only scheduled at this point, which leaves time for further meals and blows
  // before it loads.
  EXPECT_TRUE(pc->IsInvoking("DelayLoad"));
  // A second completing meal before the reload changes nothing.
  f.meat[1]->SetActive(true);
  EatMeat(51);
  // Still 1 and not 2: the level is raised once per win.
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 1);
  {
    // A separate store reads the directory afresh, showing that the new level is on disk before
    // the scene changes.
    platform::PreferenceStore onDisk(dir.path().string());
    EXPECT_EQ(onDisk.GetInt("Level"), 1);
  }
  EXPECT_TRUE(f.StepUntilScene("MorvakWin"));
  platform::PreferenceStore onDisk(dir.path().string());
  // The key's number is one above the new Level: winning level 0 stores Level 1 and unlocks 2, and
  // nothing beyond that.
  EXPECT_EQ(onDisk.GetInt("UnlockLevel2"), 1);
  EXPECT_FALSE(onDisk.HasKey("UnlockLevel3"));
}

TEST_F(MorvakControllerTest, DyingAfterTheWinningMealStillWins) {
  Begin("Snow", 0);
  f.o.manager->TaskStatus = 1;  // one meal left
  EatMeat(51);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 1);
  // The next blow kills while the win is still waiting to load; the death must neither replace the
  // win scene nor take the level back.
  pc->PlayerHealth = 0.01f;
  pc->OnPlayerHurt();
  EXPECT_FALSE(pc->isalive);
  EXPECT_TRUE(f.StepUntilScene("MorvakWin"));
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 1);
}

TEST_F(MorvakControllerTest, WinningTheLastLevelByMealUnlocksLevel21InEitherMode) {
  testing_support::TempDir dir;
  PlayerPrefs::Open(dir.path().string());
  // Jungle level 16 plays the four-meal layout; say one meal is left.
  Begin("Jungle", 19);
  // These goals are changed after Begin, so the level's own setup cannot overwrite them. One meal
  // then completes the first goal, and the other two stand at 0 of 0.
  f.o.manager->TargetTask = 1;
  f.o.manager->PreyName2 = f.o.manager->PreyName3 = "";
  f.o.manager->TargetTask2 = f.o.manager->TaskStatus2 = 0;
  f.o.manager->TargetTask3 = f.o.manager->TaskStatus3 = 0;
  EatMeat(51);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 20);
  // Read straight after the meal, with no wait for a scene: the unlock is saved at the moment of
  // winning.
  platform::PreferenceStore onDisk(dir.path().string());
  EXPECT_EQ(onDisk.GetInt("UnlockLevel21"), 1);
}

TEST_F(MorvakControllerTest, AMealInFreeRoamNeverEndsTheLevel) {
  // Stored before Begin so that the level starts in free roam.
  PlayerPrefs::SetInt("FreeMode", 1);
  Begin("Snow", 0);
  EatMeat(51);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 0);
  EXPECT_FALSE(pc->CamUp);
  // The meal itself still has its usual sound and hint; only the level's progress is left alone.
  EXPECT_TRUE(f.recording().WasPlayed("SFX/Popsound"));
  EXPECT_TRUE(f.o.hints[0]->activeSelf());
}

// A carcass left alone in free roam vanishes after 45 s: the eat button it offered goes with
// it, so neither a click nor the eat key can put the animal into an eating pose with nothing
// to eat (and nothing to end it).
TEST_F(MorvakControllerTest, AVanishedCarcassTakesItsEatButtonAlongInFreeRoam) {
  PlayerPrefs::SetInt("FreeMode", 1);
  Begin("Snow", 0);
  f.o.manager->CancelInvoke("GenerateAnimal");
  // The eat button as the level wires it: a click or the E key sets the eating pose.
  auto* button = f.o.eatButton->AddComponent<platform::Button>();
  button->onClick.push_back({f.o.managerObject, "PersonelnputScript", "AnimalEating", true});
  f.o.eatButton->AddComponent<morvak::ButtonKey>()->key = "E";

  MorvakEnemyManager* deer = f.AddAnimal("Deer", {0, 0, 1}, true, 1);
  deer->SetEnabled(true);  // its own start and death, with the carcass's 45 s
  f.w.step();
  for (int i = 0; i < 10 && deer->isalive; ++i)
    deer->OnHurt();
  ASSERT_FALSE(deer->isalive);
  platform::Ref<GameObject> carcass = deer->gameObject();
  f.w.advance(1.1f);  // a scan offers the carcass
  ASSERT_TRUE(f.o.eatButton->activeInHierarchy());

  f.w.advance(44.5f);
  ASSERT_FALSE(carcass);
  EXPECT_FALSE(f.o.eatButton->activeSelf());
  f.w.step();
  EXPECT_FALSE(f.o.eatContainer->activeSelf());
  EXPECT_TRUE(f.o.joystick->enabled());

  button->Press();
  f.Key(KeyCode::E, true);
  f.w.step();
  f.Key(KeyCode::E, false);
  f.w.advance(1.1f);
  EXPECT_FALSE(f.input->Eating);
  EXPECT_FALSE(f.loco->action);
  EXPECT_FALSE(f.animator->GetBool("Eating"));
  EXPECT_TRUE(f.o.joystick->enabled());
}

}  // namespace
