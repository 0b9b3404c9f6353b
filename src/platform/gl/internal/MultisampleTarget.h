// Inside the renderer only: the 3D pass drawn with several samples a pixel, so that the
// edges of models and terrain are smoothed, then resolved into the window's framebuffer,
// over which the UI is drawn as it is (its quads need no smoothing).
//
// Where the window's own framebuffer is multisampled already (the browser's context asks
// for `antialias`), or where the driver gives no samples, it stays out of the way: Begin
// binds nothing and Resolve does nothing. The resolve goes through a single-sample picture
// of the same format (a multisampled read may only be blitted into an identical format,
// which the window's need not be), drawn into the window by one full-screen triangle.
#pragma once

#include <string>

#include "platform/gl/internal/Gl.h"
#include "platform/render/Display.h"

namespace platform::gl {

class MultisampleTarget {
 public:
  MultisampleTarget() = default;
  ~MultisampleTarget();
  MultisampleTarget(const MultisampleTarget&) = delete;
  MultisampleTarget& operator=(const MultisampleTarget&) = delete;

  // Samples asked for a pixel (0 or 1: none; WindowOptions::kAutoSamples: the default
  // unless `glRenderer` names a software renderer). Called with the window's context
  // current: reads what the driver and the window's framebuffer offer, and logs once what
  // is used.
  void Init(int samplesAsked, const std::string& glRenderer);
  // Mesa's llvmpipe, softpipe and swrast, and SwiftShader: drawing on the CPU.
  static bool SoftwareRenderer(const std::string& glRenderer);
  // The samples the 3D pass gets: those of the renderer's own target, those of the window
  // when it has them, else 1.
  int samples() const { return samples_; }
  // True while the renderer draws the 3D pass into a target of its own.
  bool own() const { return own_; }

  // Before the 3D pass of a `width` x `height` frame: binds the multisampled target (made
  // or remade at that size). Nothing when not own().
  void Begin(int width, int height);
  // After the 3D pass: the smoothed picture into the window's framebuffer, which is bound
  // again for the UI. Nothing when not own().
  void Resolve();

 private:
  void Free();
  bool Make(int width, int height);
  void Off(const std::string& why);  // draws straight into the window from now on

  int samples_ = 1;
  bool own_ = false;
  int width_ = 0, height_ = 0;
  GLuint msFramebuffer_ = 0, msColour_ = 0, msDepth_ = 0;
  GLuint resolveFramebuffer_ = 0, resolveColour_ = 0;  // the colour is a texture
  GLuint copyProgram_ = 0, emptyVertexArray_ = 0;
};

}  // namespace platform::gl
