// The animation state machine: parameters, each kind of condition, triggers, exit times,
// cross-fades in scaled time, and the messages sent on entering and leaving states.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/reflect/Registry.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// AddComponent creates the listeners, so a test cannot hand them a place to write to; they reach
// the running test's list through this pointer. It is null outside a fixture test, and Note then
// drops the message.
std::vector<std::string>* g_messages = nullptr;

// Receives the state messages of the test controller and notes them.
class StateListener : public Behaviour {
 public:
  void Note(const char* m) {
    if (g_messages) g_messages->push_back(m);
  }
  void EnterIdle() { Note("EnterIdle"); }
  void ExitIdle() { Note("ExitIdle"); }
  void EnterRun() { Note("EnterRun"); }
  void ExitRun() { Note("ExitRun"); }
  void EnterAttack() { Note("EnterAttack"); }
  void ExitAttack() { Note("ExitAttack"); }
  // Destroys the object at once, while the animator that sent the message is still in the middle
  // of its step.
  void DestroyMe() { DestroyImmediate(gameObject()); }
};
// Initialising this constant registers the class before the tests start. The animator sends its
// state messages by name, so these strings must match the onEnter and onExit values in the
// controllers below.
const bool kStateListener =
    RegisterClass<StateListener>("StateListener", [](ClassBuilder<StateListener>& c) {
      c.Base<Behaviour>()
          .Method("EnterIdle", &StateListener::EnterIdle)
          .Method("ExitIdle", &StateListener::ExitIdle)
          .Method("EnterRun", &StateListener::EnterRun)
          .Method("ExitRun", &StateListener::ExitRun)
          .Method("EnterAttack", &StateListener::EnterAttack)
          .Method("ExitAttack", &StateListener::ExitAttack)
          .Method("DestroyMe", &StateListener::DestroyMe);
    });

// An animal's machine: idle, run and attack as the prey and the player use them.
constexpr const char* kAnimal = R"({
  "parameters": [
    {"name": "animState", "type": "int"},
    {"name": "Eating", "type": "bool"},
    {"name": "Speed", "type": "float", "default": 0.5},
    {"name": "Hit", "type": "trigger"}
  ],
  "states": [
    {"name": "Idle", "onEnter": "EnterIdle", "onExit": "ExitIdle"},
    {"name": "Run", "length": 0.5, "onEnter": "EnterRun", "onExit": "ExitRun"},
    {"name": "Attack", "length": 1.0, "loop": false, "onEnter": "EnterAttack", "onExit": "ExitAttack"},
    {"name": "Dead"},
    {"name": "Hurt"}
  ],
  "transitions": [
    {"from": "Any", "to": "Dead", "conditions": [{"parameter": "animState", "equals": 4}]},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "animState", "equals": 1}], "duration": 0.2},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "animState", "equals": 0}]},
    {"from": "Idle", "to": "Hurt",
     "conditions": [{"parameter": "Hit"}, {"parameter": "Eating", "is": false}]},
    {"from": "Attack", "to": "Idle", "exitTime": 0.9}
  ]
})";

// Gives each test an object named Deer with a listener and an animator that runs kAnimal. No step
// is taken in SetUp, so a test starts before the default state has been entered and no message has
// been noted yet.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_messages = &messages;
    controller = LoadAnimatorController(kAnimal, "Anim/Test");
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on animator
    // being set.
    ASSERT_NE(controller, nullptr) << w.log();
    GameObject* go = w->CreateGameObject("Deer");
    go->AddComponent<StateListener>();
    animator = go->AddComponent<Animator>();
    animator->controller = controller.get();
  }
  // The world is destroyed after this, with the fixture's members. Clearing the pointer first
  // means that a late message is dropped.
  void TearDown() override { g_messages = nullptr; }
  // Returns the messages noted since the last call and leaves the list empty, so that each check
  // sees just what its own steps caused.
  std::vector<std::string> Take() { return std::exchange(messages, {}); }

  std::vector<std::string> messages;
  std::unique_ptr<AnimatorController> controller;  // outlives the world's animators
  // Members are destroyed in reverse order, so the world has to stay below controller and
  // messages: its objects go first, while what they point at still exists.
  TestWorld w;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndKeepWhatIsSet) {
  EXPECT_EQ(animator->GetInteger("animState"), 0);
  EXPECT_FALSE(animator->GetBool("Eating"));
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
  // A trigger can be read with GetBool, where it is true while it is set and waiting.
  EXPECT_FALSE(animator->GetBool("Hit"));
  animator->SetInteger("animState", 3);
  animator->SetBool("Eating", true);
  animator->SetFloat("Speed", 2.5f);
  EXPECT_EQ(animator->GetInteger("animState"), 3);
  EXPECT_TRUE(animator->GetBool("Eating"));
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.5f);
  EXPECT_EQ(animator->currentStateName(), "Idle") << "the default state is the first";
  EXPECT_FALSE(w.logged("does not exist"));
}

