// Inside the desktop backends only: turns the window's SDL events into the engine's input. Keys go
// to the InputService; the mouse and fingers go to the pointer and touches, to the UI's
// hit-testing and to the on-screen joystick and touch pad; a game controller's left stick
// drives the "Horizontal" and "Vertical" axes (which the joystick follows) and its right
// stick the touch pad.
//
// Screen positions handed on are drawable pixels from the bottom-left corner, the space the
// input service and the UI lay out in.
#pragma once

#include <cstdint>
#include <map>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

union SDL_Event;

namespace platform {

class World;
class Window;
class TouchControl;

class DesktopInput {
 public:
  explicit DesktopInput(World& world);
  ~DesktopInput();
  DesktopInput(const DesktopInput&) = delete;
  DesktopInput& operator=(const DesktopInput&) = delete;

  // Once a frame before the events: keeps the touch pad fed from the right stick.
  void BeginFrame(Window& window);
  void Handle(const SDL_Event& event, Window& window);

  // The pointer's id among the fingers (the mouse drags like a finger).
  static constexpr int kMouseFinger = -1;

 private:
  // One kind of event each, from Handle.
  void HandleMouse(const SDL_Event& event, Window& window);
  void HandleFinger(const SDL_Event& event, Window& window);
  void HandleController(const SDL_Event& event);
  void Press(int finger, Vector2 pos);
  void Move(int finger, Vector2 pos);
  void Lift(int finger, Vector2 pos);
  int FingerId(std::int64_t sdlFinger);

  World& world_;
  std::map<std::int64_t, int> fingerIds_;  // SDL's finger ids to small numbers
  int nextFinger_ = 1;
  std::map<int, Ref<TouchControl>> drags_;  // which control each finger drags
  std::map<int, void*> controllers_;        // open game controllers by joystick instance id
  Vector2 rightStick_;
  bool rightStickHeld_ = false;
};

}  // namespace platform
