// The desktop window and its OpenGL ES 3.0 context (SDL2 inside). Resizable, high-DPI
// aware (drawable pixels may outnumber window points), F11 toggles full screen, and it
// reports when it is minimised so that drawing can pause. Without a display it opens on
// SDL's offscreen driver, so tests and screenshots work on a machine with no screen.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/render/Display.h"

union SDL_Event;

namespace platform {

class Window {
 public:
  // Opens the window and its context; null with the reason in `error` when either fails.
  static std::unique_ptr<Window> Create(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Handles every pending event: resizing, minimising, F11, closing. Each event also goes
  // to `listener` (input), when one is given.
  void PumpEvents(const std::function<void(const SDL_Event&)>& listener = {});
  void SwapBuffers();
  // Makes this window's GL context the current one (before drawing into it).
  void MakeCurrent();

  int width() const;  // window points
  int height() const;
  int drawableWidth() const;  // pixels
  int drawableHeight() const;
  bool minimized() const;
  // The driver accepted presenting in step with the display (it may still not hold frames
  // back, as on an X server without a screen).
  bool vsync() const;
  bool fullscreen() const;
  void SetFullscreen(bool on);
  bool shouldClose() const;  // the user closed it, or RequestClose was called
  void RequestClose();
  // The SDL video driver ("x11", "wayland", "offscreen").
  const std::string& videoDriver() const;
  // The SDL window, for the finger injection below.
  void* sdlWindow() const;

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// A finger on `window` (kind 0 down, 1 move, 2 up) at window points from the top-left
// corner, as the screen would report it: an SDL touch event on the desktop, a touch event on
// the canvas in the browser. False when it could not be delivered.
bool InjectWindowFinger(Window& window, int kind, int finger, float x, float y);

}  // namespace platform
