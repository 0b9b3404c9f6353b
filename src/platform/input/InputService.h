// The world's input: keys, the named axes, the pointer, touches and a game controller's stick.
// Two sides meet here. The desktop front end, the scenario runner and tests inject what
// happened (SetKey, SetPointer, SetTouch, SetAxisOverride) at any time between frames; the
// frame's first step (PollInput) latches it, so that everything the game reads during one
// frame (through the `Input` statics or the touch controls) is the same state.
//
// Screen positions are in pixels with the origin at the bottom-left corner and y up.
#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/core/WorldOrderList.h"
#include "platform/input/KeyCode.h"

namespace platform {

class TouchControl;

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // pixels
  Vector2 deltaPosition;  // pixels moved since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

class InputService : public Service {
 public:
  // The named axes move towards their keys' target at this rate and fall back to zero at
  // this rate, in units per second of real time (so the pause's time scale does not freeze
  // them): a tap of W shows the "Vertical" axis rising from 0 to 1 over 1/3 s.
  static constexpr float kAxisSensitivity = 3.0f;
  static constexpr float kAxisGravity = 3.0f;
  static constexpr int kMouseButtons = 3;  // 0 left, 1 right, 2 middle

  explicit InputService(World& world);
  ~InputService() override;

  // ---- injection: takes effect at the next frame's input poll ----
  void SetKey(KeyCode key, bool down);
  // Lets go of every key and button (the window lost focus).
  void ReleaseAll();
  void SetPointer(Vector2 screenPos);
  void SetMouseButton(int button, bool down);
  // A finger down (or moved) at `screenPos`, or lifted.
  void SetTouch(int fingerId, Vector2 screenPos, bool down);
  // A game controller's stick on a named axis ("Horizontal", "Vertical"), -1..1. The axis
  // reads whichever of keys and stick is further from zero; 0 lets go of the stick.
  void SetAxisOverride(std::string_view axis, float value);
  void ClearAxisOverrides();

  // ---- the latched state of the current frame ----
  bool GetKey(KeyCode key) const { return Index(key) ? held_[Index(key)] : false; }
  // True during the one frame after the key went down (or up); a press and release
  // between two frames shows both edges in the same frame.
  bool GetKeyDown(KeyCode key) const { return Index(key) ? down_[Index(key)] : false; }
  bool GetKeyUp(KeyCode key) const { return Index(key) ? up_[Index(key)] : false; }
  // "Horizontal" (A/D, Left/Right arrows) and "Vertical" (S/W, Down/Up arrows), -1..1.
  // GetAxis is smoothed at kAxisSensitivity and kAxisGravity and snaps to zero when the
  // opposite key is pressed; GetAxisRaw is -1, 0 or 1 from the keys. A stick's value passes
  // unsmoothed. Any other name logs an error once and reads 0.
  float GetAxis(std::string_view axis) const;
  float GetAxisRaw(std::string_view axis) const;
  Vector2 pointerPosition() const { return pointer_; }
  Vector2 pointerDelta() const { return pointerDelta_; }
  bool GetMouseButton(int b) const { return ValidButton(b) && mouseHeld_[b]; }
  bool GetMouseButtonDown(int b) const { return ValidButton(b) && mouseDown_[b]; }
  bool GetMouseButtonUp(int b) const { return ValidButton(b) && mouseUp_[b]; }
  // Fingers of this frame in the order they touched; a lifted finger shows once as Ended.
  const std::vector<Touch>& touches() const { return touches_; }

  // Touch controls latch their drags with the rest of the input.
  void AddControl(TouchControl* control);
  void RemoveControl(TouchControl* control);
  // Every touch control from its waking to its destruction, enabled or not, in the order of
  // their objects in the world, so that finding one by name never scans the world.
  void RegisterControl(TouchControl* control);
  void UnregisterControl(TouchControl* control);
  // The first control on an active object named `name` (disabled ones too), or null.
  TouchControl* FindControl(std::string_view name) const;

  void PollInput() override;

 private:
  struct Axis {
    std::string name;
    KeyCode negative[2];
    KeyCode positive[2];
    float smoothed = 0;
    float stick = 0;
  };
  struct Finger {
    Vector2 position;
    bool down = false;
    bool touched = false;  // went down since the last poll
  };
  static size_t Index(KeyCode key) {
    auto i = static_cast<size_t>(key);
    return i < static_cast<size_t>(KeyCode::Count) ? i : 0;
  }
  static bool ValidButton(int b) { return b >= 0 && b < kMouseButtons; }
  float KeysRaw(const Axis& a) const;
  const Axis* FindAxis(std::string_view name) const;

  static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
  World& world_;
  // Injected since the last poll.
  std::array<bool, kKeys> pendingHeld_{}, pendingPressed_{}, pendingReleased_{};
  std::array<bool, kMouseButtons> pendingMouse_{}, pendingMousePressed_{}, pendingMouseReleased_{};
  Vector2 pendingPointer_;
  std::vector<std::pair<int, Finger>> fingers_;  // in the order they touched
  // Latched.
  std::array<bool, kKeys> held_{}, down_{}, up_{};
  std::array<bool, kMouseButtons> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  Vector2 pointer_, pointerDelta_;
  std::vector<Touch> touches_;
  std::vector<Axis> axes_;
  mutable std::set<std::string, std::less<>> unknownAxes_;
  std::vector<TouchControl*> controls_;  // enabled
  WorldOrderList<TouchControl> known_;
};

}  // namespace platform
