// Desktop tasks: a thread each.
#include "platform/core/Tasks.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform::tasks {

// Runs each task on a new detached thread, so nothing waits for it and RunPending has no queue to
// drain.
bool Threaded() {
  return true;
}

int MaxWorkers() {
  // The inner max covers hardware_concurrency() returning 0 when unknown: 0 gives 1, 16 gives 8.
  return static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
}

void Run(std::function<void()> work) {
  std::thread(std::move(work)).detach();
}

void RunAfter(float seconds, std::function<void()> work) {
  std::thread([seconds, w = std::move(work)] {
    std::this_thread::sleep_for(std::chrono::duration<float>(std::max(0.0f, seconds)));
    w();
  }).detach();
}

void RunPending() {}

bool BrowserLoop() {
  return false;
}

}  // namespace platform::tasks
