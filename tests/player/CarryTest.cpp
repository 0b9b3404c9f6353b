// The player's world triggers beyond caves and meat: the guidance markers of the carrying
// and escort levels, picking up and dropping a carcass, finish lines and finishes, and what
// happens when a level's content lacks one of them.
#include <gtest/gtest.h>

#include <string>

#include "PlayerFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

using platform::GameObject;
using platform::PlayerPrefs;
using player_test::PlayerFixture;

namespace {

// Runs levels with carcasses, way points and finishes added to the player fixture, and checks the
// controller's reaction in active flags, saved prefs, log lines and the scene that follows. A test
// may set `edit`, then calls Begin, which starts the level and makes the objects. After that it
// passes trigger volumes straight to the controller's handlers and steps the world to let delayed
// work happen. The last test lets the physics step deliver the triggers instead. Errors are
// counted by a fragment of their text, which shows whether a missing reference is reported once or
// repeatedly.
int ErrorsWith(const std::string& text) {
  int n = 0;
  for (const platform::LogLine& line : platform::Debug::Lines())
    if (line.level == platform::LogLevel::Error && line.text.find(text) != std::string::npos) ++n;
  return n;
}

class CarryTest : public ::testing::Test {
 protected:
  // The fixture's own tweak was saved in `base` before this body runs, so replacing it here loses
  // nothing: the wrapper runs it first and then adds the carrying objects.
  CarryTest() {
    f.tweak = [this](level_test::LevelObjects& lo) {
      base(lo);
      Build(lo);
    };
  }

  // The prefs are written before Start so that the level begins with them. `pc`, `gm` and the
  // objects made by Build are null or empty until this returns, and `edit` has no effect if set
  // later.
  void Begin(const std::string& mode, int level) {
    PlayerPrefs::SetString("Mode", mode);
    PlayerPrefs::SetInt("Level", level);
    f.Start();
    pc = f.pc;
    gm = f.o.manager;
  }

  // A marker: a trigger volume with a minimap icon.
  GameObject* Marker(const std::string& name, const char* tag, bool active) {
    GameObject* g = f.w->CreateGameObject(name);
    g->tag = tag;
    g->AddComponent<platform::SphereCollider>()->isTrigger = true;
    g->AddComponent<platform::MinimapIcon>();
    g->SetActive(active);
    return g;
  }
  // The icon component goes at the end of the frame that destroyed it.
  bool HasIcon(GameObject* g) {
    // Each call moves the world on by one frame, which matters where a test counts steps.
    f.w.step();
    return g->GetComponent<platform::MinimapIcon>() != nullptr;
  }
  // Tests hand this collider to the handlers directly, so nothing has to overlap in the world.
  static platform::Collider* Volume(GameObject* g) {
    return g->GetComponent<platform::SphereCollider>();
  }
  // A trigger entered while the object is active (the engine reports active volumes only).
  void Enter(GameObject* g) { pc->OnTriggerEnter(Volume(g)); }

  // Works while the level is being put together, so the manager and the controller already hold
  // these references when play begins.
  void Build(level_test::LevelObjects& lo) {
    morvak::MorvakGameManager& m = *lo.manager;
    morvak::MorvakController* c = f.player->GetComponent<morvak::MorvakController>();
    pickUpButton = f.w->CreateGameObject("PickUpButton");
    pickUpButton->SetActive(false);
    dropButton = f.w->CreateGameObject("DropButton");
    dropButton->SetActive(false);
    c->PickUpButton = pickUpButton;
    c->DropButton = dropButton;
    for (auto* carried : {&deer, &rabbit}) {
      *carried = f.w->CreateGameObject(carried == &deer ? "CarriedDeer" : "CarriedRabbit",
                                       f.player->transform());
      (*carried)->transform()->SetLocalPosition({0, 1, 1.5f});
      // Kinematic and without gravity, the model stays where its parent carries it. Dropping
      // reverses both settings.
      auto* body = (*carried)->AddComponent<platform::Rigidbody>();
      body->isKinematic = true;
      body->useGravity = false;
      (*carried)->SetActive(false);
    }
    c->PickUpDearObj = deer;
    c->PickUpRabbitObj = rabbit;
    container = f.w->CreateGameObject("PickUpContainer");
    c->PickUpContainer = container;
    carcass = Marker("Carcass", "PickUp", true);

    wayPoint = Marker("Level3WayPoint", "DirectionPoint", false);
    drop3 = Marker("Level3DropPoint", "DropPoint", false);
    drop9 = Marker("Level9DropPoint", "DropPoint", false);
    drop13 = Marker("Level13DropPoint", "DropPoint", false);
    m.Level3WayPoint = wayPoint;
    m.Level3DropPoint = drop3;
    m.Level9DropPoint = drop9;
    m.Level13DropPoint = drop13;
    // Only the first way point starts active. Names count from 1 and indices from 0, so chain[2]
    // is "Level8WayPoint3".
    for (int i = 0; i < 4; ++i) {
      chain.push_back(Marker("Level8WayPoint" + std::to_string(i + 1), "DirectionPoint", i == 0));
      m.Level8WayPoints.emplace_back(chain.back());
    }
    home = Marker("Level8FinishPoint", "Finish", false);
    m.Level8FinishPoint = home;
    // Comes last so that a test can clear references set above. The objects themselves still exist
    // and can be inspected.
    if (edit) edit(m, *c);
  }

