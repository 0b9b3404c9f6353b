// Opening the window on an X display where no session bus is configured starts no
// `dbus-launch --autolaunch` (a child process the start would wait for), and leaves the
// environment as it was; where a bus is configured, its address is left alone. On a virtual
// X server of the test's own (Xvfb); skipped where there is none.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/gl/RenderService.h"
#include "support/TestWorld.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// An X server on a free display number for the test's life.
class VirtualX {
 public:
  VirtualX() {
    int n = 140 + static_cast<int>(getpid() % 50);
    struct stat st {};
    while (n < 400 && stat(Socket(n).c_str(), &st) == 0)
      ++n;
    const std::string name = ":" + std::to_string(n);
    pid_ = fork();
    if (pid_ == 0) {
      std::freopen("/dev/null", "w", stderr);
      execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 100 && pid_ > 0; ++i) {
      if (stat(Socket(n).c_str(), &st) == 0) {
        display = name;
        return;
      }
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {  // no Xvfb
        pid_ = 0;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~VirtualX() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  std::string display;

 private:
  static std::string Socket(int n) { return "/tmp/.X11-unix/X" + std::to_string(n); }
  pid_t pid_ = 0;
};

// Sets a variable (or unsets it, given nothing) and puts the old value back at the end.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

}  // namespace

TEST(SessionBusTest, NoBusConfiguredStartsNoAutolaunchAndLeavesTheEnvironment) {
  VirtualX x;
  if (x.display.empty()) GTEST_SKIP() << "no Xvfb";
  // A dbus-launch of the test's own first on the path: it leaves a mark when it is run.
  const fs::path dir = fs::temp_directory_path() / ("morvak-bus-" + std::to_string(getpid()));
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "runtime");
  const fs::path mark = dir / "autolaunched";
  {
    std::ofstream script(dir / "bin" / "dbus-launch");
    script << "#!/bin/sh\ntouch '" << mark.string() << "'\nexit 1\n";
  }
  fs::permissions(dir / "bin" / "dbus-launch", fs::perms::owner_all);
  const std::string path = (dir / "bin").string() + ":" + Env("PATH").value_or("/usr/bin:/bin");

  struct Case {
    const char* what;
    std::optional<std::string> address;  // DBUS_SESSION_BUS_ADDRESS before
  };
  const Case cases[] = {
      {"no bus", std::nullopt},
      {"a bus configured (not there)", "unix:path=" + (dir / "runtime" / "nobus").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(mark);
    ScopedEnv display("DISPLAY", x.display), driver("SDL_VIDEODRIVER", std::nullopt),
        wayland("WAYLAND_DISPLAY", std::nullopt),
        runtime("XDG_RUNTIME_DIR", (dir / "runtime").string()),
        bus("DBUS_SESSION_BUS_ADDRESS", c.address), search("PATH", path);
    {
      testing_support::TestWorld w;
      RenderService& render = w->GetService<RenderService>();
      WindowOptions opt;
      opt.width = 64;
      opt.height = 48;
      opt.hidden = true;
      opt.vsync = false;
      if (!render.Open(opt)) GTEST_SKIP() << "no GL context: " << render.openError();
      EXPECT_FALSE(fs::exists(mark)) << "dbus-launch was run";
      EXPECT_EQ(Env("DBUS_SESSION_BUS_ADDRESS"), c.address);
    }
    EXPECT_EQ(Env("DBUS_SESSION_BUS_ADDRESS"), c.address);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}