TEST_F(AnimatorTest, AnUnknownParameterWarnsOnceAndChangesNothing) {
  animator->SetInteger("AnimState", 1);  // the case matters
  animator->SetInteger("AnimState", 1);
  // Had the misspelt name reached animState, this step would have started the fade from Idle to
  // Run.
  w.step();
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_EQ(animator->GetInteger("animState"), 0);
  int warnings = 0;
  for (const auto& l : Debug::Lines())
    if (l.level == LogLevel::Warning &&
        l.text.find("parameter 'AnimState' does not exist") != std::string::npos)
      ++warnings;
  // The same wrong name was used twice, and the second use must add no further warning.
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(w.logged("Animator on 'Deer'"));
}

TEST_F(AnimatorTest, AParameterOfAnotherKindWarnsAndChangesNothing) {
  animator->SetBool("animState", true);
  EXPECT_TRUE(w.logged("SetBool: parameter 'animState' is of type int, not bool"));
  EXPECT_EQ(animator->GetInteger("animState"), 0);
  // No conversion takes place: even a float that is a whole number is refused for an int
  // parameter.
  animator->SetFloat("animState", 1);
  EXPECT_EQ(animator->GetInteger("animState"), 0);
}

TEST_F(AnimatorTest, TheDefaultStateIsEnteredAtTheFirstStep) {
  // The controller is already assigned and the state's name can be read, but the entry message has
  // to wait for a step.
  EXPECT_TRUE(Take().empty());
  w.step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"EnterIdle"}));
}

TEST_F(AnimatorTest, ATransitionWithAFadeSendsEntryAtItsStartAndExitAtItsEnd) {
  w.step();
  Take();
  animator->SetInteger("animState", 1);
  // The fade takes 0.2 s, or 12 frames. While it runs, Idle is still the current state and Run is
  // the next one, so entry into Run is reported before the exit from Idle.
  w.step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"EnterRun"}));
  EXPECT_TRUE(animator->isInTransition());
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_EQ(animator->nextStateName(), "Run");
  // 15 more frames take the fade past its 0.2 s; Run becomes the current state and Idle's exit
  // message is sent at that moment.
  w.advance(0.25f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"ExitIdle"}));
  EXPECT_EQ(animator->currentStateName(), "Run");
  EXPECT_FALSE(animator->isInTransition());
  animator->SetInteger("animState", 0);  // instant: exit before entry
  w.step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"ExitRun", "EnterIdle"}));
  EXPECT_TRUE(animator->IsInState("Idle"));
}

TEST_F(AnimatorTest, AnAnyTransitionLeavesEveryStateButDoesNotReenterItsTarget) {
  animator->SetInteger("animState", 1);
  // Half a second is enough to enter Idle, fade for 0.2 s and settle in Run.
  w.advance(0.5f);
  ASSERT_EQ(animator->currentStateName(), "Run");
  animator->SetInteger("animState", 4);
  w.step();
  EXPECT_EQ(animator->currentStateName(), "Dead");
  Take();
  // animState is still 4, so the condition of the Any transition holds on each of these steps. It
  // must not fire again, because the file does not set canTransitionToSelf.
  w.step(10);
  EXPECT_EQ(animator->currentStateName(), "Dead");
  // The step that entered Dead already counts one frame, and the ten after it make 11.
  EXPECT_NEAR(animator->stateTime(), 11 * TestWorld::kFrame, 1e-5f) << "not restarted";
}

