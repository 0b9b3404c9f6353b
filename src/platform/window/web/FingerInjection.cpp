// Fingers in the browser: touch events dispatched on the canvas, which reach the game by the
// path a phone's touches take (the page's listeners, SDL's touch handling, the game's input).
#include <emscripten.h>

#include "platform/window/Window.h"

namespace platform {

// clang-format off
EM_JS(int, morvak_touch, (int kind, int finger, float x, float y), {
  const canvas = Module.canvas;
  if (!canvas || typeof Touch === "undefined") return 0;
  const box = canvas.getBoundingClientRect();
  const touches = Module.morvakTouches || (Module.morvakTouches = new Map());
  const make = (id, px, py) => new Touch({
    identifier: id, target: canvas, clientX: box.left + px, clientY: box.top + py,
    pageX: box.left + px, pageY: box.top + py, screenX: box.left + px, screenY: box.top + py,
    radiusX: 8, radiusY: 8, force: 1 });
  // Window points are the canvas's CSS pixels.
  const touch = make(finger, x, y);
  if (kind === 2) touches.delete(finger); else touches.set(finger, touch);
  const type = kind === 0 ? "touchstart" : kind === 1 ? "touchmove" : "touchend";
  const all = Array.from(touches.values());
  canvas.dispatchEvent(new TouchEvent(type, {
    bubbles: true, cancelable: true, composed: true,
    touches: all, targetTouches: all, changedTouches: [touch] }));
  return 1;
});
// clang-format on

bool InjectWindowFinger(Window& window, int kind, int finger, float x, float y) {
  if (window.width() <= 0 || window.height() <= 0) return false;
  return morvak_touch(kind, finger, x, y) != 0;
}

}  // namespace platform
