// A behaviour attached to a state of an animator controller: the animator calls it when it
// enters and when it leaves that state. The controller's file lists them per state, each with
// a registered class name and that class's plain fields (bool, int, float, text):
//
//   {"name": "Attack", "behaviours": [{"type": "StateBehavior", "State": "Attacking"}]}
//
// One instance belongs to the controller and so serves every animator that plays it; keep
// per-animator state out of it (the animator passed in says whose state it is).
// Entering is told at the start of the fade into the state, leaving at the end of the fade
// out of it (as the state's onEnter / onExit messages, and right after them).
#pragma once

#include "platform/core/Component.h"

namespace platform {

class Animator;

class StateMachineBehaviour : public Component {
 public:
  virtual void OnStateEnter(Animator& /*animator*/, int /*stateIndex*/) {}
  virtual void OnStateExit(Animator& /*animator*/, int /*stateIndex*/) {}
};

}  // namespace platform
