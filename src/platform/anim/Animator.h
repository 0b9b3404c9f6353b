// An animation state machine on an object: it plays the states of its controller, keeps the
// controller's parameters, and moves between states by the controller's transitions or by
// Play and CrossFade. The renderer reads the current state, the state being faded to and the
// parameters to pose the procedural models, so all of them are public.
//
// The machine advances in the frame's animation step (after Update, routines and delayed
// calls) by the frame's scaled time times `speed`: the pause's time scale slows it too.
// One step, in this order:
//   1. a Play or CrossFade asked for since the last step starts (a running fade completes
//      first); otherwise, when no fade runs, the first transition whose conditions hold
//      starts ("Any" transitions first, then the current state's, in file order), and the
//      triggers its conditions used are consumed;
//   2. the states' clocks and the running fade advance; a fade that has lasted its duration
//      completes.
// Entering a state (the start of the fade into it) sends its `onEnter` message to this
// object, leaving one (the end of the fade out of it) sends its `onExit`; an instant switch
// sends the exit before the entry. No receiver is not an error. The state's behaviours
// (StateMachineBehaviour.h) are told right after its message.
//
// A parameter name the controller does not have (or one of another kind) logs a warning,
// once per animator and name, and the call does nothing.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"

namespace platform {

struct AnimatorParameterValue {
  float f = 0;
  int i = 0;
  bool b = false;  // bools and triggers
};

class Animator : public Behaviour {
 public:
  AnimatorController* controller = nullptr;  // content names it by resource path
  float speed = 1;                           // playback factor

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;  // a trigger reads as set or not
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetTrigger(std::string name);
  void ResetTrigger(std::string name);
  // Whether the controller has a parameter of that name (and, if given, of that kind).
  bool HasParameter(std::string_view name) const;
  bool HasParameter(std::string_view name, AnimatorParameterType type) const;

  // Switches to a state at the next animation step, without a fade. Playing the state that
  // already plays does nothing.
  void Play(std::string state);
  // Fades from the current state to `state` over `seconds` (scaled game time) from the next
  // animation step on; fading to the current state restarts it. Both forms take seconds.
  void CrossFade(const std::string& state, float seconds);
  void CrossFadeInFixedTime(const std::string& state, float seconds) { CrossFade(state, seconds); }

  // The state that plays (the source while a fade runs); "" without a controller.
  std::string currentStateName() const;
  bool IsInState(std::string_view name) const { return currentStateName() == name; }
  // Seconds in the current state over its length; keeps growing past 1.
  float normalizedTime() const;
  float stateTime() const { return EnsureBound() ? stateTime_ : 0.0f; }  // seconds of state time
  bool isInTransition() const { return EnsureBound() && next_ >= 0; }
  std::string nextStateName() const;  // the state being faded to, or ""
  float nextStateTime() const { return isInTransition() ? nextTime_ : 0.0f; }
  float transitionProgress() const;  // 0..1 of the running fade, 0 when none

  // The controller's parameters' values, in the controller's order (the renderer's view).
  const std::vector<AnimatorParameterValue>& parameterValues() const;
  const AnimatorController* boundController() const { return EnsureBound() ? bound_ : nullptr; }

  // One animation step of `dt` seconds of scaled time (the animation service calls it).
  void Advance(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class Request { None, Play, CrossFade };
  // Takes up a newly assigned controller: parameters at their defaults, the default state.
  bool EnsureBound() const;
  AnimatorParameterValue* Param(std::string_view name, AnimatorParameterType type,
                                const char* call);
  const AnimatorParameterValue* Param(std::string_view name, AnimatorParameterType type,
                                      const char* call) const;
  bool ConditionHolds(const AnimatorCondition& c) const;
  int ChooseTransition() const;
  void StartFade(int to, float duration);
  void CompleteFade();
  void Send(const std::string& message);
  // Entering or leaving a state: its message, then its state behaviours.
  void Enter(int state);
  void Exit(int state);
  void Warn(std::string_view name, const std::string& text) const;

  // Binding state: mutable so that reads right after a controller is assigned see it.
  mutable const AnimatorController* bound_ = nullptr;
  mutable std::vector<AnimatorParameterValue> values_;
  mutable int current_ = -1;
  mutable bool enterPending_ = false;  // the default state's onEnter waits for the next step
  mutable float stateTime_ = 0;
  mutable int next_ = -1;
  mutable float nextTime_ = 0, fadeElapsed_ = 0, fadeDuration_ = 0;
  mutable Request request_ = Request::None;
  int requestState_ = -1;
  float requestDuration_ = 0;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace platform
