// Start-up as the player waits for it: the game itself (the morvak program) is started as a
// process, with its sound, its scene files and everything else, and timed from just before
// it is started to its report that the first frame is on the screen (--report-first-frame),
// in a 1280 x 720 window on an X server (Xvfb, started here when there is no display). Once
// to the splash scene (a plain start) and once straight into the level (--scene MorvakGame),
// each the median of five starts after one start that is not counted (it fills the disk
// cache, the game's navigation mesh cache and the GL driver's shader cache, as a player's
// earlier runs would have; its time is printed too). Beside them, the same for a bare SDL
// window with a GL context that clears and presents one frame: the floor that the window
// system and the GL driver set on this machine, which no change to the game goes below.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "Process.h"

namespace {

constexpr int kStarts = 5;
constexpr int kTimeoutMs = 20000;

// Milliseconds from the start to the first frame, or -1 when the line never came; `cpuMs`
// is the CPU time the process (all its threads) had used by then.
double TimeToFirstFrame(const std::string& display, const std::vector<std::string>& args,
                        const std::string& cacheDir, double& cpuMs) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t game = bench::Spawn(args, display, {"XDG_CACHE_HOME=" + cacheDir}, fds[1]);
  close(fds[1]);
  std::string seen;
  double ms = -1;
  for (;;) {
    const double waited =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (waited > kTimeoutMs) break;
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(kTimeoutMs - waited)) <= 0) break;
    char buffer[256];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;  // the game ended without a frame
    seen.append(buffer, static_cast<size_t>(n));
    if (seen.find("first frame presented\n") != std::string::npos) {
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      cpuMs = bench::CpuSeconds(game) * 1000;
      break;
    }
  }
  close(fds[0]);
  bench::Stop(game);
  return ms;
}

}  // namespace

int main() {
#ifndef MORVAK_EXE
  std::printf("render_startup: built without the morvak program\n");
  return 1;
#else
  bench::VirtualDisplay x;
  if (x.display.empty()) {
    std::printf("render_startup: no display and Xvfb did not start (is it installed?)\n");
    return 1;
  }
  namespace fs = std::filesystem;
  char pattern[] = "/tmp/morvak-startup-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path root = pattern;
  struct Target {
    const char* name;
    std::vector<std::string> args;
    double limitMs;  // 0: printed without a target
    bool game;       // the game, with a data folder of its own each start
  };
  const Target targets[] = {
#ifdef MORVAK_FLOOR_EXE
      {"render_startup_floor_bare_window", {MORVAK_FLOOR_EXE}, 0, false},
#endif
      {"render_startup_splash_first_frame", {MORVAK_EXE}, 200, true},
      {"render_startup_level_first_frame", {MORVAK_EXE, "--scene", "MorvakGame"}, 300, true},
  };
  int status = 0;
  for (const Target& t : targets) {
    const std::string cache = (root / (std::string(t.name) + "-cache")).string();
    int run = 0;
    std::vector<double> cpus;  // of the counted starts
    auto start = [&] {
      std::vector<std::string> args = t.args;
      if (t.game) {
        const std::string data = (root / (std::string(t.name) + std::to_string(run))).string();
        args.insert(args.begin() + 1, {"--seed", "1", "--data-dir", data, "--report-first-frame"});
      }
      double cpu = 0;
      const double m = TimeToFirstFrame(x.display, args, cache, cpu);
      if (m > 0 && run > 0) cpus.push_back(cpu);
      ++run;
      return m;
    };
    const double first = start();
    std::vector<double> ms;
    for (int i = 0; i < kStarts && first > 0; ++i)
      if (const double m = start(); m > 0) ms.push_back(m);
    if (first <= 0 || ms.size() != kStarts) {
      std::printf("%s: the game did not report its first frame\n", t.name);
      status = 1;
      continue;
    }
    std::sort(ms.begin(), ms.end());
    std::sort(cpus.begin(), cpus.end());
    // The CPU a start used (every thread: the game's, SDL's, the driver's), which a busy
    // machine stretches less than the time.
    std::printf("  %s: first start %.1f ms; starts %.1f to %.1f ms, median CPU %.1f ms\n", t.name,
                first, ms.front(), ms.back(), cpus.empty() ? -1.0 : cpus[cpus.size() / 2]);
    if (t.limitMs > 0)
      bench::Print(t.name, ms[ms.size() / 2], "ms", t.limitMs);
    else
      std::printf("%s: %.4g ms (the floor: no target)\n", t.name, ms[ms.size() / 2]);
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  return status;
#endif
}
