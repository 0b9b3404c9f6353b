// Latching injected input once a frame, and the smoothing of the named axes.
#include "platform/input/InputService.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/TouchControl.h"

namespace platform {

// Each axis pairs two negative keys with two positive ones, and KeysRaw reads exactly those two
// slots per side. The names set here are the ones that FindAxis and SetAxisOverride accept.
InputService::InputService(World& world) : world_(world) {
  axes_.push_back(
      {"Horizontal", {KeyCode::A, KeyCode::LeftArrow}, {KeyCode::D, KeyCode::RightArrow}});
  axes_.push_back({"Vertical", {KeyCode::S, KeyCode::DownArrow}, {KeyCode::W, KeyCode::UpArrow}});
}

InputService::~InputService() {
  // Controls outlive nothing here: the world destroys its objects before its services, and
  // each control leaves the list when it is disabled. Whatever is left is only forgotten.
  controls_.clear();
}

void InputService::SetKey(KeyCode key, bool down) {
  // Index 0 stands for a key that is not tracked, which is why ReleaseAll starts its loop at 1.
  const size_t i = Index(key);
  if (!i) return;
  // Only a change of state records an edge, so repeated downs of a held key give one press. Edges
  // are kept apart from the held state: a key pressed and released between two polls is latched as
  // down and up together, yet not held.
  if (down && !pendingHeld_[i]) pendingPressed_[i] = true;
  if (!down && pendingHeld_[i]) pendingReleased_[i] = true;
  pendingHeld_[i] = down;
}

void InputService::ReleaseAll() {
  // Going through the setters gives everything still held a release edge at the next poll.
  for (size_t i = 1; i < kKeys; ++i)
    SetKey(static_cast<KeyCode>(i), false);
  for (int b = 0; b < kMouseButtons; ++b)
    SetMouseButton(b, false);
  // The entries stay in the list so that PollInput can still report each finger as Ended before
  // erasing it.
  for (auto& f : fingers_)
    f.second.down = false;
  ClearAxisOverrides();
}

void InputService::SetPointer(Vector2 screenPos) {
  pendingPointer_ = screenPos;
}

void InputService::SetMouseButton(int button, bool down) {
  if (!ValidButton(button)) return;
  if (down && !pendingMouse_[button]) pendingMousePressed_[button] = true;
  if (!down && pendingMouse_[button]) pendingMouseReleased_[button] = true;
  pendingMouse_[button] = down;
}

void InputService::SetTouch(int fingerId, Vector2 screenPos, bool down) {
  auto it =
      std::find_if(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.first == fingerId; });
  if (it == fingers_.end()) {
    if (!down) return;  // a finger we never saw go down
    // The finger stays listed after it lifts; PollInput removes it once Ended has been reported.
    fingers_.push_back({fingerId, Finger{screenPos, true, true}});
    return;
  }
  Finger& f = it->second;
  if (down && !f.down) f.touched = true;
  f.down = down;
  f.position = screenPos;
}

void InputService::SetAxisOverride(std::string_view axis, float value) {
  for (Axis& a : axes_)
    if (a.name == axis) {
      // Clamping would not reliably stop a NaN, so non-finite values become 0; 1.5 becomes 1.
      a.stick = std::isfinite(value) ? Mathf::Clamp(value, -1.0f, 1.0f) : 0.0f;
      return;
    }
  // The insert succeeds only for a new name, so a wrong name asked for every frame is logged once.
  if (unknownAxes_.insert(std::string(axis)).second)
    Debug::LogError("Input axis '" + std::string(axis) +
                    "' is not set up (known: Horizontal, Vertical)");
}

void InputService::ClearAxisOverrides() {
  for (Axis& a : axes_)
    a.stick = 0;
}

const InputService::Axis* InputService::FindAxis(std::string_view name) const {
  for (const Axis& a : axes_)
    if (a.name == name) return &a;
  if (unknownAxes_.insert(std::string(name)).second)
    Debug::LogError("Input axis '" + std::string(name) +
                    "' is not set up (known: Horizontal, Vertical)");
  return nullptr;
}

