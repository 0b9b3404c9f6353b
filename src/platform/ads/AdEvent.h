// An event of an ad object that handlers subscribe to (`ad->OnAdClosed += [this] { ... };`).
// Networks may raise events from a thread of their own: subscribing, raising and clearing are
// safe from any thread, and once Clear() has returned no handler of the event is running or
// will run, so an owner clears (or destroys the ad) before it goes away.
#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  void Add(Handler handler) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    handlers_.push_back(std::move(handler));
  }
  AdEvent& operator+=(Handler handler) {
    Add(std::move(handler));
    return *this;
  }
  void Clear() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    handlers_.clear();
  }
  bool empty() const {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    return handlers_.empty();
  }
  // Calls every handler, holding the event's lock so that Clear waits for them.
  void Invoke(Args... args) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    const std::vector<Handler> now = handlers_;  // a handler may clear the event
    for (const Handler& h : now)
      if (h) h(args...);
  }

 private:
  mutable std::recursive_mutex mutex_;
  std::vector<Handler> handlers_;
};

}  // namespace platform
