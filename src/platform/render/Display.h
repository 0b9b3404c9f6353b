// The game's screen as the front end (main, the scenario host) sees it, without depending on
// how it is drawn. The desktop build links a display backend (the GL renderer over an SDL
// window, src/platform/gl) that registers itself here; a headless build links none, and
// Display::Open then says so. Game code never needs this: it reaches the look through the
// Camera, Light and RenderSettings components.
#pragma once

#include <string>

namespace platform {

class World;

struct WindowOptions {
  std::string title = "Morvak";
  int width = 1280;  // window points
  int height = 720;
  bool fullscreen = false;
  bool resizable = true;
  bool vsync = true;    // present in step with the display; else frames are capped at 60 a second
  bool hidden = false;  // no window on the screen (benchmarks, tests with a display)
  // Samples a pixel for smooth edges of the 3D view (0 or 1: none); the driver may give
  // fewer, or none. kAutoSamples: kDefaultSamples where a GPU draws, none on a software
  // renderer, where they cost about twice the rest of the frame (Mesa's llvmpipe at
  // 1280 x 720: a level frame of some 16 ms takes some 50 ms with 4 samples, 2 no less).
  static constexpr int kAutoSamples = -1;
  static constexpr int kDefaultSamples = 4;
  int samples = kAutoSamples;
};

class Display {
 public:
  virtual ~Display() = default;

  // The player closed the window (or something asked it to close).
  virtual bool closeRequested() const = 0;
  // Frames put on the screen so far (0 for a backend that does not count them).
  virtual long long framesPresented() const { return 0; }
  // Draws the current state of the world and writes it as a PNG at `path`; false (and a log
  // line saying why) when that fails.
  virtual bool Screenshot(const std::string& path) = 0;

  enum class FingerPhase { Down, Move, Up };
  // Puts a finger on the screen, moves it or lifts it, as the screen itself would report it
  // (the window system's touch events; in the browser, touch events on the canvas), to be
  // seen at the next frame's input. `position` in screen pixels from the bottom-left corner.
  // False when the display takes no touch.
  virtual bool InjectFinger(FingerPhase phase, int finger, float x, float y) = 0;

  // How a backend opens a display on a world (null with the reason in `error`) and finds the
  // one already open.
  struct Backend {
    Display* (*open)(World& world, const WindowOptions& options, std::string& error);
    Display* (*find)(const World& world);
  };
  // Called once by the linked backend, from a static initialiser.
  static bool RegisterBackend(const Backend& backend);
  static bool available();

  // Opens the display on `world` (once; later calls return the same one). Null with the
  // reason in `error` when it cannot open, or when this build has no display backend.
  static Display* Open(World& world, const WindowOptions& options, std::string& error);
  // The display open on `world`, or null (headless).
  static Display* Find(const World& world);
};

}  // namespace platform