float InputService::KeysRaw(const Axis& a) const {
  const bool neg = GetKey(a.negative[0]) || GetKey(a.negative[1]);
  const bool pos = GetKey(a.positive[0]) || GetKey(a.positive[1]);
  // Opposite keys held together cancel to 0, and two keys for the same side still give 1.
  return (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
}

float InputService::GetAxis(std::string_view axis) const {
  const Axis* a = FindAxis(axis);
  if (!a) return 0;
  // The stronger source wins and keeps its sign: stick 0.4 against smoothed -0.7 gives -0.7. The
  // two are never added, so the result stays within -1..1.
  return std::fabs(a->stick) > std::fabs(a->smoothed) ? a->stick : a->smoothed;
}

float InputService::GetAxisRaw(std::string_view axis) const {
  const Axis* a = FindAxis(axis);
  if (!a) return 0;
  const float keys = KeysRaw(*a);
  return std::fabs(a->stick) > std::fabs(keys) ? a->stick : keys;
}

void InputService::AddControl(TouchControl* control) {
  if (std::find(controls_.begin(), controls_.end(), control) == controls_.end())
    controls_.push_back(control);
}

void InputService::RemoveControl(TouchControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

void InputService::RegisterControl(TouchControl* control) {
  known_.Add(control);
}

void InputService::UnregisterControl(TouchControl* control) {
  known_.Remove(control);
}

TouchControl* InputService::FindControl(std::string_view name) const {
  // This searches the registered controls, a separate list from controls_, which holds those that
  // PollInput latches. References whose control is gone yield null and are skipped.
  for (const Ref<TouchControl>& r : known_.items()) {
    TouchControl* c = r.get();
    if (!c) continue;
    GameObject* go = c->gameObject();
    // The object's first control, as a scan of its components would give.
    if (go->activeInHierarchy() && go->name == name) return go->GetComponent<TouchControl>();
  }
  return nullptr;
}

void InputService::PollInput() {
  // Real time: the axes and drags keep working while the game is paused (time scale 0.001).
  const float dt = world_.time().unscaledDeltaTime;

  for (size_t i = 0; i < kKeys; ++i) {
    held_[i] = pendingHeld_[i];
    down_[i] = pendingPressed_[i];
    up_[i] = pendingReleased_[i];
    pendingPressed_[i] = pendingReleased_[i] = false;
  }
  for (int b = 0; b < kMouseButtons; ++b) {
    mouseHeld_[b] = pendingMouse_[b];
    mouseDown_[b] = pendingMousePressed_[b];
    mouseUp_[b] = pendingMouseReleased_[b];
    pendingMousePressed_[b] = pendingMouseReleased_[b] = false;
  }
  pointerDelta_ = pendingPointer_ - pointer_;
  pointer_ = pendingPointer_;

  for (Axis& a : axes_) {
    const float target = KeysRaw(a);
    if (target != 0) {
      // Pressing the opposite key turns at once instead of coasting through zero.
      if (a.smoothed * target < 0) a.smoothed = 0;
      a.smoothed = Mathf::MoveTowards(a.smoothed, target, kAxisSensitivity * dt);
    } else {
      a.smoothed = Mathf::MoveTowards(a.smoothed, 0, kAxisGravity * dt);
    }
  }

  std::vector<Touch> next;
  for (auto it = fingers_.begin(); it != fingers_.end();) {
    auto& [id, f] = *it;
    // A plain copy for the lambda: not every compiler lets one capture a structured binding.
    const auto finger = id;
    auto prev = std::find_if(touches_.begin(), touches_.end(), [finger](const Touch& t) {
      return t.fingerId == finger && t.phase != TouchPhase::Ended;
    });
    if (prev == touches_.end()) {
      // Shown as Began first even when it was lifted again before this poll; Ended follows.
      next.push_back({id, f.position, {}, TouchPhase::Began});
      f.touched = false;
      ++it;
    } else if (f.down) {
      const Vector2 d = f.position - prev->position;
      next.push_back(
          {id, f.position, d, d == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved});
      f.touched = false;
      ++it;
    } else {
      next.push_back({id, f.position, f.position - prev->position, TouchPhase::Ended});
      it = fingers_.erase(it);
    }
  }
  touches_ = std::move(next);

  for (TouchControl* c : controls_)
    c->LatchInput();
}

}  // namespace platform
