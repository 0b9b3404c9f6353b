// An animation state's switch: while its state plays, the object carrying the animator gets
// the message `State` with true (sent on entering the state) and then with false (on leaving
// it). The receiver takes one bool; an object without a receiver is fine.
// It is attached to a state in the animator controller's file:
//   {"name": "Attack", "behaviours": [{"type": "StateBehavior", "State": "Attacking"}]}
#pragma once

#include <string>

#include "platform/anim/StateMachineBehaviour.h"

namespace morvak {

class StateBehavior : public platform::StateMachineBehaviour {
 public:
  std::string State;  // the message's method name; empty sends nothing

  void OnStateEnter(platform::Animator& animator, int stateIndex) override;
  void OnStateExit(platform::Animator& animator, int stateIndex) override;
};

}  // namespace morvak
