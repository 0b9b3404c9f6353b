// The multisampled 3D pass and its resolve.
#include "platform/gl/internal/MultisampleTarget.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform::gl {
namespace {

// One triangle over the whole window, its corners from the vertex id; each pixel takes the
// resolved picture's texel at the same place.
const char* kCopyVertex = R"(#version 300 es
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";
// gl_FragCoord lies at pixel centres, so 0.5 truncates to texel 0 and each pixel reads exactly one
// texel, unfiltered. Alpha is written as 1 whatever the 3D pass left there.
const char* kCopyFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D picture;
out vec4 colour;
void main() {
  colour = vec4(texelFetch(picture, ivec2(gl_FragCoord.xy), 0).rgb, 1.0);
}
)";

}  // namespace

// Free drops only what depends on the frame's size; the copy program and the empty vertex array
// outlive a resize and go here. The GL context must still be current.
MultisampleTarget::~MultisampleTarget() {
  Free();
  if (copyProgram_) glDeleteProgram(copyProgram_);
  if (emptyVertexArray_) glDeleteVertexArrays(1, &emptyVertexArray_);
}

void MultisampleTarget::Free() {
  if (msFramebuffer_) glDeleteFramebuffers(1, &msFramebuffer_);
  if (resolveFramebuffer_) glDeleteFramebuffers(1, &resolveFramebuffer_);
  const GLuint buffers[] = {msColour_, msDepth_};
  for (GLuint b : buffers)
    if (b) glDeleteRenderbuffers(1, &b);
  if (resolveColour_) glDeleteTextures(1, &resolveColour_);
  msFramebuffer_ = msColour_ = msDepth_ = resolveFramebuffer_ = resolveColour_ = 0;
  // A size of 0 matches no frame that Begin accepts, so the next Begin makes the target again.
  width_ = height_ = 0;
}

// With own_ false, Begin and Resolve return at once until Init is called again.
void MultisampleTarget::Off(const std::string& why) {
  own_ = false;
  samples_ = 1;
  Debug::Log("Render: edges not smoothed (" + why + ")");
}

// Looks for the name anywhere in the string, case included, since drivers add details around it.
// An empty string counts as hardware.
bool MultisampleTarget::SoftwareRenderer(const std::string& glRenderer) {
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
    if (glRenderer.find(name) != std::string::npos) return true;
  return false;
}

void MultisampleTarget::Init(int samplesAsked, const std::string& glRenderer) {
  // Starts from the state without a target, so each early return below leaves a consistent object
  // and Init may be called again.
  Free();
  own_ = false;
  samples_ = 1;
  GLint windowSamples = 0, maxSamples = 0;
  // GL_SAMPLES describes the framebuffer bound at the time, so the window's must be bound before
  // it is read.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glGetIntegerv(GL_SAMPLES, &windowSamples);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  if (windowSamples > 1) {
    samples_ = windowSamples;
    Debug::Log("Render: edges smoothed by the window's " + std::to_string(windowSamples) +
               " samples a pixel");
    return;
  }
  if (samplesAsked == WindowOptions::kAutoSamples) {
    if (SoftwareRenderer(glRenderer))
      return Off("a software renderer, on which they would cost more than the rest of the frame");
    // The default then passes the same checks as a number the caller gave.
    samplesAsked = WindowOptions::kDefaultSamples;
  }
  if (samplesAsked <= 1) return Off("no samples asked");
  if (maxSamples <= 1) return Off("the driver offers no multisampling");
  std::string error;
  if (!copyProgram_) copyProgram_ = BuildProgram(kCopyVertex, kCopyFragment, error);
  if (!copyProgram_) return Off("the copy shader did not build: " + error);
  glUseProgram(copyProgram_);
  // A uniform's value stays with its program, so setting unit 0 once is enough; Resolve binds the
  // picture to that unit.
  glUniform1i(glGetUniformLocation(copyProgram_, "picture"), 0);
  glUseProgram(0);
  // The corners come from gl_VertexID, so the copy draw needs a vertex array but no attributes.
  if (!emptyVertexArray_) glGenVertexArrays(1, &emptyVertexArray_);
  // Asking for 8 where the driver allows 4 gives 4.
  samples_ = std::min(samplesAsked, static_cast<int>(maxSamples));
  own_ = true;
  Debug::Log("Render: edges smoothed by " + std::to_string(samples_) + " samples a pixel");
}

// Builds both framebuffers at one size and puts the caller's framebuffer and 2D texture bindings
// back. The size is recorded only on success; on failure everything made so far is freed.
bool MultisampleTarget::Make(int width, int height) {
  Free();
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenRenderbuffers(1, &msColour_);
  glBindRenderbuffer(GL_RENDERBUFFER, msColour_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
  glGenRenderbuffers(1, &msDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
  // Colour and depth must have the same number of samples, or the framebuffer is not complete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &msFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

  GLint texture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  glGenTextures(1, &resolveColour_);
  glBindTexture(GL_TEXTURE_2D, resolveColour_);
  // Storage made this way cannot change size, which is why a resize frees the texture and makes a
  // new one.
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
  glGenFramebuffers(1, &resolveFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColour_, 0);
  complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) {
    Free();
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void MultisampleTarget::Begin(int width, int height) {
  if (!own_ || width <= 0 || height <= 0) return;
  // Make runs only when the size differs from the last one, so a steady window allocates nothing
  // per frame.
  if ((width != width_ || height != height_) && !Make(width, height)) {
    // Refused: this frame and the next ones are drawn straight into the window.
    return Off("the driver refused a multisampled target of " + std::to_string(width) + " x " +
               std::to_string(height));
  }
  glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer_);
}

void MultisampleTarget::Resolve() {
  // own_ is already true after Init, but there is nothing to resolve until a Begin has made the
  // target.
  if (!own_ || !msFramebuffer_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
  // Averages each pixel's samples. A multisampled source cannot be scaled, so both rectangles are
  // the same.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // The samples are not needed after the resolve (a tiled GPU then never writes them out).
  const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
  // Invalidating GL_FRAMEBUFFER acts on the draw binding, which is still the resolved picture;
  // without this bind, that picture would be discarded instead of the samples.
  glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer_);
  glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, attachments);
  // The resolved picture into the window by a draw: a blit would have to convert between
  // formats, which a software driver does slowly.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  // The triangle must reach every pixel unchanged, whatever state the 3D pass left. These three
  // stay off afterwards; only the depth mask is turned back on.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glUseProgram(copyProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, resolveColour_);
  glBindVertexArray(emptyVertexArray_);
  // Vertex ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), a triangle that covers
  // the whole window. It counts as one draw call.
  DrawTriangles(0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  // The mask also governs glClear, so leaving it off would keep a later depth clear from having
  // any effect.
  glDepthMask(GL_TRUE);
}

}  // namespace platform::gl
