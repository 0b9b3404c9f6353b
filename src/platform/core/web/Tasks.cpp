// Browser tasks: queued and run on the main loop between frames, in the order they fell due.
#include <emscripten.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/Tasks.h"

namespace platform::tasks {
namespace {

// Work waits here until RunPending finds its due time reached; order grows with each queued task
// and settles ties.
struct Pending {
  double dueMs;  // emscripten_get_now() milliseconds
  unsigned long long order;
  std::function<void()> work;
};

// Built on first call, so even another file's static initialiser can queue work.
std::vector<Pending>& Queue() {
  static std::vector<Pending> queue;
  return queue;
}
unsigned long long g_order = 0;

}  // namespace

bool Threaded() {
  return false;
}
bool BrowserLoop() {
  return true;
}
int MaxWorkers() {
  return 1;
}

void Run(std::function<void()> work) {
  Queue().push_back({emscripten_get_now(), g_order++, std::move(work)});
}

void RunAfter(float seconds, std::function<void()> work) {
  // Zero, negative or NaN seconds give no delay; 0.25 gives 250 ms.
  const double delayMs = seconds > 0 ? static_cast<double>(seconds) * 1000.0 : 0.0;
  Queue().push_back({emscripten_get_now() + delayMs, g_order++, std::move(work)});
}

void RunPending() {
  const double now = emscripten_get_now();
  // Due tasks leave the queue before any runs, so work may queue more without upsetting this loop;
  // those wait for the next call.
  std::vector<Pending> due;
  std::vector<Pending>& queue = Queue();
  for (auto it = queue.begin(); it != queue.end();) {
    if (it->dueMs <= now) {
      due.push_back(std::move(*it));
      it = queue.erase(it);
    } else {
      ++it;
    }
  }
  // std::sort is not stable, so equal due times need order to keep queuing order.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.order < b.order;
  });
  for (Pending& p : due)
    p.work();
}

}  // namespace platform::tasks
