// Inside the ads module: the stand-ins' clock and their delivery of events. Timers run on
// the main thread in real time (an ad loads while the game is paused). Events are queued
// and delivered either on the main thread at the end of the frame's ads step, or, when
// worker delivery is on, from a thread of their own, as a real network may do.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class AdScheduler {
 public:
  AdScheduler() = default;
  ~AdScheduler();
  AdScheduler(const AdScheduler&) = delete;
  AdScheduler& operator=(const AdScheduler&) = delete;

  // Runs `action` on the main thread after `seconds` of real time (at a later Pump).
  void After(float seconds, std::function<void()> action);
  // Queues a notification for the listeners.
  void Post(std::function<void()> event);
  // Advances the clock by `seconds`, runs due actions, then delivers (or hands to the
  // worker) the queued notifications.
  void Pump(float seconds);
  double now() const { return now_; }

  void SetWorkerDelivery(bool on);
  bool workerDelivery() const { return worker_; }
  // Waits until the worker has delivered everything handed to it (tests).
  void Flush();
  // Ends the worker; notifications not yet delivered are dropped.
  void Stop();

 private:
  struct Timer {
    double due;
    unsigned long long seq;
    std::function<void()> action;
  };
  void WorkerLoop();

  double now_ = 0;
  unsigned long long seq_ = 0;
  std::vector<Timer> timers_;
  std::vector<std::function<void()>> posted_;  // main thread only

  bool worker_ = false;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> queue_;  // for the worker, under mutex_
  bool busy_ = false;
  bool stopping_ = false;
};

}  // namespace platform
