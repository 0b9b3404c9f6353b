// The animation state machine: parameters, transitions, fades and state messages.
#include "platform/anim/Animator.h"

#include <cmath>

#include "platform/anim/StateMachineBehaviour.h"
#include "platform/anim/internal/AnimationService.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/reflect/Registry.h"

namespace platform {
namespace {
using AT = AnimatorParameterType;
using CM = AnimatorConditionMode;
// Float sums of frame times fall a hair short of the duration they add up to.
constexpr float kFadeSlack = 1e-5f;
}  // namespace

// ---- binding ----

bool Animator::EnsureBound() const {
  // Only the pointer is compared, so changes inside a bound controller are not noticed. A
  // controller that failed validation stays in `bound_` with `current_` at -1: later calls return
  // false here without logging the error again.
  if (bound_ == controller) return bound_ != nullptr && current_ >= 0;
  bound_ = controller;
  values_.clear();
  current_ = next_ = -1;
  stateTime_ = nextTime_ = fadeElapsed_ = fadeDuration_ = 0;
  // A pending request holds a state index of the former controller, which would mean nothing in
  // the new one.
  request_ = Request::None;
  enterPending_ = false;
  if (!bound_) return false;
  std::string error;
  if (!bound_->Validate(error)) {
    // A controller built in code can be inconsistent; one loaded from content never is.
    Debug::LogError("Animator on '" + gameObject()->Path() + "': controller '" + bound_->path +
                    "' " + error);
    return false;
  }
  // `values_` runs parallel to the controller's parameters, so one index serves both. Triggers
  // start unset whatever their `defaultBool` says.
  for (const AnimatorParameter& p : bound_->parameters)
    values_.push_back({p.defaultFloat, p.defaultInt, p.type == AT::Bool && p.defaultBool});
  current_ = bound_->defaultState;
  enterPending_ = true;
  return true;
}

// The key need not be a parameter name: callers pass "" for a missing controller and "state NAME"
// for an unknown state, so a state and a parameter of the same name warn separately.
void Animator::Warn(std::string_view name, const std::string& text) const {
  if (!warned_.insert(std::string(name)).second) return;
  Debug::LogWarning("Animator on '" + gameObject()->Path() + "': " + text);
}

// The one lookup behind the getters and setters. Null means the problem has already gone to Warn,
// so callers just fall back to doing nothing or to false or 0. The pointer holds until another
// controller is bound, which refills `values_`.
const AnimatorParameterValue* Animator::Param(std::string_view name, AnimatorParameterType type,
                                              const char* call) const {
  if (!EnsureBound()) {
    Warn("", std::string(call) + " ignored: the animator has no controller");
    return nullptr;
  }
  const int i = bound_->FindParameter(name);
  if (i < 0) {
    Warn(name, "parameter '" + std::string(name) + "' does not exist");
    return nullptr;
  }
  const AT have = bound_->parameters[i].type;
  // A trigger reads as a bool, as the game's checks of triggers expect.
  const bool fits = have == type || (type == AT::Bool && have == AT::Trigger &&
                                     std::string_view(call) == "GetBool");
  if (!fits) {
    Warn(name, std::string(call) + ": parameter '" + std::string(name) + "' is of type " +
                   AnimatorParameterTypeName(have) + ", not " + AnimatorParameterTypeName(type));
    return nullptr;
  }
  return &values_[static_cast<size_t>(i)];
}

AnimatorParameterValue* Animator::Param(std::string_view name, AnimatorParameterType type,
                                        const char* call) {
  return const_cast<AnimatorParameterValue*>(
      static_cast<const Animator*>(this)->Param(name, type, call));
}

// ---- parameters ----

void Animator::SetBool(std::string_view name, bool value) {
  if (auto* v = Param(name, AT::Bool, "SetBool")) v->b = value;
}
bool Animator::GetBool(std::string_view name) const {
  const auto* v = Param(name, AT::Bool, "GetBool");
  return v && v->b;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (auto* v = Param(name, AT::Int, "SetInteger")) v->i = value;
}
int Animator::GetInteger(std::string_view name) const {
  const auto* v = Param(name, AT::Int, "GetInteger");
  return v ? v->i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (auto* v = Param(name, AT::Float, "SetFloat")) v->f = value;
}
float Animator::GetFloat(std::string_view name) const {
  const auto* v = Param(name, AT::Float, "GetFloat");
  return v ? v->f : 0.0f;
}
void Animator::SetTrigger(std::string name) {
  if (auto* v = Param(name, AT::Trigger, "SetTrigger")) v->b = true;
}
void Animator::ResetTrigger(std::string name) {
  if (auto* v = Param(name, AT::Trigger, "ResetTrigger")) v->b = false;
}

bool Animator::HasParameter(std::string_view name) const {
  return EnsureBound() && bound_->FindParameter(name) >= 0;
}
bool Animator::HasParameter(std::string_view name, AnimatorParameterType type) const {
  if (!EnsureBound()) return false;
  const int i = bound_->FindParameter(name);
  return i >= 0 && bound_->parameters[static_cast<size_t>(i)].type == type;
}

// Binds first, so a controller assigned just now already shows its defaults; empty when there is
// no valid controller.
const std::vector<AnimatorParameterValue>& Animator::parameterValues() const {
  EnsureBound();
  return values_;
}

// ---- states ----

void Animator::Play(std::string state) {
  if (!EnsureBound()) {
    Warn("", "Play ignored: the animator has no controller");
    return;
  }
  const int i = bound_->FindState(state);
  if (i < 0) {
    Warn("state " + state, "Play: no state named '" + state + "'");
    return;
  }
  // Only noted here; Advance carries it out. There is one slot, so the last Play or CrossFade
  // before a step wins.
  request_ = Request::Play;
  requestState_ = i;
  requestDuration_ = 0;
}

void Animator::CrossFade(const std::string& state, float seconds) {
  if (!EnsureBound()) {
    Warn("", "CrossFade ignored: the animator has no controller");
    return;
  }
  const int i = bound_->FindState(state);
  if (i < 0) {
    Warn("state " + state, "CrossFade: no state named '" + state + "'");
    return;
  }
  request_ = Request::CrossFade;
  requestState_ = i;
  // NaN, infinite, zero and negative times become 0, which StartFade treats as an instant switch.
  requestDuration_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

std::string Animator::currentStateName() const {
  return EnsureBound() ? bound_->states[static_cast<size_t>(current_)].name : std::string();
}

std::string Animator::nextStateName() const {
  return isInTransition() ? bound_->states[static_cast<size_t>(next_)].name : std::string();
}

float Animator::normalizedTime() const {
  if (!EnsureBound()) return 0;
  // Not wrapped: 3 seconds in a state of length 2 give 1.5.
  return stateTime_ / bound_->states[static_cast<size_t>(current_)].length;
}

float Animator::transitionProgress() const {
  if (!isInTransition() || fadeDuration_ <= 0) return 0;
  return Mathf::Clamp01(fadeElapsed_ / fadeDuration_);
}

// ---- the step ----

bool Animator::ConditionHolds(const AnimatorCondition& c) const {
  const AnimatorParameter& p = bound_->parameters[static_cast<size_t>(c.parameter)];
  const AnimatorParameterValue& v = values_[static_cast<size_t>(c.parameter)];
  // Greater and Less work on ints and floats alike through this number; the equality modes compare
  // whole numbers, with the threshold cut to an int (3.7 becomes 3).
  const float number = p.type == AT::Int ? static_cast<float>(v.i) : v.f;
  switch (c.mode) {
    case CM::If:
      return v.b;
    case CM::IfNot:
      return !v.b;
    case CM::Greater:
      return number > c.threshold;
    case CM::Less:
      return number < c.threshold;
    case CM::Equals:
      return v.i == static_cast<int>(c.threshold);
    case CM::NotEqual:
      return v.i != static_cast<int>(c.threshold);
  }
  return false;
}

int Animator::ChooseTransition() const {
  const auto& ts = bound_->transitions;
  // The first pass looks at "Any" transitions, the second at those leaving the current state, so
  // an "Any" transition wins even when it stands later in the file.
  for (int pass = 0; pass < 2; ++pass) {
    const int from = pass == 0 ? AnimatorTransition::kAnyState : current_;
    for (size_t i = 0; i < ts.size(); ++i) {
      const AnimatorTransition& t = ts[i];
      if (t.from != from) continue;
      // Without this, an "Any" transition whose condition stays true would start its own state
      // anew again and again.
      if (from == AnimatorTransition::kAnyState && !t.canTransitionToSelf && t.to == current_)
        continue;
      // Measured on the current state's clock, for "Any" transitions too. As that clock is not
      // wrapped, an exit time once passed stays passed.
      if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
      // A transition without conditions passes, so it fires as soon as its exit time allows, or at
      // once if it has none.
      bool all = true;
      for (const AnimatorCondition& c : t.conditions)
        all = all && ConditionHolds(c);
      if (all) return static_cast<int>(i);
    }
  }
  return -1;
}

void Animator::Send(const std::string& message) {
  if (!message.empty()) gameObject()->SendMessage(message);
}

void Animator::Enter(int state) {
  const AnimatorState& s = bound_->states[static_cast<size_t>(state)];
  Send(s.onEnter);
  // The message or an earlier behaviour may have destroyed this animator, so it is checked again
  // before each call.
  for (const auto& behaviour : s.behaviours)
    if (IsAlive()) behaviour->OnStateEnter(*this, state);
}

void Animator::Exit(int state) {
  const AnimatorState& s = bound_->states[static_cast<size_t>(state)];
  Send(s.onExit);
  for (const auto& behaviour : s.behaviours)
    if (IsAlive()) behaviour->OnStateExit(*this, state);
}

// Expects no fade to be running, since it overwrites `next_`; Advance completes one first. On the
// instant path `current_` changes between Exit and Enter, so each receiver sees its own state as
// the current one.
void Animator::StartFade(int to, float duration) {
  if (duration <= 0) {
    const int from = current_;
    Exit(from);
    current_ = to;
    stateTime_ = 0;
    Enter(to);
    return;
  }
  // The source stays in `current_` during the fade and its exit waits for CompleteFade. The fade's
  // fields are set before Enter so that receivers can already read them.
  next_ = to;
  nextTime_ = fadeElapsed_ = 0;
  fadeDuration_ = duration;
  Enter(to);
}

void Animator::CompleteFade() {
  const int from = current_;
  current_ = next_;
  // The new state keeps the time it gathered while fading in: after a fade of 0.25 seconds at
  // normal speed it goes on from 0.25, not from 0.
  stateTime_ = nextTime_;
  next_ = -1;
  nextTime_ = fadeElapsed_ = fadeDuration_ = 0;
  // Comes last, so receivers of the exit message see the new state as current and no fade running.
  Exit(from);
}

void Animator::Advance(float dt) {
  if (!EnsureBound()) return;
  const AnimatorController* c = bound_;
  // A receiver of a state message may destroy this animator or give it another controller:
  // the step ends there.
  auto interrupted = [&] { return !IsAlive() || bound_ != c || !isActiveAndEnabled(); };
  if (enterPending_) {
    // Cleared before the messages go out, so the default state is entered only once even if a
    // receiver ends the step.
    enterPending_ = false;
    Enter(current_);
    if (interrupted()) return;
  }
  if (request_ != Request::None) {
    const Request r = request_;
    // Cleared before StartFade, because clearing it afterwards would lose a request made by a
    // receiver of the enter message.
    request_ = Request::None;
    // With A fading to B and a request for C, A is left first and B becomes the source of the
    // change to C. Otherwise A would never get its exit. Playing B itself in that situation just
    // finishes the fade.
    if (next_ >= 0) {
      CompleteFade();
      if (interrupted()) return;
    }
    if (r == Request::CrossFade)
      StartFade(requestState_, requestDuration_);
    else if (requestState_ != current_)
      StartFade(requestState_, 0);
  } else if (next_ < 0) {
    const int t = ChooseTransition();
    if (t >= 0) {
      const AnimatorTransition& tr = c->transitions[static_cast<size_t>(t)];
      // Only the chosen transition's triggers are reset; others stay set until used or reset. This
      // happens before StartFade, so a trigger set again by an enter message survives for a later
      // step.
      for (const AnimatorCondition& cond : tr.conditions)
        if (c->parameters[static_cast<size_t>(cond.parameter)].type == AT::Trigger)
          values_[static_cast<size_t>(cond.parameter)].b = false;
      StartFade(tr.to, tr.duration);
    }
  }
  if (interrupted()) return;

  // A speed of zero, below zero or not finite stops the clocks and the fade, but the requests and
  // transitions above are still handled.
  const float d = dt * (std::isfinite(speed) && speed > 0 ? speed : 0.0f);
  // A state's own speed scales its clock but not the fade. With dt 0.02, `speed` 0.5 and a state
  // speed of 2, the state gains 0.02 seconds and the fade 0.01.
  stateTime_ += d * c->states[static_cast<size_t>(current_)].speed;
  if (next_ >= 0) {
    nextTime_ += d * c->states[static_cast<size_t>(next_)].speed;
    fadeElapsed_ += d;
    // The slack saves an extra step: with a duration of 0.25, an elapsed 0.249995 already counts
    // as done.
    if (fadeElapsed_ >= fadeDuration_ - kFadeSlack) CompleteFade();
  }
}

void Animator::OnEnable() {
  world()->GetService<AnimationService>().Add(this);
}

void Animator::OnDisable() {
  // The service may be absent here, hence the null check. State, parameters and any pending
  // request are kept for the next enabling.
  if (auto* s = world()->FindService<AnimationService>()) s->Remove(this);
}

namespace {
// Writing `currentState` goes through Play, so reading it back gives the old state until the next
// animation step.
const bool kAnimatorRegistered = RegisterClass<Animator>("Animator", [](ClassBuilder<Animator>& c) {
  c.Base<Behaviour>()
      .Field("controller", &Animator::controller)  // resource path of the controller file
      .Field("speed", &Animator::speed)
      .Property("currentState", &Animator::currentStateName, &Animator::Play)
      .Method("Play", &Animator::Play)
      .Method("SetTrigger", &Animator::SetTrigger)
      .Method("ResetTrigger", &Animator::ResetTrigger);
});
}  // namespace

}  // namespace platform
