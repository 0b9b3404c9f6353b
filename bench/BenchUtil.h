// Timing helpers shared by the benchmark programs.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

// Median of `runs` timings of `fn`, in milliseconds.
template <class F>
double MedianMs(int runs, F&& fn) {
  std::vector<double> ms;
  ms.reserve(runs);
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    auto t1 = std::chrono::steady_clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
  return ms[ms.size() / 2];
}

inline void Print(const char* name, double value, const char* unit, double target) {
  std::printf("%s: %.4g %s (target <= %.4g %s)\n", name, value, unit, target, unit);
}

}  // namespace bench
