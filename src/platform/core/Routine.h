// Routines: C++20 coroutines that a behaviour starts with StartCoroutine and that wait in game
// time. A routine body returns `Routine` and awaits one of the waits below:
//
//   Routine Typing() {
//     co_await WaitForSeconds{0.05f};   // seconds of scaled game time
//     co_await NextFrame{};
//     co_await WaitUntil{[&] { return request.isDone(); }};
//   }
//
// The scheduler resumes routines itself, one after another (never one routine from inside
// another's resumption), so that thousands of waits never deepen the stack.
#pragma once

#include <functional>
#include <utility>

#include "platform/core/Compat.h"

namespace platform {

// Waits this many seconds of scaled game time (the pause's time scale slows it).
struct WaitForSeconds {
  float seconds;
};
// Waits this many seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds;
};
// Waits until the next frame's routine step.
struct NextFrame {};
// Checks `ready` once a frame and goes on when it returns true.
struct WaitUntil {
  std::function<bool()> ready;
};

enum class WaitKind { None, Seconds, Realtime, Frame, Until };

class Routine {
 public:
  struct promise_type;
  using Handle = compat::coroutine_handle<promise_type>;

  struct WaitAwaiter {
    promise_type* promise;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle) const noexcept {}
    void await_resume() const noexcept {}
  };

  struct promise_type {
    WaitKind waitKind = WaitKind::None;
    float waitSeconds = 0;
    std::function<bool()> until;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    compat::suspend_always initial_suspend() noexcept { return {}; }
    compat::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    WaitAwaiter await_transform(WaitForSeconds w) {
      waitKind = WaitKind::Seconds;
      waitSeconds = w.seconds;
      return {this};
    }
    WaitAwaiter await_transform(WaitForSecondsRealtime w) {
      waitKind = WaitKind::Realtime;
      waitSeconds = w.seconds;
      return {this};
    }
    WaitAwaiter await_transform(NextFrame) {
      waitKind = WaitKind::Frame;
      return {this};
    }
    WaitAwaiter await_transform(WaitUntil w) {
      waitKind = WaitKind::Until;
      until = std::move(w.ready);
      return {this};
    }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

}  // namespace platform