TEST_F(AnimatorTest, TheTriggerIsConsumedByTheTransitionThatUsesIt) {
  animator->SetTrigger("Hit");
  EXPECT_TRUE(animator->GetBool("Hit"));
  // Idle to Hurt has no duration, so one step both completes the change and clears the trigger.
  w.step();
  EXPECT_EQ(animator->currentStateName(), "Hurt");
  EXPECT_FALSE(animator->GetBool("Hit"));
}

TEST_F(AnimatorTest, ATriggerWaitsUntilEveryConditionHolds) {
  animator->SetBool("Eating", true);
  animator->SetTrigger("Hit");
  // Hit is set, but the same transition also asks for Eating to be false. A trigger is used up
  // when its transition fires, not when its condition is looked at.
  w.step(3);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_TRUE(animator->GetBool("Hit")) << "kept while the transition cannot fire";
  animator->SetBool("Eating", false);
  w.step();
  EXPECT_EQ(animator->currentStateName(), "Hurt");
  EXPECT_FALSE(animator->GetBool("Hit"));
}

TEST_F(AnimatorTest, ResetTriggerTakesItBack) {
  animator->SetTrigger("Hit");
  animator->ResetTrigger("Hit");
  w.step();
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, AnExitTimeTransitionWaitsForItsShareOfTheState) {
  animator->Play("Attack");
  w.step();
  ASSERT_EQ(animator->currentStateName(), "Attack");
  // 48 frames after the entering one make 49/60 = 0.817 of the one-second state, short of the exit
  // time of 0.9.
  w.advance(0.8f);
  EXPECT_EQ(animator->currentStateName(), "Attack");
  EXPECT_NEAR(animator->normalizedTime(), 0.8f + TestWorld::kFrame, 1e-4f);
  // 12 more frames make 61, past the 54 that 0.9 of the state needs. The transition has no
  // duration, so Idle is current at once.
  w.advance(0.2f);
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, CrossFadeReachesTheStateAfterItsTime) {
  w.step();
  animator->CrossFade("Attack", 0.2f);
  EXPECT_EQ(animator->currentStateName(), "Idle") << "from the next animation step";
  w.step();
  EXPECT_TRUE(animator->isInTransition());
  EXPECT_EQ(animator->nextStateName(), "Attack");
  w.advance(0.1f);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  // The step that started the fade counts as one frame and 0.1 s adds six, so 7/60 s of the 0.2 s
  // have passed, a little over 58 percent.
  EXPECT_NEAR(animator->transitionProgress(), (7 * TestWorld::kFrame) / 0.2f, 1e-4f);
  w.advance(0.1f);
  EXPECT_EQ(animator->currentStateName(), "Attack");
  EXPECT_FALSE(animator->isInTransition());
}

TEST_F(AnimatorTest, TheTimeScaleSlowsACrossFade) {
  Time::SetTimeScale(0.5f);
  animator->CrossFadeInFixedTime("Attack", 0.2f);
  w.advance(0.3f);  // 0.15 s of game time
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_TRUE(animator->isInTransition());
  // 27 frames at half scale come to 0.225 s of game time, which is past the 0.2 s fade.
  w.advance(0.15f);
  EXPECT_EQ(animator->currentStateName(), "Attack");
}

TEST_F(AnimatorTest, TheAnimatorsSpeedScalesItsClock) {
  animator->speed = 2;
  animator->CrossFade("Attack", 0.2f);
  // These are 7 frames, or 0.117 s, doubled to 0.233 s by the speed. At normal speed the 0.2 s
  // fade would still be running and the state would read Idle.
  w.advance(0.12f);
  EXPECT_EQ(animator->currentStateName(), "Attack");
}