  PlayerFixture f;
  // Declared after `f` because its initialiser reads f.tweak, and members are initialised in order
  // of declaration.
  std::function<void(level_test::LevelObjects&)> base = f.tweak;
  // Takes references out before the level starts (a scene that lacks them).
  std::function<void(morvak::MorvakGameManager&, morvak::MorvakController&)> edit;
  morvak::MorvakController* pc = nullptr;
  morvak::MorvakGameManager* gm = nullptr;
  GameObject *pickUpButton = nullptr, *dropButton = nullptr, *deer = nullptr, *rabbit = nullptr,
             *container = nullptr, *carcass = nullptr, *wayPoint = nullptr, *drop3 = nullptr,
             *drop9 = nullptr, *drop13 = nullptr, *home = nullptr;
  // The escort's way points in the order they are to be reached.
  std::vector<GameObject*> chain;
};

// Which drop point a pick-up shows and which model is carried, level by level.
struct PickCase {
  const char* mode;
  int level;
  int dropPoint;  // 3, 9, 13 or 0 for none
  bool rabbit;
};

class PickUpByLevel : public CarryTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickUpByLevel, ShowsTheLevelsDropPointAndCarriesItsModel) {
  const PickCase c = GetParam();
  Begin(c.mode, c.level);
  Enter(carcass);
  EXPECT_TRUE(pickUpButton->activeSelf());
  pc->PickUpFunction();
  EXPECT_FALSE(pickUpButton->activeSelf());
  EXPECT_TRUE(f.animator->GetBool("PickDrop"));
  EXPECT_EQ(drop3->activeSelf(), c.dropPoint == 3);
  EXPECT_EQ(drop9->activeSelf(), c.dropPoint == 9);
  EXPECT_EQ(drop13->activeSelf(), c.dropPoint == 13);
  // Half a second later the carcass gives way to the carried model and the animation ends.
  f.w.step(25);
  EXPECT_TRUE(carcass->activeSelf());
  // The swap has not happened after 25 steps but has after 31, which is why other tests wait 31
  // steps after a pick-up.
  f.w.step(6);
  EXPECT_FALSE(f.animator->GetBool("PickDrop"));
  EXPECT_EQ(pc->PickUpDeadObj.get(), carcass);
  EXPECT_FALSE(carcass->activeSelf());
  EXPECT_EQ(rabbit->activeSelf(), c.rabbit);
  EXPECT_EQ(deer->activeSelf(), !c.rabbit);
  // An empty text is found in every line, so this demands that no error of any kind was logged.
  EXPECT_EQ(ErrorsWith(""), 0) << f.w.log();
}

// The two modes number their levels differently: Snow 2 and Jungle 10 both use drop point 3. In
// the last three cases no drop point appears, yet the deer is still carried.
INSTANTIATE_TEST_SUITE_P(
    Levels, PickUpByLevel,
    ::testing::Values(PickCase{"Snow", 2, 3, false}, PickCase{"Jungle", 10, 3, false},
                      PickCase{"Snow", 8, 9, false}, PickCase{"Jungle", 13, 9, false},
                      PickCase{"Snow", 13, 13, true}, PickCase{"Jungle", 15, 13, true},
                      // The other numbering's level is not the layout.
                      PickCase{"Snow", 15, 0, false}, PickCase{"Jungle", 8, 0, false},
                      PickCase{"Jungle", 2, 0, false}));

