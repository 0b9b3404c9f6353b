// Reading animator controllers from content: a full file, and bad files with located errors.
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Log.h"

using namespace platform;

namespace {

class AnimatorControllerTest : public ::testing::Test {
 protected:
  // The log is shared between tests, so it is emptied here to keep one test's lines out of the
  // next one's checks.
  void SetUp() override {
    Debug::SetEcho(false);
    Debug::ClearLines();
  }
};

// Loads one file that uses the optional keys in some entries and leaves them out in others, so
// both the values read and the defaults filled in can be checked.
TEST_F(AnimatorControllerTest, ReadsEveryPartOfAFile) {
  auto c = LoadAnimatorController(R"({
    // the player's animal
    "parameters": [
      {"name": "animState", "type": "int", "default": 2},
      {"name": "Action", "type": "bool", "default": true},
      {"name": "Speed", "type": "float", "default": 1.5},
      {"name": "Hit", "type": "trigger"}
    ],
    "defaultState": "Run",
    "states": [
      {"name": "Idle"},
      {"name": "Run", "length": 0.8, "speed": 1.25},
      {"name": "Attack", "length": 1.2, "loop": false, "onEnter": "A", "onExit": "ResetAnimAfterAttack"}
    ],
    "transitions": [
      {"from": "Any", "to": "Attack", "conditions": [{"parameter": "Hit"}], "duration": 0.2,
       "canTransitionToSelf": true},
      {"from": "Attack", "to": "Idle", "exitTime": 0.9, "duration": 0.1},
      {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "greater": 0.5},
                                                   {"parameter": "animState", "notEqual": 4}]}
    ]
  })",
                                  "Anim/Morvak");
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->parameters.size(), 4u);
  EXPECT_EQ(c->parameters[0].type, AnimatorParameterType::Int);
  EXPECT_EQ(c->parameters[0].defaultInt, 2);
  EXPECT_TRUE(c->parameters[1].defaultBool);
  EXPECT_FLOAT_EQ(c->parameters[2].defaultFloat, 1.5f);
  EXPECT_EQ(c->parameters[3].type, AnimatorParameterType::Trigger);
  // The default state is stored as an index into states, not as a name: "Run" is the second entry,
  // hence 1.
  EXPECT_EQ(c->defaultState, 1);
  ASSERT_EQ(c->states.size(), 3u);
  EXPECT_FLOAT_EQ(c->states[0].length, 1.0f) << "one second when left out";
  // Idle names neither length nor loop; a state loops unless the file says otherwise.
  EXPECT_TRUE(c->states[0].loop);
  EXPECT_FLOAT_EQ(c->states[1].speed, 1.25f);
  EXPECT_FALSE(c->states[2].loop);
  EXPECT_EQ(c->states[2].onExit, "ResetAnimAfterAttack");
  ASSERT_EQ(c->transitions.size(), 3u);
  // "Any" is not a state in the list. It becomes a marker value in from, where other transitions
  // hold a state's index.
  EXPECT_EQ(c->transitions[0].from, AnimatorTransition::kAnyState);
  EXPECT_TRUE(c->transitions[0].canTransitionToSelf);
  EXPECT_FLOAT_EQ(c->transitions[0].duration, 0.2f);
  // Having an exit time is a flag of its own, set when the file gives "exitTime". The third
  // transition leaves it out and must wait on its conditions alone.
  EXPECT_TRUE(c->transitions[1].hasExitTime);
  EXPECT_FLOAT_EQ(c->transitions[1].exitTime, 0.9f);
  EXPECT_FALSE(c->transitions[2].hasExitTime);
  ASSERT_EQ(c->transitions[2].conditions.size(), 2u);
  EXPECT_EQ(c->transitions[2].conditions[1].mode, AnimatorConditionMode::NotEqual);
  // Thresholds are kept as floats even for an int parameter, so the 4 in the file is compared as
  // 4.0.
  EXPECT_FLOAT_EQ(c->transitions[2].conditions[1].threshold, 4.0f);
}

