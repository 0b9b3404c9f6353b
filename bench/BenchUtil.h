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

// A deterministic spread of numbers in [0, 1): the same for the same `i` and `salt` in every
// run, so benchmarks place their objects alike each time.
inline float Hash(int i, int salt) {
  unsigned h = static_cast<unsigned>(i) * 2654435761u + static_cast<unsigned>(salt) * 40503u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h % 10000u) / 10000.0f;
}

}  // namespace bench
