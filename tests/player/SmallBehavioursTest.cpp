// The small scene behaviours: the two keyboard movers, the look-at camera, the remover of
// objects left behind, the animation state's switch and the back-key pop-up.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "camera/CameraFollow.h"
#include "desktop/NewBehaviourScript.h"
#include "desktop/Player.h"
#include "desktop/WASD.h"
#include "level/Destroyer.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/InputService.h"
#include "platform/reflect/Registry.h"
#include "platform/ui/PopUpDialog.h"
#include "player/StateBehavior.h"
#include "support/TestWorld.h"

using platform::GameObject;
using platform::KeyCode;
using platform::Vector3;

namespace {

// Each axis is compared on its own, so the tolerance bounds the error per component and not the
// distance between the points. Tests that let a second of frames pass hand in a wider one.
void ExpectNear(Vector3 got, Vector3 want, float tolerance = 0.05f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

// googletest builds a new fixture for each test, so keys, axes and objects set in one test start
// afresh in the next with a new world.
class SmallTest : public ::testing::Test {
 protected:
  platform::InputService& input() { return w->GetService<platform::InputService>(); }
  testing_support::TestWorld w;
};

TEST_F(SmallTest, PlayerWalksAlongItsOwnForwardAndTurnsByTheAxes) {
  GameObject* go = w->CreateGameObject("Walker");
  // The yaw turns forward from +z to +x, so a mover that used the world's z axis would end up on
  // the wrong axis.
  go->transform()->SetEulerAngles({0, 90, 0});  // facing +x
  go->AddComponent<morvak::Player>();
  input().SetAxisOverride("Vertical", 0.5f);
  w.advance(1);
  // Half an axis at 20 units a second gives 10 units in one second; the 0.4 tolerance leaves room
  // for about 0.04 s of frame time at that speed.
  ExpectNear(go->transform()->position(), {10, 0, 0}, 0.4f);  // 20 u/s at half axis
  input().SetAxisOverride("Vertical", 0);
  input().SetAxisOverride("Horizontal", 1);
  w.advance(1);
  // The turn starts from the 90 degrees set above, so one second at full axis ends at 90 + 30 =
  // 120.
  EXPECT_NEAR(go->transform()->eulerAngles().y, 120, 1);  // 30 degrees a second
}

struct KeysRow {
  std::vector<KeyCode> held;
  // The object is never rotated, so its own axes coincide with the world's and the world position
  // can be compared directly.
  Vector3 moved;  // after one second at speed 5, in the object's own axes
};

class WasdKeys : public SmallTest, public ::testing::WithParamInterface<KeysRow> {};

TEST_P(WasdKeys, HeldKeysAddUpInTheObjectsOwnAxes) {
  GameObject* go = w->CreateGameObject("Flyer");
  go->AddComponent<morvak::WASD>();
  for (KeyCode key : GetParam().held)
    input().SetKey(key, true);
  w.advance(1);
  ExpectNear(go->transform()->position(), GetParam().moved, 0.2f);
}

// Opposite keys cancel, as W with S shows. Keys on different axes add without normalising: D with
// Q gives 5 on both x and y, a path of about 7.07 units instead of 5. The empty row shows that
// nothing drifts without input.
INSTANTIATE_TEST_SUITE_P(Keys, WasdKeys,
                         ::testing::Values(KeysRow{{KeyCode::W}, {0, 0, 5}},
                                           KeysRow{{KeyCode::W, KeyCode::S}, {0, 0, 0}},
                                           KeysRow{{KeyCode::D, KeyCode::Q}, {5, 5, 0}},
                                           KeysRow{{KeyCode::A, KeyCode::E}, {-5, -5, 0}},
                                           KeysRow{{}, {0, 0, 0}}));

TEST_F(SmallTest, CameraFollowTurnsTowardsThePlayerWithoutMoving) {
  GameObject* target = w->CreateGameObject("Target");
  target->transform()->SetPosition({10, 0, 0});
  GameObject* cam = w->CreateGameObject("Camera");
  cam->transform()->SetPosition({0, 0, 0});
  cam->AddComponent<morvak::CameraFollow>()->player = target;
  // A single step has to complete the quarter turn from +z to +x, so a smoothed turn would fail
  // here.
  w.step();
  ExpectNear(cam->transform()->forward(), {1, 0, 0});
  ExpectNear(cam->transform()->position(), {0, 0, 0});
  // Moving the target after the first look shows that the direction is worked out again later and
  // not just once at the start.
  target->transform()->SetPosition({0, 0, -10});
  w.step();
  ExpectNear(cam->transform()->forward(), {0, 0, -1});
}

struct GapRow {
  float z;  // the object's world z; the player stands at z = 100
  bool destroyed;
};

class DestroyerGap : public SmallTest, public ::testing::WithParamInterface<GapRow> {};

TEST_P(DestroyerGap, OnlyObjectsMoreThanFifteenUnitsBehindThePlayerGo) {
  GameObject* player = w->CreateGameObject("Morvak");
  player->tag = "Player";
  player->transform()->SetPosition({0, 0, 100});
  GameObject* left = w->CreateGameObject("Rock");
  // With x at 7 the row z = 85.1 lies about 16.5 units from the player in a straight line, yet it
  // must stay: only the z gap of 14.9 counts.
  left->transform()->SetPosition({7, 0, GetParam().z});
  left->AddComponent<morvak::Destroyer>();
  // The raw pointer may dangle once the object is destroyed, so survival is asked of the Ref,
  // which then yields null.
  platform::Ref<GameObject> ref(left);
  w.step(3);
  EXPECT_EQ(ref.get() == nullptr, GetParam().destroyed);
}

// The first two rows straddle the limit: 100 - 85.1 = 14.9 stays, 100 - 84.9 = 15.1 goes. An
// object ahead of the player, at 130, has a negative gap and stays.
INSTANTIATE_TEST_SUITE_P(Gaps, DestroyerGap,
                         ::testing::Values(GapRow{85.1f, false}, GapRow{84.9f, true},
                                           GapRow{130, false}, GapRow{-1000, true}));

// The same z of -1000 is removed in the table above when a player exists; without one there is
// nothing to measure from, and the object must remain.
TEST_F(SmallTest, DestroyerWithoutAPlayerLeavesItsObject) {
  GameObject* left = w->CreateGameObject("Rock");
  left->transform()->SetPosition({0, 0, -1000});
  left->AddComponent<morvak::Destroyer>();
  platform::Ref<GameObject> ref(left);
  w.step(3);
  EXPECT_NE(ref.get(), nullptr);
}

// Receives the state switch's message.
class SwitchProbe : public platform::Behaviour {
 public:
  // Keeps the calls in order, so a message sent twice shows up as an extra entry.
  std::vector<bool> got;
  void Attacking(bool on) { got.push_back(on); }
};
// The initialiser of this constant does the registration during static initialisation. The
// registered method name must equal the "State" text in the controller below, since that text is
// the message sent.
const bool kProbeRegistered = platform::RegisterClass<SwitchProbe>(
    "TestSwitchProbe", [](platform::ClassBuilder<SwitchProbe>& c) {
      c.Base<platform::Behaviour>().Method("Attacking", &SwitchProbe::Attacking);
    });

constexpr const char* kSwitchController = R"({
  "states": [
    {"name": "Idle"},
    {"name": "Attack", "behaviours": [{"type": "StateBehavior", "State": "Attacking"}]}
  ]
})";

