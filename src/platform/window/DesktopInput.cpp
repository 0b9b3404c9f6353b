// SDL events to the engine's input.
#include "platform/window/DesktopInput.h"

#include <SDL.h>  // events, keyboard codes, game controllers

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/InputService.h"
#include "platform/input/TouchControl.h"
#include "platform/ui/UIService.h"
#include "platform/window/Window.h"

namespace platform {
namespace {

// Letters, digits and function keys are mapped by their offset in SDL's run, so KeyCode must keep
// A to Z, Alpha0 to Alpha9 and F1 to F12 consecutive and in that order: SDLK_c is 2 past SDLK_a
// and gives A + 2. A key with no range or case here gives None, which Handle drops.
KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;  // a phone's back key arrives as AC_BACK
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    default:
      return KeyCode::None;
  }
}

// Controller buttons become keyboard key codes, so they go through the same SetKey path as real
// keys. None means the button is ignored.
KeyCode MapButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return KeyCode::Space;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_START:
      return KeyCode::Escape;
    case SDL_CONTROLLER_BUTTON_X:
      return KeyCode::E;
    case SDL_CONTROLLER_BUTTON_Y:
      return KeyCode::Q;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return KeyCode::LeftShift;
    default:
      return KeyCode::None;
  }
}

// A stick axis from SDL's -32768..32767 to -1..1, with a dead zone around the centre.
float StickValue(Sint16 raw) {
  const float deadZone = 0.2f;
  // -32768 / 32767 falls just below -1, so the low end is clamped.
  float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
  if (std::fabs(v) < deadZone) return 0;
  // Rescales what is left outside the dead zone so that the output starts from 0 at its edge
  // instead of jumping to 0.2, and still reaches 1: 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -0.6
  // gives -0.5.
  return (v - std::copysign(deadZone, v)) / (1.0f - deadZone);
}

// Window points (top-left origin) to drawable pixels (bottom-left origin).
Vector2 FromWindow(Window& w, int x, int y) {
  // On a high-DPI display a window point covers several pixels: 800 points over 1600 pixels give a
  // factor of 2. A window of zero size uses 1, which avoids dividing by zero.
  float sx =
      w.width() > 0 ? static_cast<float>(w.drawableWidth()) / static_cast<float>(w.width()) : 1;
  float sy =
      w.height() > 0 ? static_cast<float>(w.drawableHeight()) / static_cast<float>(w.height()) : 1;
  // The y axis is flipped after scaling: with 1200 pixels over 600 points, y = 50 becomes 1200 -
  // 100 = 1100.
  return {static_cast<float>(x) * sx,
          static_cast<float>(w.drawableHeight()) - static_cast<float>(y) * sy};
}

// A finger's normalised position (0..1, top-left origin) to drawable pixels.
Vector2 FromTouch(Window& w, float x, float y) {
  return {x * static_cast<float>(w.drawableWidth()),
          (1.0f - y) * static_cast<float>(w.drawableHeight())};
}

// Look speed a full tilt of the right stick holds on the touch pad: the look a frame of 1/60 s.
constexpr float kRightStickLook = 0.3f;

}  // namespace

DesktopInput::DesktopInput(World& world) : world_(world) {}

DesktopInput::~DesktopInput() {
  for (auto& [id, pad] : controllers_)
    SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
}

// Numbers count up from 1 and are not handed out again, so they never equal kMouseFinger (-1).
// HandleFinger forgets the entry on release, so the same SDL finger touching again gets a new
// number.
int DesktopInput::FingerId(std::int64_t sdlFinger) {
  auto it = fingerIds_.find(sdlFinger);
  if (it != fingerIds_.end()) return it->second;
  int id = nextFinger_++;
  fingerIds_[sdlFinger] = id;
  return id;
}

void DesktopInput::BeginFrame(Window& window) {
  const Vector2 screen{static_cast<float>(window.drawableWidth()),
                       static_cast<float>(window.drawableHeight())};
  // The touch controls are placed before this frame's events, so that Press hit-tests them against
  // the current drawable size.
  if (const UIService* ui = world_.FindService<UIService>()) ui->PlaceTouchControls(screen);
  // The right stick looks about through the touch pad while no finger is on it.
  TouchControl* pad = TouchControl::Find("Touchpad");
  if (!pad || pad->isDragging()) return;
  // Comparing with exactly 0 works because StickValue returns 0 throughout the dead zone. Hold is
  // repeated each frame while the stick is tilted; Release is called once, when it returns to the
  // centre, and rightStickHeld_ remembers that it is still due.
  if (rightStick_.x != 0 || rightStick_.y != 0) {
    pad->Hold(rightStick_ * kRightStickLook);
    rightStickHeld_ = true;
  } else if (rightStickHeld_) {
    pad->Release();
    rightStickHeld_ = false;
  }
}