// A cross-fade to the state that is already current is a real transition: a fresh run of Attack is
// entered at the start of the fade and the old run is left at its end.
TEST_F(AnimatorTest, CrossFadeToTheCurrentStateRestartsIt) {
  animator->Play("Attack");
  w.advance(0.5f);
  Take();
  animator->CrossFade("Attack", 0.2f);
  w.advance(0.25f);
  EXPECT_EQ(animator->currentStateName(), "Attack");
  // Without the restart the state would stand near 0.75 of its one second after 45 frames; the
  // fresh run has had about 15 frames, or 0.25.
  EXPECT_LT(animator->normalizedTime(), 0.3f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"EnterAttack", "ExitAttack"}));
}

TEST_F(AnimatorTest, ALaterRequestInTheSameFrameWins) {
  animator->CrossFade("Attack", 0.2f);
  // Requests wait for the next step and there is room for one, so Play replaces the cross-fade.
  // Dead is reached at once, with no fade left over.
  animator->Play("Dead");
  w.step();
  EXPECT_EQ(animator->currentStateName(), "Dead");
  EXPECT_FALSE(animator->isInTransition());
}

TEST_F(AnimatorTest, ARequestDuringAFadeCompletesItFirst) {
  w.step();
  animator->CrossFade("Attack", 0.5f);
  w.step();
  Take();
  animator->CrossFade("Run", 0.2f);
  // The fade to Attack has had a frame or two of its 0.5 s when the new request arrives. The step
  // finishes it at once, which makes Attack current and sends ExitIdle, and then starts the fade
  // from Attack to Run.
  w.step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"ExitIdle", "EnterRun"}));
  EXPECT_EQ(animator->currentStateName(), "Attack");
  EXPECT_EQ(animator->nextStateName(), "Run");
}