TEST_F(CarryTest, OutsideBothEnvironmentsNothingIsSwapped) {
  // An empty mode is neither Snow nor Jungle.
  Begin("", 2);
  pc->PickUpFunction();
  f.w.step(31);
  EXPECT_TRUE(carcass->activeSelf());
  EXPECT_FALSE(deer->activeSelf());
  EXPECT_FALSE(rabbit->activeSelf());
}

TEST_F(CarryTest, FirstCarryingLevelGuidesPastTheWayPointToTheDropPoint) {
  Begin("Snow", 2);
  Enter(carcass);
  EXPECT_TRUE(wayPoint->activeSelf());
  pc->OnTriggerExit(Volume(carcass));
  EXPECT_FALSE(pickUpButton->activeSelf());
  // Leaving the carcass hid the button, so the player comes back to it before picking up.
  Enter(carcass);
  pc->PickUpFunction();
  f.w.step(31);
  Enter(wayPoint);
  EXPECT_FALSE(wayPoint->activeSelf());
  EXPECT_FALSE(HasIcon(wayPoint));
  Enter(drop3);
  EXPECT_TRUE(dropButton->activeSelf());
  EXPECT_FALSE(HasIcon(drop3));
  // Leaving the drop point keeps the drop button.
  pc->OnTriggerExit(Volume(drop3));
  EXPECT_TRUE(dropButton->activeSelf());
}

TEST_F(CarryTest, TheBabysDenLosesItsMarkerOnEntry) {
  Begin("Jungle", 13);
  // The pick-up works without entering the carcass first, and on this level it shows drop point 9.
  pc->PickUpFunction();
  Enter(drop9);
  EXPECT_FALSE(HasIcon(drop9));
  EXPECT_TRUE(HasIcon(drop3));
}

TEST_F(CarryTest, DroppingReleasesTheCarcassIntoTheWorldAndWinsWhateverTheTasks) {
  Begin("Snow", 8);
  gm->PreyName = "Deer";  // a slot left unmet does not hold the drop back
  gm->TargetTask = 3;
  pc->PickUpFunction();
  f.w.step(31);
  Enter(drop9);
  // Kept from before the drop, to show that moving the deer to another parent leaves its world
  // position unchanged.
  const platform::Vector3 at = deer->transform()->position();
  pc->DropFunction();
  EXPECT_FALSE(dropButton->activeSelf());
  EXPECT_TRUE(f.animator->GetBool("PickDrop"));
  EXPECT_EQ(deer->transform()->parent(), container->transform());
  EXPECT_NEAR(platform::Vector3::Distance(deer->transform()->position(), at), 0, 1e-4f);
  auto* body = deer->GetComponent<platform::Rigidbody>();
  EXPECT_FALSE(body->isKinematic);
  EXPECT_TRUE(body->useGravity);
  // The level number goes up at once, well before the win scene is loaded.
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 9);
  EXPECT_TRUE(pc->CamUp);
  EXPECT_TRUE(f.w.logged("reload pickupend"));
  f.ReloadPrefs();
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 9);  // saved
  f.w.step(31);
  EXPECT_FALSE(f.animator->GetBool("PickDrop"));
  EXPECT_TRUE(f.StepUntilScene("MorvakWin"));
  // The key's number is one more than the new level: 8 was won, Level is 9 and level 10 is
  // unlocked.
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockLevel10"), 1);
}

struct EscortCase {
  const char* mode;
  int level;
};

class Escort : public CarryTest, public ::testing::WithParamInterface<EscortCase> {};

TEST_P(Escort, TheChainShowsOneWayPointAtATimeThenHome) {
  Begin(GetParam().mode, GetParam().level);
  for (size_t i = 0; i < 4; ++i) {
    // Before way point i is reached, it is the only one of the four that shows.
    for (size_t k = 0; k < 4; ++k)
      EXPECT_EQ(chain[k]->activeSelf(), k == i) << "before way point " << i;
    EXPECT_FALSE(home->activeSelf());
    Enter(chain[i]);
    EXPECT_FALSE(HasIcon(chain[i]));
  }
  for (GameObject* point : chain)
    EXPECT_FALSE(point->activeSelf());
  EXPECT_TRUE(home->activeSelf());
  // Passing the whole chain wins nothing; the level goes up only on reaching home.
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), GetParam().level);
  Enter(home);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), GetParam().level + 1);
  // Reaching home leaves the camera flag down, unlike a drop.
  EXPECT_FALSE(pc->CamUp);
}