// Runs one faulty file per row and checks three things: no controller comes back, exactly one
// error is logged, and its text names the place of the fault.
TEST_F(AnimatorControllerTest, BadContentIsALocatedErrorAndNoController) {
  struct Case {
    const char* name;
    const char* json;
    // A part of the expected message, not the whole of it; some rows leave out the leading file
    // name, which the loop checks for each row.
    const char* error;
  };
  // Each row holds one fault in otherwise acceptable content; transitions about a bad target, for
  // example, carry an exitTime so that they are not refused for having no condition. The two large
  // numbers fail at different stages: 1e400 does not fit a double and is refused as JSON, while
  // 1e300 parses but is too large for a float length. Places count from 0, so a repeated name in
  // the second state is reported at states[1].
  const Case cases[] = {
      {"not JSON", R"({"states": [)", "Anim/Bad: not valid JSON"},
      {"a number too large", R"({"states": [{"name": "A", "length": 1e400}]})",
       "Anim/Bad: not valid JSON"},
      {"not an object", R"([1, 2])", "Anim/Bad: expected an object at the top, found a list"},
      {"no states", R"({"parameters": []})", "Anim/Bad: 'states' is missing"},
      {"empty states", R"({"states": []})", "Anim/Bad: there are no states"},
      {"misspelt key", R"({"states": [{"name": "A", "lenght": 1}]})",
       "Anim/Bad: states[0]: unknown key 'lenght'"},
      {"name of the wrong kind", R"({"states": [{"name": 3}]})",
       "states[0].name: expected a string, found a number"},
      {"two states of one name", R"({"states": [{"name": "A"}, {"name": "A"}]})",
       "states[1]: a second state named 'A'"},
      {"a state named Any", R"({"states": [{"name": "Any"}]})", "states[0]: 'Any' is reserved"},
      {"zero length", R"({"states": [{"name": "A", "length": 0}]})",
       "states[0]: the length must be above 0 seconds"},
      {"unknown default", R"({"states": [{"name": "A"}], "defaultState": "B"})",
       "defaultState: no state named 'B'"},
      {"unknown parameter type",
       R"({"parameters": [{"name": "p", "type": "string"}], "states": [{"name": "A"}]})",
       "parameters[0].type: expected \"bool\", \"int\", \"float\" or \"trigger\", found "
       "\"string\""},
      {"fractional int default",
       R"({"parameters": [{"name": "p", "type": "int", "default": 1.5}], "states": [{"name": "A"}]})",
       "parameters[0].default: expected a whole number, found a number"},
      {"a trigger with a default",
       R"({"parameters": [{"name": "t", "type": "trigger", "default": true}], "states": [{"name": "A"}]})",
       "parameters[0].default: a trigger has no default"},
      {"unknown target state",
       R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
       "transitions[0].to: no state named 'B'"},
      {"Any as a target",
       R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Any", "exitTime": 1}]})",
       "transitions[0].to: no state named 'Any'"},
      {"neither condition nor exit time",
       R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
       "transitions[0]: a transition needs a condition or an exit time"},
      {"unknown condition parameter",
       R"({"states": [{"name": "A"}], "transitions": [{"from": "Any", "to": "A", "conditions": [{"parameter": "x"}]}]})",
       "transitions[0].conditions[0].parameter: no parameter named 'x'"},
      {"equals on a float",
       R"({"parameters": [{"name": "f", "type": "float"}], "states": [{"name": "A"}],
           "transitions": [{"from": "Any", "to": "A", "conditions": [{"parameter": "f", "equals": 1}]}]})",
       "transitions[0].conditions[0]: this test does not apply to the float parameter 'f'"},
      {"greater on a bool",
       R"({"parameters": [{"name": "b", "type": "bool"}], "states": [{"name": "A"}],
           "transitions": [{"from": "Any", "to": "A", "conditions": [{"parameter": "b", "greater": 0}]}]})",
       "this test does not apply to the bool parameter 'b'"},
      {"a bool without a test",
       R"({"parameters": [{"name": "b", "type": "bool"}], "states": [{"name": "A"}],
           "transitions": [{"from": "Any", "to": "A", "conditions": [{"parameter": "b"}]}]})",
       "the bool parameter 'b' needs a test (is)"},
      {"two tests in one condition",
       R"({"parameters": [{"name": "i", "type": "int"}], "states": [{"name": "A"}],
           "transitions": [{"from": "Any", "to": "A", "conditions": [{"parameter": "i", "greater": 0, "less": 3}]}]})",
       "transitions[0].conditions[0]: a condition has one test"},
      {"fractional int threshold",
       R"({"parameters": [{"name": "i", "type": "int"}], "states": [{"name": "A"}],
           "transitions": [{"from": "Any", "to": "A", "conditions": [{"parameter": "i", "equals": 0.5}]}]})",
       "conditions[0].equals: expected a whole number"},
      {"negative duration",
       R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "exitTime": 1, "duration": -1}]})",
       "transitions[0]: the duration must not be negative"},
      {"huge number", R"({"states": [{"name": "A", "length": 1e300}]})",
       "states[0].length: the number is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the lines of earlier rows would add up and the count below would fail from the
    // second row on.
    Debug::ClearLines();
    EXPECT_EQ(LoadAnimatorController(c.json, "Anim/Bad"), nullptr);
    // One fault must give one line, without follow-up errors. ASSERT stops the test here, since
    // the checks below read the first entry.
    ASSERT_EQ(Debug::Lines().size(), 1u);
    EXPECT_EQ(Debug::Lines()[0].level, LogLevel::Error);
    EXPECT_NE(Debug::Lines()[0].text.find(c.error), std::string::npos) << Debug::Lines()[0].text;
    // rfind with start position 0 can match at the beginning of the text and nowhere else, so this
    // is a "starts with" test.
    EXPECT_EQ(Debug::Lines()[0].text.rfind("Anim/Bad: ", 0), 0u)
        << "the error starts with the file";
  }
}

}  // namespace