TEST_F(AnimatorTest, PlayingTheCurrentStateDoesNothing) {
  w.step();
  Take();
  // Unlike CrossFade, Play on the current state is no restart, so neither an exit nor an entry is
  // reported.
  animator->Play("Idle");
  w.step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(AnimatorTest, AnUnknownStateWarnsAndIsIgnored) {
  animator->CrossFade("Sprint", 0.2f);
  animator->Play("Sprint");
  w.step();
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_TRUE(w.logged("no state named 'Sprint'"));
}

TEST_F(AnimatorTest, ADisabledAnimatorStandsStill) {
  animator->SetEnabled(false);
  // The request is made while the animator is disabled. It is kept, not dropped, and begins once
  // the animator is enabled again.
  animator->CrossFade("Attack", 0.1f);
  w.advance(0.5f);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  animator->SetEnabled(true);
  // 12 frames cover the 0.1 s fade but stay well short of Attack's exit time, so the animator has
  // not moved on to Idle yet.
  w.advance(0.2f);
  EXPECT_EQ(animator->currentStateName(), "Attack");
}

TEST_F(AnimatorTest, StatesWithoutAReceiverAreFine) {
  // The controller names onEnter and onExit messages, but this object has no listener for them.
  // The machine must run on and log no error.
  GameObject* bare = w->CreateGameObject("Rock");
  auto* a = bare->AddComponent<Animator>();
  a->controller = controller.get();
  a->SetInteger("animState", 1);
  w.advance(0.5f);
  EXPECT_EQ(a->currentStateName(), "Run");
  for (const auto& l : Debug::Lines())
    EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(AnimatorTest, AReceiverThatDestroysTheObjectEndsTheStep) {
  auto c = LoadAnimatorController(R"({"states": [{"name": "Boom", "onEnter": "DestroyMe"}]})");
  ASSERT_NE(c, nullptr);
  animator->controller = c.get();
  // The first step enters Boom and its message destroys the object, animator included, so the step
  // must not touch the animator after sending. The further steps check that the world runs on
  // without it.
  w.step(3);
  // The fixture's animator pointer is no longer valid here, so the object is looked up by name
  // instead.
  EXPECT_EQ(GameObject::Find("Deer"), nullptr);
}

TEST_F(AnimatorTest, AssigningAnotherControllerStartsItAfresh) {
  animator->SetInteger("animState", 1);
  auto other = LoadAnimatorController(
      R"({"parameters": [{"name": "Animate", "type": "bool", "default": true}],
                                           "states": [{"name": "Spin"}]})");
  ASSERT_NE(other, nullptr);
  // The new controller counts at once: its first state, its parameters and their defaults can be
  // read without a step, and nothing set under the old one remains.
  animator->controller = other.get();
  EXPECT_EQ(animator->currentStateName(), "Spin");
  EXPECT_TRUE(animator->GetBool("Animate"));
  EXPECT_FALSE(animator->HasParameter("animState"));
  EXPECT_TRUE(animator->HasParameter("Animate", AnimatorParameterType::Bool));
  // With a type given, the name and the type must both match.
  EXPECT_FALSE(animator->HasParameter("Animate", AnimatorParameterType::Int));
}

TEST_F(AnimatorTest, WithoutAControllerEverythingReadsEmpty) {
  animator->controller = nullptr;
  // With no controller there are no parameters, so the value goes nowhere and the read below gives
  // false.
  animator->SetBool("Action", true);
  EXPECT_FALSE(animator->GetBool("Action"));
  EXPECT_EQ(animator->currentStateName(), "");
  EXPECT_EQ(animator->normalizedTime(), 0.0f);
  w.step();
  EXPECT_TRUE(w.logged("the animator has no controller"));
}

TEST_F(AnimatorTest, AnInconsistentControllerBuiltInCodeIsReportedNotFollowed) {
  // A controller filled in by hand has not been through the loader's checks, so the animator has
  // to check it before following an index.
  AnimatorController bad;
  bad.states.emplace_back().name = "A";
  AnimatorTransition& t = bad.transitions.emplace_back();
  // There is one state, so 0 is the highest valid index.
  t.to = 7;
  t.hasExitTime = true;
  animator->controller = &bad;
  w.step(3);
  // The whole controller is refused, not just the bad transition: the animator reports no current
  // state even though state A itself is valid.
  EXPECT_EQ(animator->currentStateName(), "");
  EXPECT_TRUE(w.logged("the target state is not one of the states"));
}

TEST_F(AnimatorTest, RegisteredForContentAndTheScenarioRunner) {
  const ClassInfo* info = Registry::Get().Find("Animator");
  ASSERT_NE(info, nullptr);
  const FieldInfo* state = info->FindField("currentState");
  ASSERT_NE(state, nullptr);
  // format gives the field's value as text, and the state can be read this way before the first
  // step.
  EXPECT_EQ(state->format(*animator), "Idle");
  // The trigger is set by method name with a string argument, the way content without access to
  // the C++ type would do it. The step then has to act on it like on a direct call.
  ASSERT_TRUE(animator->CallMethod("SetTrigger", std::string("Hit")));
  w.step();
  EXPECT_EQ(state->format(*animator), "Hurt");
  EXPECT_NE(info->FindField("controller"), nullptr);
  EXPECT_NE(info->FindField("enabled"), nullptr);
}

// Each kind of condition, once where it holds and once where it does not: a machine with one
// transition Idle -> Target guarded by the row's condition.
struct ConditionCase {
  // Serves as the test's name, as the trace of the row and as the file name given to the loader.
  // GoogleTest accepts letters, digits and underscores here, and each name must be unique.
  const char* name;
  // One JSON object, placed as it stands into the conditions list of the test's controller.
  const char* condition;
  // Sets the parameters before the step. A plain function pointer is enough, because the lambdas
  // in the rows capture nothing.
  void (*set)(Animator&);
  bool fires;
};

class AnimatorConditionTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(AnimatorConditionTest, FiresExactlyWhenItHolds) {
  const ConditionCase& c = GetParam();
  TestWorld w;
  // The raw string stops inside the open conditions list; the row's condition and the closing
  // brackets are added after it to complete the JSON.
  const std::string json = std::string(R"({
    "parameters": [{"name": "animState", "type": "int"}, {"name": "Eating", "type": "bool"},
                   {"name": "Speed", "type": "float", "default": 0.5}, {"name": "Hit", "type": "trigger"}],
    "states": [{"name": "Idle"}, {"name": "Target"}],
    "transitions": [{"from": "Idle", "to": "Target", "conditions": [)") +
                           c.condition + "]}]}";
  auto controller = LoadAnimatorController(json, c.name);
  ASSERT_NE(controller, nullptr) << w.log();
  auto* a = w->CreateGameObject("a")->AddComponent<Animator>();
  a->controller = controller.get();
  c.set(*a);
  // The transition has no duration, so one step is enough to enter Idle and arrive in Target if
  // the condition holds.
  w.step();
  EXPECT_EQ(a->currentStateName(), c.fires ? "Target" : "Idle");
}

// For rows that test the defaults: animState 0, Eating false, Hit not set and Speed 0.5, which is
// neither above 0.7 nor below 0.2.
void None(Animator&) {}

// The rows with a value equal to the threshold pin down that greater and less are strict:
// animState 2 does not pass "greater": 2 or "less": 2. The function at the end names each test
// after its row instead of its position, so a failure can be found by name.
INSTANTIATE_TEST_SUITE_P(
    EachKind, AnimatorConditionTest,
    ::testing::Values(
        ConditionCase{"BoolIsTrue_Set", R"({"parameter": "Eating", "is": true})",
                      [](Animator& a) { a.SetBool("Eating", true); }, true},
        ConditionCase{"BoolIsTrue_Unset", R"({"parameter": "Eating", "is": true})", None, false},
        ConditionCase{"BoolIsFalse_Unset", R"({"parameter": "Eating", "is": false})", None, true},
        ConditionCase{"BoolIsFalse_Set", R"({"parameter": "Eating", "is": false})",
                      [](Animator& a) { a.SetBool("Eating", true); }, false},
        ConditionCase{"IntEquals_Equal", R"({"parameter": "animState", "equals": 1})",
                      [](Animator& a) { a.SetInteger("animState", 1); }, true},
        ConditionCase{"IntEquals_Other", R"({"parameter": "animState", "equals": 1})",
                      [](Animator& a) { a.SetInteger("animState", 2); }, false},
        ConditionCase{"IntNotEqual_Other", R"({"parameter": "animState", "notEqual": 0})",
                      [](Animator& a) { a.SetInteger("animState", 3); }, true},
        ConditionCase{"IntNotEqual_Equal", R"({"parameter": "animState", "notEqual": 0})", None,
                      false},
        ConditionCase{"IntGreater_Above", R"({"parameter": "animState", "greater": 2})",
                      [](Animator& a) { a.SetInteger("animState", 3); }, true},
        ConditionCase{"IntGreater_Equal", R"({"parameter": "animState", "greater": 2})",
                      [](Animator& a) { a.SetInteger("animState", 2); }, false},
        ConditionCase{"IntLess_Below", R"({"parameter": "animState", "less": 2})",
                      [](Animator& a) { a.SetInteger("animState", 1); }, true},
        ConditionCase{"IntLess_Equal", R"({"parameter": "animState", "less": 2})",
                      [](Animator& a) { a.SetInteger("animState", 2); }, false},
        ConditionCase{"FloatGreater_Above", R"({"parameter": "Speed", "greater": 0.7})",
                      [](Animator& a) { a.SetFloat("Speed", 0.8f); }, true},
        ConditionCase{"FloatGreater_Default", R"({"parameter": "Speed", "greater": 0.7})", None,
                      false},
        ConditionCase{"FloatLess_Below", R"({"parameter": "Speed", "less": 0.2})",
                      [](Animator& a) { a.SetFloat("Speed", 0.1f); }, true},
        ConditionCase{"FloatLess_Default", R"({"parameter": "Speed", "less": 0.2})", None, false},
        ConditionCase{"Trigger_Set", R"({"parameter": "Hit"})",
                      [](Animator& a) { a.SetTrigger("Hit"); }, true},
        ConditionCase{"Trigger_Unset", R"({"parameter": "Hit"})", None, false}),
    [](const ::testing::TestParamInfo<ConditionCase>& row) { return std::string(row.param.name); });

}  // namespace
