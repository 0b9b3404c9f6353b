// The stand-in app-services check: one short-lived thread per check.
#include "platform/app/AppServices.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

struct Checks {
  std::mutex mutex;
  std::condition_variable wake;  // ends the delays early on Shutdown
  std::vector<std::thread> threads;
  AppServices::Settings settings;
  bool dropping = false;

  void JoinAll(bool drop) {
    std::vector<std::thread> mine;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (drop) dropping = true;
      mine.swap(threads);
    }
    wake.notify_all();
    for (std::thread& t : mine)
      t.join();
    std::lock_guard<std::mutex> lock(mutex);
    dropping = false;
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
  std::lock_guard<std::mutex> lock(c.mutex);
  const Settings s = c.settings;
  c.threads.emplace_back([&c, s, done = std::move(onDone)] {
    {
      std::unique_lock<std::mutex> wait(c.mutex);
      const auto delay =
          std::chrono::duration<float>(s.answerDelaySeconds > 0 ? s.answerDelaySeconds : 0);
      c.wake.wait_for(wait, delay, [&c] { return c.dropping; });
      if (c.dropping) return;
    }
    if (done) done(s.answer);
  });
}

void AppServices::WaitForPendingChecks() {
  State().JoinAll(false);
}

void AppServices::Shutdown() {
  State().JoinAll(true);
}

}  // namespace platform
