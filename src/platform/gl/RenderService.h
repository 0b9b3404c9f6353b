// The desktop build's drawing: it owns the window and the desktop input, and in the frame's
// drawing step draws the world through its main camera (sky, terrain, models), then the UI
// on top, and shows the frame. A headless world simply has no RenderService. It is the
// display backend that platform::Display opens (linked into desktop builds only).
//
//   auto& render = world.GetService<platform::RenderService>();
//   if (!render.Open({.title = "Morvak"})) ... // no window or GL context: see the log
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/Display.h"
#include "platform/window/Window.h"

namespace platform {

class RenderService : public Service, public Display {
 public:
  explicit RenderService(World& world);
  ~RenderService() override;

  // Opens the window and the renderer. False (with the reason in the log and in
  // openError()) when there is no window or GL context; the service then draws nothing.
  bool Open(const WindowOptions& options = {});
  bool isOpen() const;
  const std::string& openError() const;
  Window* window() const;
  // The GL renderer's name (Mesa's "llvmpipe ...", a GPU's name).
  const std::string& glRenderer() const;
  // Samples a pixel the 3D view is drawn with (1: its edges are not smoothed).
  int samples() const;
  bool closeRequested() const override;
  long long framesPresented() const override;

  // Frame step 1: the window's events (and through them keyboard, mouse, touch and
  // controller input).
  void PollInput() override;
  // Frame step 8: draws the frame and shows it; nothing while the window is minimised.
  void Render() override;

  // Draws the current state of the world again, without showing it, and writes it as a PNG
  // at `path`. False (and a log line saying why) when nothing is open or the file cannot be
  // written.
  bool Screenshot(const std::string& path) override;
  bool InjectFinger(FingerPhase phase, int finger, float x, float y) override;
  // The same drawing into `rgba` (4 bytes a pixel, the top row first).
  bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);

  // Waits after each shown frame until the GPU has drawn it, so that a frame's time is
  // what it costs (benchmarks). Off by default: the GPU may work while the next frame's
  // game code runs.
  void SetFinishEachFrame(bool on);

  // Benchmarks: draws the current state once more and keeps every triangle its 3D pass drew,
  // already in world space; ShowReferenceFrame(true) then draws those in one call in place of
  // the scene (same shader, sky and HUD) until it is switched off. The triangles kept, or -1
  // when nothing is open.
  long long CaptureReferenceFrame();
  void ShowReferenceFrame(bool on);

  // What one drawn frame cost the driver (draws, triangles, texture uploads and offscreen
  // passes are counted at every GL call that makes them) and what it showed.
  struct FrameStats {
    int models = 0;  // models drawn
    int culled = 0;  // models outside the view or too small on the screen to show
    int terrains = 0;
    int drawCalls = 0;
    long long triangles = 0;
    int textureUploads = 0;
    int offscreenPasses = 0;
    int uiQuads = 0;         // UI quads drawn
    int coarseModels = 0;    // of the models drawn, with their coarse mesh
    int minimapRedraws = 0;  // minimap pictures drawn anew (the others showed a kept one)
    int cleared = 0;         // props left out: they stood between the camera and its subject
  };
  FrameStats lastFrame() const;
  // The most of each figure in any one frame since ResetWorstFrame (or the start).
  FrameStats worstFrame() const;
  void ResetWorstFrame();
  // Frames whose minimap pictures were all kept (nothing on the maps moved), and of those
  // the ones that still uploaded a texture or drew off screen, since ResetWorstFrame.
  int stillMapFrames() const;
  int stillMapFramesWithWork() const;
  // Frames are paced: with WindowOptions::vsync the swap waits for the display; where that
  // does not hold them back (no vsync from the driver, an X server without a display) they
  // are capped at 60 a second. True once the cap is in force.
  bool capped() const;
  int framesDrawn() const;
  // Milliseconds from Open to the end of the first drawn frame; negative before it.
  double firstFrameMs() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
