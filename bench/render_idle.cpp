// What a menu and a level left alone cost the machine: the game itself (the morvak program)
// runs each scene in a window on an X server without a screen (Xvfb, started here when there
// is no display), and after it has settled its CPU time over 5 s of wall time is read from
// /proc, thread by thread. Mesa's software driver draws on threads of its own (llvmpipe-N,
// and its queues named "morvak:...") that on a phone would be the GPU's work, so the figures
// keep the game's main thread (our code, and the driver's vertex work) apart from them. A
// second run of each scene with the driver's drawing off (GALLIUM_NOOP=1) shows what the
// whole process costs without it. Frames are paced at 60 a second.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BenchUtil.h"
#include "Process.h"

namespace {

struct Idle {
  double process = -1;  // cores, every thread
  double main = 0;      // the main thread
  double driver = 0;    // the software driver's threads
  double other = 0;     // the game's other threads (sound mixing, workers)
};

bool DriverThread(const std::string& name) {
  return name.rfind("llvmpipe", 0) == 0 || name.find(':') != std::string::npos;
}

Idle IdleCpu(const std::string& display, const std::string& scene, bool noop) {
  char dataDir[] = "/tmp/morvak-idle-XXXXXX";
  Idle idle;
  if (!mkdtemp(dataDir)) return idle;
  std::vector<std::string> env = {std::string("XDG_CACHE_HOME=") + dataDir + "/cache"};
  if (noop) env.push_back("GALLIUM_NOOP=1");
  const pid_t game = bench::Spawn(
      {MORVAK_EXE, "--seed", "1", "--data-dir", dataDir, "--scene", scene}, display, env);
  // Let it load and settle, then measure.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  auto sample = [&] {
    std::map<int, bench::ThreadCpu> byTid;
    for (bench::ThreadCpu& t : bench::ThreadsOf(game))
      byTid[t.tid] = t;
    return byTid;
  };
  const auto t0 = std::chrono::steady_clock::now();
  const double cpu0 = bench::CpuSeconds(game);
  const auto before = sample();
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const double cpu1 = bench::CpuSeconds(game);
  const auto after = sample();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  int status = 0;
  const bool alive = waitpid(game, &status, WNOHANG) == 0;
  bench::Stop(game);
  std::filesystem::remove_all(dataDir);
  if (!alive || cpu0 < 0 || cpu1 < 0) return idle;
  idle.process = (cpu1 - cpu0) / wall;
  for (const auto& [tid, t] : after) {
    const auto was = before.find(tid);
    const double used = (t.seconds - (was == before.end() ? 0 : was->second.seconds)) / wall;
    if (tid == game)
      idle.main += used;
    else if (DriverThread(t.name))
      idle.driver += used;
    else
      idle.other += used;
  }
  return idle;
}

}  // namespace

int main() {
#ifndef MORVAK_EXE
  std::printf("render_idle: built without the morvak program\n");
  return 1;
#else
  bench::VirtualDisplay x;
  if (x.display.empty()) {
    std::printf("render_idle: no display and Xvfb did not start (is it installed?)\n");
    return 1;
  }
  struct Scene {
    const char* scene;
    const char* name;
  };
  int status = 0;
  for (const Scene& s : {Scene{"Menu", "menu"}, Scene{"MorvakGame", "level"}}) {
    const Idle drawn = IdleCpu(x.display, s.scene, false);
    const Idle noop = IdleCpu(x.display, s.scene, true);
    if (drawn.process < 0 || noop.process < 0) {
      std::printf("render_idle: the game did not keep running its %s under %s\n", s.name,
                  x.display.c_str());
      status = 1;
      continue;
    }
    const std::string n = std::string("render_idle_") + s.name;
    std::printf(
        "  %s: main thread %.3f, the driver's threads %.3f, other threads %.3f cores; with "
        "GALLIUM_NOOP=1 main thread %.3f, whole process %.3f cores\n",
        s.name, drawn.main, drawn.driver, drawn.other, noop.main, noop.process);
    std::printf("%s_cpu: %.4g cores (the whole process, the software driver's drawing too)\n",
                n.c_str(), drawn.process);
    bench::Print((n + "_main_thread_cpu").c_str(), drawn.main, "cores", 0.2);
    bench::Print((n + "_noop_process_cpu").c_str(), noop.process, "cores", 0.3);
  }
  return status;
#endif
}