// Both modes use the same four way points and the same home, under different level numbers.
INSTANTIATE_TEST_SUITE_P(Modes, Escort,
                         ::testing::Values(EscortCase{"Snow", 7}, EscortCase{"Jungle", 3}));

TEST_F(CarryTest, WayPointsDoNothingOnOtherLevels) {
  Begin("Snow", 3);  // the escort's number in the other environment
  Enter(chain[0]);
  EXPECT_TRUE(chain[0]->activeSelf());
  EXPECT_FALSE(chain[1]->activeSelf());
}

// The finishes: what each does with "Winner", "Level", the camera and its own tag.
struct FinishCase {
  const char* tag;
  // "Racer" means that the rival has already crossed the line.
  const char* winnerBefore;
  bool wins;
  bool camUp;
  const char* winnerAfter;
  // Left empty when no particular log line is expected.
  const char* logged;
};

class Finishes : public CarryTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(Finishes, DecideTheLevelAndFireOnce) {
  const FinishCase c = GetParam();
  Begin("Snow", 4);
  PlayerPrefs::SetString("Winner", c.winnerBefore);
  // Stored now, so that the later reload gives back this value where the finish leaves "Winner"
  // alone.
  PlayerPrefs::Save();
  GameObject* line = Marker("Line", c.tag, true);
  Enter(line);
  // The new tag no longer matches either kind of finish, so entering again does nothing.
  EXPECT_EQ(line->tag, "Change");
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), c.wins ? 5 : 4);
  EXPECT_EQ(pc->CamUp, c.camUp);
  EXPECT_EQ(PlayerPrefs::GetString("Winner"), c.winnerAfter);
  // Looks at the first character, which is the terminating zero for an empty text.
  if (*c.logged) {
    EXPECT_TRUE(f.w.logged(c.logged));
  }
  // Reached again: nothing more.
  Enter(line);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), c.wins ? 5 : 4);
  f.ReloadPrefs();
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), c.wins ? 5 : 4);
  EXPECT_EQ(PlayerPrefs::GetString("Winner"), c.winnerAfter);
  if (c.wins) {
    EXPECT_TRUE(f.StepUntilScene("MorvakWin"));
  }
}

// A finish line is lost if "Racer" is already recorded. A plain "Finish" wins either way and
// leaves the recorded winner as it was.
INSTANTIATE_TEST_SUITE_P(
    Tags, Finishes,
    ::testing::Values(FinishCase{"FinishLine", "", true, true, "Player", "reload finishline"},
                      FinishCase{"FinishLine", "Racer", false, false, "Racer", "you already loose"},
                      FinishCase{"Finish", "", true, false, "", ""},
                      FinishCase{"Finish", "Racer", true, false, "Racer", ""}));

TEST_F(CarryTest, TwoFinishesAndADropWinTheLevelOnce) {
  Begin("Snow", 2);
  Enter(Marker("Finish", "Finish", true));
  Enter(Marker("Line", "FinishLine", true));
  pc->DropFunction();
  // Three winning events move the level from 2 to 3, not to 5.
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
  EXPECT_TRUE(f.StepUntilScene("MorvakWin"));
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockLevel4"), 1);
  // A second win would have unlocked this level too.
  EXPECT_EQ(PlayerPrefs::GetInt("UnlockLevel5"), 0);
}

TEST_F(CarryTest, AWayPointMissingFromTheChainIsReportedOnceAndTheRouteLeadsOn) {
  edit = [](morvak::MorvakGameManager& m, morvak::MorvakController&) {
    // Clears the third entry only, so the route has to go from index 1 straight to index 3.
    m.Level8WayPoints[2] = nullptr;
  };
  Begin("Snow", 7);
  Enter(chain[0]);
  Enter(chain[1]);
  EXPECT_TRUE(chain[3]->activeSelf());
  Enter(chain[3]);
  EXPECT_TRUE(home->activeSelf());
  EXPECT_EQ(ErrorsWith("Level8WayPoints entry 2 is not set"), 1);
}