void DesktopInput::Press(int finger, Vector2 pos) {
  // The control the UI's hit test gives (a press on another part of the UI is the UI's),
  // unless another finger drags it already.
  const UIService* ui = world_.FindService<UIService>();
  TouchControl* c = ui ? ui->TouchControlAt(pos) : nullptr;
  if (!c) return;
  // A control follows one finger at a time. A second finger on it gets no entry in drags_, so its
  // later moves and lift do nothing here.
  for (auto& [f, ref] : drags_)
    if (ref.get() == c) return;
  if (c->BeginDrag(pos)) drags_[finger] = c;
}

void DesktopInput::Move(int finger, Vector2 pos) {
  // Only a finger whose press began a drag has an entry; the Ref is checked as well, since the
  // control may have gone in the meantime.
  auto it = drags_.find(finger);
  if (it != drags_.end())
    if (TouchControl* c = it->second.get()) c->Drag(pos);
}

void DesktopInput::Lift(int finger, Vector2 pos) {
  auto it = drags_.find(finger);
  if (it == drags_.end()) return;
  if (TouchControl* c = it->second.get()) c->EndDrag(pos);
  // The entry goes even when the control no longer exists, so the map holds no finished drags.
  drags_.erase(it);
}

void DesktopInput::Handle(const SDL_Event& e, Window& window) {
  InputService& in = world_.GetService<InputService>();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      KeyCode k = MapKey(e.key.keysym.sym);
      if (k != KeyCode::None) in.SetKey(k, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_WINDOWEVENT:
      // Releases that happen while another window has the focus may not arrive here, so held input
      // and drags are let go now. Release needs no position, unlike EndDrag. fingerIds_ is kept: a
      // finger still down keeps its number, but its moves find no drag.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        in.ReleaseAll();
        for (auto& [f, ref] : drags_)
          if (TouchControl* c = ref.get()) c->Release();
        drags_.clear();
      }
      break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      HandleMouse(e, window);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      HandleFinger(e, window);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      HandleController(e);
      break;
    default:
      break;
  }
}

void DesktopInput::HandleMouse(const SDL_Event& e, Window& window) {
  InputService& in = world_.GetService<InputService>();
  if (e.type == SDL_MOUSEMOTION) {
    // SDL also synthesises mouse events from touches; without this check a finger would act a
    // second time as the mouse.
    if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // a finger, handled as a finger
    Vector2 p = FromWindow(window, e.motion.x, e.motion.y);
    in.SetPointer(p);
    Move(kMouseFinger, p);
    return;
  }
  if (e.button.which == SDL_TOUCH_MOUSEID) return;
  // Left is 0, right is 1, and every other button counts as 2.
  int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
  Vector2 p = FromWindow(window, e.button.x, e.button.y);
  // The pointer is moved before the button changes, so the press is registered at its own
  // position.
  in.SetPointer(p);
  in.SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
  if (b == 0) {
    if (e.type == SDL_MOUSEBUTTONDOWN)
      Press(kMouseFinger, p);
    else
      Lift(kMouseFinger, p);
  }
}

void DesktopInput::HandleFinger(const SDL_Event& e, Window& window) {
  InputService& in = world_.GetService<InputService>();
  int id = FingerId(e.tfinger.fingerId);
  Vector2 p = FromTouch(window, e.tfinger.x, e.tfinger.y);
  // Motion also counts as down, since SDL sends it for a finger that is touching.
  bool down = e.type != SDL_FINGERUP;
  in.SetTouch(id, p, down);
  if (e.type == SDL_FINGERDOWN) Press(id, p);
  if (e.type == SDL_FINGERMOTION) Move(id, p);
  // The number is forgotten only after Lift has used it to find the drag.
  if (e.type == SDL_FINGERUP) {
    Lift(id, p);
    fingerIds_.erase(e.tfinger.fingerId);
  }
}

void DesktopInput::HandleController(const SDL_Event& e) {
  InputService& in = world_.GetService<InputService>();
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device `which` is a device index, but for a removed one it is the instance
      // id, so the map is keyed by the instance id.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = controllers_.find(e.cdevice.which);
      if (it != controllers_.end()) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
        controllers_.erase(it);
      }
      // An unplugged stick sends no event back to the centre, so its last tilt would persist. With
      // rightStick_ at zero, the next BeginFrame that finds the pad free of a finger releases it.
      in.ClearAxisOverrides();
      rightStick_ = {};
      break;
    }
    // Each event carries one axis. The left stick goes straight to the input service, while the
    // right one is stored until BeginFrame applies it, because a stick held still sends no further
    // events.
    case SDL_CONTROLLERAXISMOTION: {
      float v = StickValue(e.caxis.value);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
          in.SetAxisOverride("Horizontal", v);
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:
          in.SetAxisOverride("Vertical", -v);
          break;  // SDL's y is down
        case SDL_CONTROLLER_AXIS_RIGHTX:
          rightStick_.x = v;
          break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
          rightStick_.y = -v;
          break;
        default:
          break;
      }
      break;
    }
    // Handle passes on only five controller event types, so what reaches this case is a button
    // going down or up.
    default: {  // a button
      KeyCode k = MapButton(e.cbutton.button);
      if (k != KeyCode::None) in.SetKey(k, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
  }
}

}  // namespace platform
