// Fingers on the desktop window: SDL touch events, queued as a touch screen queues them.
#include <SDL.h>  // SDL_PushEvent, the finger events

#include "platform/window/Window.h"

namespace platform {

bool InjectWindowFinger(Window& window, int kind, int finger, float x, float y) {
  SDL_Window* w = static_cast<SDL_Window*>(window.sdlWindow());
  if (!w || window.width() <= 0 || window.height() <= 0) return false;
  SDL_Event e{};
  e.type = kind == 0 ? SDL_FINGERDOWN : kind == 1 ? SDL_FINGERMOTION : SDL_FINGERUP;
  e.tfinger.timestamp = SDL_GetTicks();
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  // SDL reports fingers from 0 to 1 across the window.
  e.tfinger.x = x / static_cast<float>(window.width());
  e.tfinger.y = y / static_cast<float>(window.height());
  e.tfinger.pressure = kind == 2 ? 0.0f : 1.0f;
  e.tfinger.windowID = SDL_GetWindowID(w);
  return SDL_PushEvent(&e) == 1;
}

}  // namespace platform
