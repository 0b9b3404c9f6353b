// RenderService: the window, the 3D pass, the UI pass, screenshots.
#include "platform/gl/RenderService.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Tasks.h"
#include "platform/gl/internal/Gl.h"
#include "platform/gl/internal/MultisampleTarget.h"
#include "platform/gl/internal/SceneRenderer.h"
#include "platform/gl/internal/UiRenderer.h"
#include "platform/render/PngFile.h"
#include "platform/ui/UIService.h"
#include "platform/window/DesktopInput.h"

namespace platform {

namespace {

// This module is the desktop build's display.
const bool kDisplayBackend = Display::RegisterBackend(
    {[](World& world, const WindowOptions& options, std::string& error) -> Display* {
       RenderService& render = world.GetService<RenderService>();
       if (render.Open(options)) return &render;
       error = render.openError();
       return nullptr;
     },
     [](const World& world) -> Display* { return world.FindService<RenderService>(); }});

}  // namespace

struct RenderService::Impl {
  explicit Impl(World& w) : world(w) {}
  World& world;
  // Destroyed in reverse: the renderers' GL objects go while the window's context lives.
  std::unique_ptr<Window> window;
  std::unique_ptr<SceneRenderer> scene;
  std::unique_ptr<UiRenderer> ui;
  std::unique_ptr<gl::MultisampleTarget> multisample;
  std::unique_ptr<DesktopInput> input;
  std::string openError;
  std::string glRenderer;
  std::chrono::steady_clock::time_point openedAt;
  double firstFrameMs = -1;
  int frames = 0;
  bool finishEachFrame = false;
  FrameStats stats, worst;
  gl::GpuMesh reference;  // CaptureReferenceFrame
  int stillMapFrames = 0, stillMapFramesWithWork = 0;

  // Pacing (see RenderService::capped).
  using Clock = std::chrono::steady_clock;
  static constexpr auto kCapPeriod = std::chrono::microseconds(16667);  // 60 frames a second
  bool paced = true;    // the window was opened asking for vsync
  bool capped = false;  // frames are held to kCapPeriod
  Clock::time_point nextFrame{}, lastShown{};
  std::vector<double> periods;  // seconds between the first shown frames, to judge vsync

  // After a frame was shown (or skipped, minimised): holds the loop to the cap when it is in
  // force, and judges from the first frames whether the swap itself waits for the display.
  void Pace(bool shown) {
    if (!paced || tasks::BrowserLoop()) return;
    const auto now = Clock::now();
    if (shown && !capped) {
      if (lastShown != Clock::time_point{})
        periods.push_back(std::chrono::duration<double>(now - lastShown).count());
      lastShown = now;
      constexpr size_t kJudged = 30;
      if (periods.size() == kJudged) {
        // Vsync holds frames to the display's period; a refresh above 240 Hz is not met.
        std::nth_element(periods.begin(), periods.begin() + kJudged / 2, periods.end());
        if (periods[kJudged / 2] < 1.0 / 240) {
          capped = true;
          Debug::Log("Render: the display does not hold frames back; capped at 60 a second");
        }
        periods.clear();
        periods.shrink_to_fit();
      }
      if (!capped) return;
    }
    // Not shown (minimised) or capped: one frame per period, on a steady beat.
    nextFrame = std::max(nextFrame + kCapPeriod, now - kCapPeriod);
    if (nextFrame > now) std::this_thread::sleep_until(nextFrame);
  }

  void Count(const FrameStats& f) {
    stats = f;
    worst.models = std::max(worst.models, f.models);
    worst.culled = std::max(worst.culled, f.culled);
    worst.terrains = std::max(worst.terrains, f.terrains);
    worst.drawCalls = std::max(worst.drawCalls, f.drawCalls);
    worst.triangles = std::max(worst.triangles, f.triangles);
    worst.textureUploads = std::max(worst.textureUploads, f.textureUploads);
    worst.offscreenPasses = std::max(worst.offscreenPasses, f.offscreenPasses);
    worst.uiQuads = std::max(worst.uiQuads, f.uiQuads);
    worst.coarseModels = std::max(worst.coarseModels, f.coarseModels);
    worst.minimapRedraws = std::max(worst.minimapRedraws, f.minimapRedraws);
    worst.cleared = std::max(worst.cleared, f.cleared);
    if (f.minimapRedraws == 0) {
      ++stillMapFrames;
      if (f.textureUploads > 0 || f.offscreenPasses > 0) ++stillMapFramesWithWork;
    }
  }

