// What a level left alone costs the machine: the game itself (the morvak program) runs its
// level scene in a window on an X server without a screen (Xvfb, started here when there is
// no display), and after it has settled its CPU time over 5 s of wall time is read from
// /proc. Frames are paced (vsync, else 60 a second), so an idle level should use at most one
// core on average, whatever the machine's core count.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchUtil.h"

namespace {

// The CPU seconds a process has used so far (user and system, every thread), or -1.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  // Fields after the command name (which is in parentheses and may hold spaces).
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& display) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  std::freopen("/dev/null", "w", stdout);
  std::freopen("/dev/null", "w", stderr);
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 50 && waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
}

}  // namespace

int main() {
#ifndef MORVAK_EXE
  std::printf("render_idle: built without the morvak program\n");
  return 1;
#else
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  pid_t xvfb = 0;
  if (display.empty()) {
    // A display number nobody uses.
    int n = 90;
    struct stat st {};
    while (n < 200 && stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &st) == 0)
      ++n;
    display = ":" + std::to_string(n);
    xvfb = Spawn({"Xvfb", display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, "");
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    for (int i = 0; i < 100 && stat(socket.c_str(), &st) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (stat(socket.c_str(), &st) != 0) {
      std::printf("render_idle: Xvfb did not start (is it installed?)\n");
      Stop(xvfb);
      return 1;
    }
  }
  char dataDir[] = "/tmp/morvak-idle-XXXXXX";
  if (!mkdtemp(dataDir)) return 1;
  const pid_t game =
      Spawn({MORVAK_EXE, "--seed", "1", "--data-dir", dataDir, "--scene", "MorvakGame"}, display);
  // Let it load and settle, then measure.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const auto t0 = std::chrono::steady_clock::now();
  const double cpu0 = CpuSeconds(game);
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const double cpu1 = CpuSeconds(game);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  int status = 0;
  const bool alive = waitpid(game, &status, WNOHANG) == 0;
  Stop(game);
  Stop(xvfb);
  std::filesystem::remove_all(dataDir);
  if (!alive || cpu0 < 0 || cpu1 < 0) {
    std::printf("render_idle: the game did not keep running under %s\n", display.c_str());
    return 1;
  }
  std::printf("  %.2f s of CPU in %.2f s of wall time on display %s\n", cpu1 - cpu0, wall,
              display.c_str());
  bench::Print("render_idle_level_cpu", (cpu1 - cpu0) / wall, "cores", 1);
  return 0;
#endif
}
