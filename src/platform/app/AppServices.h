// The app-services client as the menu uses it: an asynchronous check that the services'
// dependencies are present, answered with a status, and the default application object
// kept once they are. This build has no such SDK; the stand-in answers like one: from a
// thread of its own after a short delay.
//
// THREADS: the callback runs on that other thread, never on the main loop. It must only
// store the status or the application handle (in an std::atomic or under a lock that the
// reader takes too) for the main loop to act on, or write to the debug log (which takes a
// lock of its own); it must not touch objects, components or the world, which belong to
// the main thread. It may run after the caller is gone: it should hold what it writes to
// (a shared record), not the caller.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace platform {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
const char* ToString(DependencyStatus status);

// The services' default application object: what the menu keeps in its `app` handle.
class AppServicesApp {
 public:
  static AppServicesApp* DefaultInstance();
  const std::string& name() const { return name_; }

 private:
  std::string name_ = "[DEFAULT]";
};

class AppServices {
 public:
  struct Settings {
    float answerDelaySeconds = 0.25f;  // real time before the answer
    DependencyStatus answer = DependencyStatus::Available;
  };
  static void SetSettings(const Settings& settings);
  static Settings settings();

  // Checks (and would fix) the dependencies; `onDone` gets the status on another thread.
  static void CheckDependenciesAsync(std::function<void(DependencyStatus)> onDone);
  // Blocks until every check started so far has answered (tests).
  static void WaitForPendingChecks();
  // Threads of checks not yet reaped: those still waiting to answer, and those that have
  // answered since the last check started (each new check reaps them).
  static size_t PendingThreads();
  // Drops the answers not yet given and waits for their threads. The application calls it
  // before it tears down the world; it also runs at process exit.
  static void Shutdown();
};

}  // namespace platform