  // Every GL call of the frame is checked here, once the frame is drawn: a call the driver
  // refused (WebGL 2 refuses more than desktop GLES 3) leaves an error that is logged as an
  // error line, with its code, the first few times.
  int glErrorsLogged = 0;
  void CheckGlErrors() {
    for (int n = 0; n < 8; ++n) {
      const GLenum e = glGetError();
      if (e == GL_NO_ERROR) return;
      if (glErrorsLogged < 5) {
        ++glErrorsLogged;
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(e));
        Debug::LogError(std::string("Render: the GL driver refused a call of frame ") +
                        std::to_string(frames) + " (error " + code + ")");
      }
    }
  }

  // Draws the world into the back buffer; false when there is nothing to draw into.
  bool DrawFrame(int& w, int& h) {
    if (!window || !scene) return false;
    window->MakeCurrent();
    w = window->drawableWidth();
    h = window->drawableHeight();
    if (w <= 0 || h <= 0) return false;
    gl::Counters() = {};
    multisample->Begin(w, h);
    scene->Draw(world, w, h, world.time().deltaTime);
    multisample->Resolve();
    ui->Draw(world, w, h, *scene);
    CheckGlErrors();
    const SceneRenderer::Stats& s = scene->stats();
    const gl::FrameCounters& c = gl::Counters();
    Count({s.models, s.culled, s.terrains, c.drawCalls, c.triangles, c.textureUploads,
           c.offscreenPasses, ui->quads(), s.coarse, s.minimapRedraws, s.cleared});
    return true;
  }
};

RenderService::RenderService(World& world) : impl_(std::make_unique<Impl>(world)) {}

RenderService::~RenderService() {
  if (impl_->window) impl_->window->MakeCurrent();
  impl_->input.reset();
  gl::Free(impl_->reference);
  impl_->ui.reset();
  impl_->multisample.reset();
  impl_->scene.reset();
  impl_->window.reset();
}

bool RenderService::Open(const WindowOptions& options) {
  if (impl_->window) return true;
  impl_->openedAt = std::chrono::steady_clock::now();
  std::string error;
  auto window = Window::Create(options, error);
  if (!window) {
    impl_->openError = error;
    Debug::LogError("Render: " + error);
    return false;
  }
  auto scene = std::make_unique<SceneRenderer>();
  auto ui = std::make_unique<UiRenderer>();
  if (!scene->Init(error) || !ui->Init(error)) {
    impl_->openError = error;
    Debug::LogError("Render: " + error);
    return false;
  }
  if (const GLubyte* name = glGetString(GL_RENDERER))
    impl_->glRenderer = reinterpret_cast<const char*>(name);
  auto multisample = std::make_unique<gl::MultisampleTarget>();
  multisample->Init(options.samples, impl_->glRenderer);
  impl_->paced = options.vsync;
  impl_->capped = options.vsync && !window->vsync();
  if (impl_->capped) Debug::Log("Render: no vsync; frames are capped at 60 a second");
  impl_->window = std::move(window);
  impl_->scene = std::move(scene);
  impl_->ui = std::move(ui);
  impl_->multisample = std::move(multisample);
  impl_->input = std::make_unique<DesktopInput>(impl_->world);
  return true;
}

bool RenderService::isOpen() const {
  return impl_->window != nullptr;
}
const std::string& RenderService::openError() const {
  return impl_->openError;
}
Window* RenderService::window() const {
  return impl_->window.get();
}
const std::string& RenderService::glRenderer() const {
  return impl_->glRenderer;
}
int RenderService::samples() const {
  return impl_->multisample ? impl_->multisample->samples() : 1;
}
long long RenderService::framesPresented() const {
  return impl_->frames;
}

bool RenderService::InjectFinger(FingerPhase phase, int finger, float x, float y) {
  Window* w = window();
  if (!w) return false;
  // Window points from the top-left corner, as the screen reports touches.
  const float sx = w->drawableWidth() > 0 ? static_cast<float>(w->width()) / w->drawableWidth() : 1;
  const float sy =
      w->drawableHeight() > 0 ? static_cast<float>(w->height()) / w->drawableHeight() : 1;
  const float px = x * sx;
  const float py = (static_cast<float>(w->drawableHeight()) - y) * sy;
  const int kind = phase == FingerPhase::Down ? 0 : phase == FingerPhase::Move ? 1 : 2;
  return InjectWindowFinger(*w, kind, finger, px, py);
}

