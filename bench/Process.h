// Running the game itself from a benchmark, as a player would start it: a virtual display
// when there is none, the game as a child process, and what /proc says of its CPU time.
#pragma once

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
#include <utility>
#include <vector>

namespace bench {

// Starts `args` with DISPLAY set to `display` (when not empty) and every other variable of
// `env` ("NAME=value") set too. Its stdout goes to `stdoutFd` when that is given (>= 0),
// else to /dev/null; stderr always to /dev/null.
inline pid_t Spawn(const std::vector<std::string>& args, const std::string& display,
                   const std::vector<std::string>& env = {}, int stdoutFd = -1) {
  std::fflush(nullptr);  // or the child would write out what this process had buffered
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  for (const std::string& e : env)
    if (size_t eq = e.find('='); eq != std::string::npos)
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
  if (stdoutFd >= 0)
    dup2(stdoutFd, STDOUT_FILENO);
  else
    std::freopen("/dev/null", "w", stdout);
  std::freopen("/dev/null", "w", stderr);
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Asks the process to end, and kills it when it has not within 5 s.
inline void Stop(pid_t pid) {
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

// The X display to draw on: $DISPLAY, else an Xvfb of 1280 x 720 started here (stopped by
// the destructor). `display` is empty when none could be had.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
      display = d;
      return;
    }
    auto socketOf = [](int n) {
      std::string path = "/tmp/.X11-unix/X";
      path.append(std::to_string(n));
      return path;
    };
    int n = 90;  // a display number nobody uses
    struct stat st {};
    while (n < 200 && stat(socketOf(n).c_str(), &st) == 0)
      ++n;
    std::string name = ":";
    name.append(std::to_string(n));
    xvfb_ = Spawn({"Xvfb", name, "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, "");
    const std::string socket = socketOf(n);
    for (int i = 0; i < 100 && stat(socket.c_str(), &st) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (stat(socket.c_str(), &st) == 0) display = name;
  }
  ~VirtualDisplay() { Stop(xvfb_); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  std::string display;

 private:
  pid_t xvfb_ = 0;
};

// CPU seconds (user and system) from a /proc stat file, or -1.
inline double CpuSecondsOf(const std::string& statFile) {
  std::ifstream in(statFile);
  std::string line;
  if (!std::getline(in, line)) return -1;
  // Fields after the command name (which is in parentheses and may hold spaces).
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The CPU seconds a whole process has used so far (every thread), or -1.
inline double CpuSeconds(pid_t pid) {
  return CpuSecondsOf("/proc/" + std::to_string(pid) + "/stat");
}

// Each thread of a process: its name (as the kernel keeps it) and CPU seconds so far.
struct ThreadCpu {
  int tid = 0;
  std::string name;
  double seconds = 0;
};
inline std::vector<ThreadCpu> ThreadsOf(pid_t pid) {
  std::vector<ThreadCpu> out;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(tasks, ec)) {
    ThreadCpu t;
    t.tid = std::atoi(e.path().filename().c_str());
    std::ifstream comm(e.path() / "comm");
    std::getline(comm, t.name);
    t.seconds = CpuSecondsOf((e.path() / "stat").string());
    if (t.seconds >= 0) out.push_back(std::move(t));
  }
  return out;
}

}  // namespace bench
