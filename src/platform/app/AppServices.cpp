// The stand-in app-services check: one short-lived thread per check.
#include "platform/app/AppServices.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Tasks.h"

namespace platform {
namespace {

// One answering thread and whether it has finished (set as its last step). Without threads
// (the browser) the answer is a task on the main loop and `thread` is never started.
struct Check {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> finished;
};

struct Checks {
  std::mutex mutex;
  std::condition_variable wake;  // ends the delays early on Shutdown
  std::vector<Check> checks;
  AppServices::Settings settings;
  bool dropping = false;
  unsigned generation = 0;  // main-loop answers of an earlier generation were dropped

  void JoinAll(bool drop) {
    std::vector<Check> mine;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (drop) dropping = true;
      mine.swap(checks);
    }
    wake.notify_all();
    for (Check& c : mine)
      if (c.thread.joinable()) c.thread.join();
    // Answers still queued on the main loop see the new generation and stay unsaid.
    if (drop) ++generation;
    std::lock_guard<std::mutex> lock(mutex);
    dropping = false;
  }
  // Takes the threads that have answered out of the list (the caller holds `mutex`), so
  // that a long session, which starts a check at every visit of the menu, does not pile up
  // finished threads until the end.
  std::vector<Check> TakeFinished() {
    std::vector<Check> done, running;
    for (Check& c : checks)
      (c.finished->load() ? done : running).push_back(std::move(c));
    checks.swap(running);
    return done;
  }
  ~Checks() { JoinAll(true); }
};

Checks& State() {
  static Checks checks;
  return checks;
}

}  // namespace

const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

AppServicesApp* AppServicesApp::DefaultInstance() {
  static AppServicesApp app;
  return &app;
}

void AppServices::SetSettings(const Settings& settings) {
  Checks& c = State();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.settings = settings;
}

AppServices::Settings AppServices::settings() {
  Checks& c = State();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.settings;
}

void AppServices::CheckDependenciesAsync(std::function<void(DependencyStatus)> onDone) {
  Checks& c = State();
  std::vector<Check> finished;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    finished = c.TakeFinished();
    const Settings s = c.settings;
    auto flag = std::make_shared<std::atomic<bool>>(false);
    if (!tasks::Threaded()) {
      const unsigned generation = c.generation;
      tasks::RunAfter(s.answerDelaySeconds, [&c, s, flag, generation, done = std::move(onDone)] {
        if (c.generation == generation && done) done(s.answer);
        flag->store(true);
      });
      c.checks.push_back({std::thread(), flag});
      return;
    }
    std::thread t([&c, s, flag, done = std::move(onDone)] {
      bool dropped = false;
      {
        std::unique_lock<std::mutex> wait(c.mutex);
        const auto delay =
            std::chrono::duration<float>(s.answerDelaySeconds > 0 ? s.answerDelaySeconds : 0);
        c.wake.wait_for(wait, delay, [&c] { return c.dropping; });
        dropped = c.dropping;
      }
      if (!dropped && done) done(s.answer);
      flag->store(true);
    });
    c.checks.push_back({std::move(t), flag});
  }
  // Outside the lock: a finished thread has nothing left to do, the join is immediate.
  for (Check& old : finished)
    if (old.thread.joinable()) old.thread.join();
}

size_t AppServices::PendingThreads() {
  Checks& c = State();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.checks.size();
}

void AppServices::WaitForPendingChecks() {
  State().JoinAll(false);
}

void AppServices::Shutdown() {
  State().JoinAll(true);
}

}  // namespace platform
