// The SDL2 window with an OpenGL ES 3.0 context.
#include "platform/window/Window.h"

#include <SDL.h>        // window, GL context, events
#include <SDL_syswm.h>  // the X11 display of the window, to see whether a window manager runs
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

#include <algorithm>

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/StartupTrace.h"
#include "platform/core/Tasks.h"

namespace platform {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool minimized = false;
  bool closeRequested = false;
  bool fullscreen = false;
  // Full screen as the window covering its display: where no window manager answers the
  // full-screen request (a bare X server), the window is moved and sized by hand, and its
  // windowed place is kept here to go back to.
  bool coverDisplay = false;
  SDL_Rect windowed{};
  bool vsync = false;
  std::string driver;
};

namespace {

// Starts SDL's video. Without a display (no DISPLAY nor WAYLAND_DISPLAY, and no driver
// chosen by the user) the offscreen driver is used directly; if the chosen driver fails,
// offscreen is tried as the last resort.
bool InitVideo(std::string& error) {
  const bool userDriver = std::getenv("SDL_VIDEODRIVER") != nullptr;
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!userDriver && !display) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0)
    return true;
  // Copied before the second attempt, because SDL_GetError reports the latest failure and the
  // message below quotes both.
  std::string first = SDL_GetError();
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // The last resort asks for no game controllers, so it cannot fail on them.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
  error = "no video driver (" + first + "; offscreen: " + SDL_GetError() + ")";
  return false;
}

// True on an X server without a window manager (none has set _NET_SUPPORTING_WM_CHECK on the
// root window): there nobody answers SDL's full-screen request, the window keeps its size
// while SDL reports the display's, and the frame would be laid out and drawn for a size the
// window does not have. Xlib is reached through SDL's own copy of it.
bool BareXServer(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  void* x11 = SDL_LoadObject("libX11.so.6");
  if (!x11) return false;
  using InternAtom = Atom (*)(::Display*, const char*, Bool);
  using GetProperty = int (*)(::Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*,
                              unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  auto intern = reinterpret_cast<InternAtom>(SDL_LoadFunction(x11, "XInternAtom"));
  auto property = reinterpret_cast<GetProperty>(SDL_LoadFunction(x11, "XGetWindowProperty"));
  auto release = reinterpret_cast<Free>(SDL_LoadFunction(x11, "XFree"));
  bool bare = false;
  if (intern && property && release) {
    ::Display* display = info.info.x11.display;
    const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", True);
    bare = check == None;
    if (!bare) {
      Atom type = None;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      const ::Window root = RootWindow(display, DefaultScreen(display));
      const int status = property(display, root, check, 0, 1, False, XA_WINDOW, &type, &format,
                                  &items, &after, &data);
      bare = status != Success || items == 0;
      if (data) release(data);
    }
  }
  SDL_UnloadObject(x11);
  return bare;
#else
  (void)window;
  return false;
#endif
}

void QuitVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

}  // namespace

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string& error) {
  if (!InitVideo(error)) return nullptr;
  StartupTrace::Mark("SDL video, events and game controllers started");
  auto impl = std::make_unique<Impl>();
  impl->driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";

  // OpenGL ES 3.0, as phones have it.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // In the browser the page's WebGL context smooths edges itself (`antialias`, which these
  // two ask for); elsewhere the renderer draws the 3D view into a multisampled target of its
  // own, and the window's framebuffer stays single-sampled, which every driver offers.
  const int samples = options.samples == WindowOptions::kAutoSamples
                          ? WindowOptions::kDefaultSamples
                          : options.samples;
  const bool contextSamples = tasks::BrowserLoop() && samples > 1;
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, contextSamples ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, contextSamples ? samples : 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  impl->window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(options.width, 1), std::max(options.height, 1), flags);
  if (!impl->window) {
    error = std::string("the window did not open: ") + SDL_GetError();
    QuitVideo();
    return nullptr;
  }
  StartupTrace::Mark("window created");
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    SDL_DestroyWindow(impl->window);
    QuitVideo();
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  StartupTrace::Mark("GL context made (the driver loaded)");
  // Adaptive vsync (late frames are shown at once) where there is one, else plain vsync.
  impl->vsync =
      options.vsync && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  impl->fullscreen = options.fullscreen;
  StartupTrace::Mark("swap interval set");
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

// Goes in reverse order of creation: the context needs its window, and both need the video
// subsystem.
Window::~Window() {
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  QuitVideo();
}

// Drains the queue. The window's own flags change before the listener gets the event, so a
// listener that asks shouldClose() sees the new answer. A close event only sets the flag; the
// window stays until its owner destroys it.
void Window::PumpEvents(const std::function<void(const SDL_Event&)>& listener) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        impl_->closeRequested = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) impl_->minimized = true;
        if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
            e.window.event == SDL_WINDOWEVENT_MAXIMIZED || e.window.event == SDL_WINDOWEVENT_SHOWN)
          impl_->minimized = false;
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) impl_->closeRequested = true;
        break;
      case SDL_KEYDOWN:
        // A held key sends repeated key-downs, and without the repeat test holding F11 would flip
        // the mode back and forth.
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!impl_->fullscreen);
        break;
      default:
        break;
    }
    if (listener) listener(e);
  }
}

void Window::SwapBuffers() {
  SDL_GL_SwapWindow(impl_->window);
}

void Window::MakeCurrent() {
  if (SDL_GL_GetCurrentContext() != impl_->context)
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return w;
}
int Window::height() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return h;
}
int Window::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}
int Window::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

// Either source is enough: SDL's flag can show the change before its event is pumped, while the
// stored one holds until a restoring event arrives.
bool Window::minimized() const {
  return impl_->minimized || (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_MINIMIZED) != 0;
}

bool Window::vsync() const {
  return impl_->vsync;
}

bool Window::fullscreen() const {
  return impl_->fullscreen;
}

void Window::SetFullscreen(bool on) {
  if (on == impl_->fullscreen) return;
  if (impl_->coverDisplay || (on && impl_->driver == "x11" && BareXServer(impl_->window))) {
    SDL_Window* w = impl_->window;
    if (on) {
      SDL_Rect bounds{};
      if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(w), 0), &bounds) != 0) {
        Debug::LogWarning(std::string("Window: full screen could not be entered: ") +
                          SDL_GetError());
        return;
      }
      SDL_GetWindowPosition(w, &impl_->windowed.x, &impl_->windowed.y);
      SDL_GetWindowSize(w, &impl_->windowed.w, &impl_->windowed.h);
      SDL_SetWindowPosition(w, bounds.x, bounds.y);
      SDL_SetWindowSize(w, bounds.w, bounds.h);
      SDL_RaiseWindow(w);
      impl_->coverDisplay = true;
    } else {
      SDL_SetWindowSize(w, impl_->windowed.w, impl_->windowed.h);
      SDL_SetWindowPosition(w, impl_->windowed.x, impl_->windowed.y);
      impl_->coverDisplay = false;
    }
    impl_->fullscreen = on;
    return;
  }
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Debug::LogWarning(std::string("Window: full screen could not be ") + (on ? "entered" : "left") +
                      ": " + SDL_GetError());
    return;
  }
  impl_->fullscreen = on;
}

bool Window::shouldClose() const {
  return impl_->closeRequested;
}
void Window::RequestClose() {
  impl_->closeRequested = true;
}
void* Window::sdlWindow() const {
  return impl_->window;
}
const std::string& Window::videoDriver() const {
  return impl_->driver;
}

}  // namespace platform