TEST_F(CarryTest, MissingCarryingContentIsReportedOnceByFieldAndTheLevelGoesOn) {
  edit = [](morvak::MorvakGameManager& m, morvak::MorvakController& c) {
    m.Level3DropPoint = nullptr;
    c.PickUpButton = nullptr;
    c.PickUpContainer = nullptr;
  };
  Begin("Snow", 2);
  Enter(carcass);
  // Leaving and entering again needs the missing button several more times, which puts the single
  // report to the test.
  pc->OnTriggerExit(Volume(carcass));
  Enter(carcass);
  pc->PickUpFunction();
  f.w.step(31);
  EXPECT_TRUE(deer->activeSelf());
  pc->DropFunction();
  EXPECT_EQ(ErrorsWith("PickUpButton is not set"), 1);
  EXPECT_EQ(ErrorsWith("Level3DropPoint is not set"), 1);
  EXPECT_EQ(ErrorsWith("PickUpContainer is not set"), 1);
  // The carcass still falls where it was let go, and the drop still wins.
  EXPECT_EQ(deer->transform()->parent(), nullptr);
  // The level is won although neither the button, the drop point nor the container was there.
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
}

TEST_F(CarryTest, APickUpWithNoCarcassLeftIsReportedAndShowsNothing) {
  Begin("Snow", 13);
  // With the only carcass hidden, the pick-up finds nothing to swap for the rabbit.
  carcass->SetActive(false);
  pc->PickUpFunction();
  f.w.step(31);
  // The second attempt shows that the error is not logged again.
  pc->PickUpFunction();
  f.w.step(31);
  EXPECT_FALSE(rabbit->activeSelf());
  EXPECT_EQ(ErrorsWith("no carcass tagged \"PickUp\""), 1);
  // The drop point does not depend on a carcass being found.
  EXPECT_TRUE(drop13->activeSelf());
}

TEST_F(CarryTest, AnAnimalNotInPlayIgnoresTheCarryingButtons) {
  Begin("Snow", 2);
  // A second animal gets a controller of its own, but it is not the one being played, so its calls
  // must leave the level and the scene alone.
  auto* other = f.o.players[1]->AddComponent<morvak::MorvakController>();
  other->PickUpFunction();
  other->DropFunction();
  f.w.step(31);
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 2);
  EXPECT_FALSE(drop3->activeSelf());
  EXPECT_TRUE(carcass->activeSelf());
}

}  // namespace

namespace {

// Stands in for the race rival: takes a finish line it reaches first, as the rival does.
class RivalStandIn : public platform::Behaviour {
 public:
  // True once this object has claimed the line before the player did.
  bool decided = false;
  void OnTriggerEnter(platform::Collider* other) override {
    // If the player came first, the tag is already "Change" and the rival gets nothing.
    if (!other->CompareTag("FinishLine")) return;
    other->gameObject()->tag = "Change";
    decided = true;
    // A win already recorded for the player is kept.
    if (PlayerPrefs::GetString("Winner") != "Player") PlayerPrefs::SetString("Winner", "Racer");
  }
};

TEST_F(CarryTest, PlayerAndRivalReachingOneFinishLineInOnePhysicsStepDecideItOnce) {
  Begin("Snow", 4);
  f.player->AddComponent<platform::SphereCollider>()->radius = 0.5f;
  GameObject* rival = f.w->CreateGameObject("Rival");
  auto* body = rival->AddComponent<platform::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  rival->AddComponent<platform::SphereCollider>()->radius = 0.5f;
  auto* stand = rival->AddComponent<RivalStandIn>();
  // Over 22 units from the line's centre, far outside its radius of 3.
  rival->transform()->SetPosition({20, 0, 0});
  GameObject* line = Marker("Line", "FinishLine", true);
  line->transform()->SetPosition({0, 0, 10});
  line->GetComponent<platform::SphereCollider>()->radius = 3;
  // Lets the world settle with the rival still clear of the line, so its trigger can only come
  // from the move below.
  f.w.step(2);
  // Both arrive in the same step.
  f.player->transform()->SetPosition({0, 0, 10});
  // Half a unit from the centre puts the rival inside the volume together with the player.
  rival->transform()->SetPosition({0.5f, 0, 10});
  f.w.step();
  EXPECT_EQ(line->tag, "Change");
  // Which of the two is told first is left open, so the test takes the outcome from the level: 5
  // means the player won.
  const bool playerWon = PlayerPrefs::GetInt("Level") == 5;
  // Exactly one of them may claim the line; both or neither would make the two values equal.
  EXPECT_NE(playerWon, stand->decided);
  EXPECT_EQ(PlayerPrefs::GetString("Winner"), playerWon ? "Player" : "Racer");
}

}  // namespace
