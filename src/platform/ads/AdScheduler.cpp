// The stand-ins' timers and event delivery.
#include "platform/ads/AdScheduler.h"

#include <algorithm>

#include "platform/core/Tasks.h"

namespace platform {

AdScheduler::~AdScheduler() {
  // The worker must be joined before `thread_` is destroyed, since destroying a joinable
  // std::thread ends the program.
  Stop();
}

void AdScheduler::After(float seconds, std::function<void()> action) {
  // A negative delay counts as zero: at clock 2.0, After(-1) is due at 2.0. `seq_` keeps equal due
  // times in creation order.
  timers_.push_back({now_ + std::max(0.0f, seconds), seq_++, std::move(action)});
}

void AdScheduler::Post(std::function<void()> event) {
  posted_.push_back(std::move(event));
}

void AdScheduler::Pump(float seconds) {
  now_ += seconds;
  // Due timers in order of due time, then of creation; an action may add timers.
  for (;;) {
    auto due = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    if (due == timers_.end() || due->due > now_) break;
    // Taken out and erased before the call, because the action may call After, which can
    // reallocate `timers_` and invalidate `due`.
    std::function<void()> action = std::move(due->action);
    timers_.erase(due);
    action();
  }
  if (posted_.empty()) return;
  std::vector<std::function<void()>> events;
  // An event posted by a handler on this thread lands in the emptied `posted_` and waits for the
  // next Pump.
  events.swap(posted_);
  // Without threads (the browser) the notifications stay on the main thread.
  if (!worker_ || !tasks::Threaded()) {
    for (auto& e : events)
      e();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& e : events)
      queue_.push_back(std::move(e));
    if (!thread_.joinable()) {
      stopping_ = false;
      thread_ = std::thread([this] { WorkerLoop(); });
    }
  }
  wake_.notify_one();
}

void AdScheduler::WorkerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) break;
    std::function<void()> event = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    // Released so that Pump can queue more while the event runs; `busy_` tells Flush that an empty
    // queue is not yet finished work.
    lock.unlock();
    event();
    lock.lock();
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
  busy_ = false;
  idle_.notify_all();
}

void AdScheduler::SetWorkerDelivery(bool on) {
  // Events already handed over finish before later ones are delivered on the main thread.
  if (!on) Flush();
  worker_ = on;
}

void AdScheduler::Flush() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock,
             [this] { return !thread_.joinable() || stopping_ || (queue_.empty() && !busy_); });
}

void AdScheduler::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  // An event already running completes first.
  if (thread_.joinable()) thread_.join();
  posted_.clear();
}

}  // namespace platform