TEST_F(SmallTest, StateBehaviorSendsTrueOnEnteringAndFalseOnLeavingItsState) {
  auto controller = platform::LoadAnimatorController(kSwitchController, "Anim/Switch");
  ASSERT_NE(controller, nullptr) << w.log();
  ASSERT_EQ(controller->states[1].behaviours.size(), 1u);
  GameObject* go = w->CreateGameObject("Lioness");
  SwitchProbe* probe = go->AddComponent<SwitchProbe>();
  auto* animator = go->AddComponent<platform::Animator>();
  animator->controller = controller.get();
  // This object has an animator but no probe, so its messages find no receiver. That must not log
  // an error, and because it shares the controller it also shows that one animator's switch does
  // not reach another object's probe.
  GameObject* mute = w->CreateGameObject("NoReceiver");
  auto* other = mute->AddComponent<platform::Animator>();
  other->controller = controller.get();
  w.step();
  animator->Play("Attack");
  other->Play("Attack");
  w.step();
  EXPECT_EQ(probe->got, (std::vector<bool>{true}));
  // The 0.1 s blend is over well within the 0.3 s advanced below, so Attack has been left by the
  // time false is expected. The other animator leaves by a direct Play.
  animator->CrossFade("Idle", 0.1f);
  other->Play("Idle");
  w.advance(0.3f);
  EXPECT_EQ(probe->got, (std::vector<bool>{true, false}));
  // The fragment without its first letter matches both "Error" and "error".
  EXPECT_FALSE(w.logged("rror")) << w.log();
}

struct BadBehaviourRow {
  std::string behaviour;  // one entry of a state's "behaviours"
  std::string error;
};

class BadStateBehaviour : public SmallTest,
                          public ::testing::WithParamInterface<BadBehaviourRow> {};

// The entry under test is always the first behaviour of the first state, so the location in the
// message is the same for each row and only the reason differs.
TEST_P(BadStateBehaviour, IsALocatedErrorAndNoController) {
  const std::string text =
      R"({"states": [{"name": "Idle", "behaviours": [)" + GetParam().behaviour + "]}]}";
  EXPECT_EQ(platform::LoadAnimatorController(text, "Anim/Bad"), nullptr);
  EXPECT_TRUE(w.logged("Anim/Bad: states[0].behaviours[0]")) << w.log();
  EXPECT_TRUE(w.logged(GetParam().error)) << w.log();
}

// In order: an unknown class, a known class of the wrong kind, a misspelt field, a value of the
// wrong type, and an entry without its type.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadStateBehaviour,
    ::testing::Values(BadBehaviourRow{R"({"type": "NoSuchThing"})", "no state behaviour class"},
                      BadBehaviourRow{R"({"type": "WASD"})", "is not a state behaviour"},
                      BadBehaviourRow{R"({"type": "StateBehavior", "Stat": "x"})",
                                      "has no such field"},
                      BadBehaviourRow{R"({"type": "StateBehavior", "State": 3})", "expected a"},
                      BadBehaviourRow{R"({"State": "x"})", "expected the name"}));

TEST_F(SmallTest, TheBackKeyShowsTheTestPopUp) {
  GameObject* dialogObject = w->CreateGameObject("PopUp");
  auto* dialog = dialogObject->AddComponent<platform::PopUpDialog>();
  w->CreateGameObject("Back")->AddComponent<morvak::NewBehaviourScript>();
  // Steps without the key come first, so the later pop-up can only be due to the key press and not
  // to the start of the scene.
  w.step(2);
  EXPECT_FALSE(dialog->isShowing());
  input().SetKey(KeyCode::Escape, true);
  w.step();
  EXPECT_TRUE(dialog->isShowing());
  EXPECT_EQ(dialog->heading(), "My Heading");
  EXPECT_EQ(dialog->message(), "kjsdnkldc  kldnfklsd,.fc  lkwefns DGF");
}

}  // namespace
