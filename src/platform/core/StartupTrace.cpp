#include "platform/core/StartupTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#if defined(__linux__)
#include <time.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from the process's start to now, by the kernel's own record of when the
// process began (in clock ticks since boot) against the boot-time clock; -1 where that is
// not to be had.
double SinceProcessStartMs() {
#if defined(__linux__)
  std::ifstream in("/proc/self/stat");
  std::string line;
  if (!std::getline(in, line)) return -1;
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  unsigned long long startTicks = 0;
  for (int i = 3; i <= 22 && rest >> field; ++i)
    if (i == 22) startTicks = std::stoull(field);
  timespec now{};
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  const double nowMs =
      static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
  return nowMs - static_cast<double>(startTicks) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
#else
  return -1;
#endif
}

struct State {
  bool enabled = false;
  Clock::time_point zero;  // the process's start, as near as it is known
  Clock::time_point last;
};

State& TheState() {
  static State s = [] {
    State st;
    const char* v = std::getenv("MORVAK_TRACE_STARTUP");
    st.enabled = v && *v && std::strcmp(v, "0") != 0;
    const Clock::time_point now = Clock::now();
    const double since = st.enabled ? SinceProcessStartMs() : -1;
    st.zero = now - std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double, std::milli>(since > 0 ? since : 0));
    st.last = st.zero;
    return st;
  }();
  return s;
}

}  // namespace

bool StartupTrace::enabled() {
  return TheState().enabled;
}

void StartupTrace::Mark(const char* step) {
  State& s = TheState();
  if (!s.enabled) return;
  const Clock::time_point now = Clock::now();
  const auto ms = [](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  std::fprintf(stderr, "startup: %.1f ms (+%.1f): %s\n", ms(now - s.zero), ms(now - s.last), step);
  s.last = now;
}

}  // namespace platform
