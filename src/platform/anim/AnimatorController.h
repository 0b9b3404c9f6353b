// An animation state machine's content: named parameters (bool, int, float, trigger), states
// and the transitions between them. Loaded by path from a JSON file under assets/resources/
// (comments allowed) and shared by every Animator that names it:
//
//   {
//     "parameters": [
//       {"name": "animState", "type": "int", "default": 0},
//       {"name": "Eating", "type": "bool"},
//       {"name": "Speed", "type": "float"},
//       {"name": "Hit", "type": "trigger"}
//     ],
//     "defaultState": "Idle",                  // the first state when left out
//     "states": [
//       {"name": "Idle"},
//       {"name": "Run", "length": 0.8},         // seconds of one cycle; 1 when left out
//       {"name": "Attack", "length": 1.0, "loop": false,
//        "onEnter": "AttackStarted", "onExit": "ResetAnimAfterAttack",
//        "behaviours": [{"type": "StateBehavior", "State": "Attacking"}]}  // see
//        StateMachineBehaviour.h
//     ],
//     "transitions": [
//       {"from": "Any", "to": "Run", "conditions": [{"parameter": "animState", "equals": 1}],
//        "duration": 0.2},                     // seconds of cross-fade; 0 when left out
//       {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "Hit"}]},
//       {"from": "Attack", "to": "Idle", "exitTime": 0.9}   // after 90 % of the state
//     ]
//   }
//
// A condition names a parameter and one test: a bool "is" true or false; an int "equals",
// "notEqual", "greater" or "less" a whole number; a float "greater" or "less" a number; a
// trigger has no test (it holds while the trigger is set, and the transition that fires
// consumes it). A transition needs a condition or an exit time. "Any" transitions are
// checked first, from every state except their own target (unless "canTransitionToSelf").
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Resource.h"

namespace platform {

class StateMachineBehaviour;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
const char* AnimatorParameterTypeName(AnimatorParameterType type);  // "float", "int" ...

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;  // bools only; a trigger starts unset
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  int parameter = 0;  // index into the controller's parameters
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;  // for Greater, Less, Equals, NotEqual
};

struct AnimatorState {
  std::string name;
  float length = 1;             // seconds of one cycle at speed 1
  bool loop = true;             // what the renderer does past the end; the machine does not care
  float speed = 1;              // playback factor of this state
  std::string onEnter, onExit;  // messages sent to the animator's object (may be empty)
  // Told on entering and leaving this state, in list order; shared by every animator.
  std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // state index, or kAnyState
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0;  // normalized time of the source state (1 = one full length)
  float duration = 0;  // seconds of cross-fade (scaled game time, times the animator's speed)
  bool canTransitionToSelf = false;  // "Any" transitions only
};

class AnimatorController : public Resource {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;

  int FindParameter(std::string_view name) const;  // -1 when absent
  int FindState(std::string_view name) const;      // -1 when absent
  // Checks that the tables fit together: unique names, indices in range, each condition's
  // test fits its parameter's kind. False with the first fault in `error`.
  bool Validate(std::string& error) const;
};

// Reads a controller from JSON text. On bad content logs an error that names `where` and
// the place in the file ("Anim/Deer: transitions[2].conditions[0]: ...") and returns null.
std::unique_ptr<AnimatorController> LoadAnimatorController(
    const std::string& jsonText, const std::string& where = "animator controller");

}  // namespace platform