bool RenderService::closeRequested() const {
  return impl_->window && impl_->window->shouldClose();
}

void RenderService::PollInput() {
  if (!impl_->window) return;
  impl_->input->BeginFrame(*impl_->window);
  impl_->window->PumpEvents(
      [this](const SDL_Event& e) { impl_->input->Handle(e, *impl_->window); });
  // The UI lays out and hit-tests against the drawable size of this frame, as it is after
  // this frame's events (a resize, F11), which the frame is drawn at too.
  const Vector2 size{static_cast<float>(impl_->window->drawableWidth()),
                     static_cast<float>(impl_->window->drawableHeight())};
  if (size.x > 0 && size.y > 0) {
    UIService& ui = impl_->world.GetService<UIService>();
    if (ui.screenSize() != size) {
      ui.SetScreenSize(size);
      ui.PlaceTouchControls(size);
    }
  }
}

void RenderService::Render() {
  if (!impl_->window) return;
  bool shown = false;
  if (!impl_->window->minimized()) {
    int w = 0, h = 0;
    if (impl_->DrawFrame(w, h)) {
      shown = true;
      if (impl_->frames == 0) {
        glFinish();  // the first frame's time counts until its pixels exist
        impl_->firstFrameMs = std::chrono::duration<double, std::milli>(
                                  std::chrono::steady_clock::now() - impl_->openedAt)
                                  .count();
      }
      impl_->window->SwapBuffers();
      if (impl_->finishEachFrame) glFinish();
      ++impl_->frames;
    }
  }
  impl_->Pace(shown);
  // Events that arrived while drawing reach the input before the next frame latches it,
  // whichever order the services poll in.
  impl_->window->PumpEvents(
      [this](const SDL_Event& e) { impl_->input->Handle(e, *impl_->window); });
}

bool RenderService::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  int w = 0, h = 0;
  if (!impl_->DrawFrame(w, h)) return false;
  std::vector<std::uint8_t> raw(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // GL's rows start at the bottom; images start at the top. The frame is opaque.
  rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::copy(raw.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(h - 1 - y) * row),
              raw.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(h - y) * row),
              rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
  for (size_t i = 3; i < rgba.size(); i += 4)
    rgba[i] = 255;
  width = w;
  height = h;
  return true;
}

bool RenderService::Screenshot(const std::string& path) {
  std::vector<std::uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadPixels(rgba, w, h)) {
    Debug::LogError("Screenshot \"" + path + "\": nothing is drawn (no window or GL context)");
    return false;
  }
  std::string error;
  if (!WritePng(path, w, h, rgba, error)) {
    Debug::LogError("Screenshot: " + error);
    return false;
  }
  return true;
}

long long RenderService::CaptureReferenceFrame() {
  if (!impl_->scene) return -1;
  std::vector<MeshVertex> triangles;
  impl_->scene->SetCapture(&triangles);
  int w = 0, h = 0;
  const bool drawn = impl_->DrawFrame(w, h);
  impl_->scene->SetCapture(nullptr);
  if (!drawn) return -1;
  impl_->scene->SetReference(nullptr);
  gl::Free(impl_->reference);
  impl_->reference = gl::UploadIndexed(triangles);
  return static_cast<long long>(triangles.size() / 3);
}

void RenderService::ShowReferenceFrame(bool on) {
  if (impl_->scene)
    impl_->scene->SetReference(on && impl_->reference.vao ? &impl_->reference : nullptr);
}

void RenderService::SetFinishEachFrame(bool on) {
  impl_->finishEachFrame = on;
}

RenderService::FrameStats RenderService::lastFrame() const {
  return impl_->stats;
}
RenderService::FrameStats RenderService::worstFrame() const {
  return impl_->worst;
}
void RenderService::ResetWorstFrame() {
  impl_->worst = {};
  impl_->stillMapFrames = impl_->stillMapFramesWithWork = 0;
}
int RenderService::stillMapFrames() const {
  return impl_->stillMapFrames;
}
int RenderService::stillMapFramesWithWork() const {
  return impl_->stillMapFramesWithWork;
}
bool RenderService::capped() const {
  return impl_->capped;
}
int RenderService::framesDrawn() const {
  return impl_->frames;
}
double RenderService::firstFrameMs() const {
  return impl_->firstFrameMs;
}

}  // namespace platform
