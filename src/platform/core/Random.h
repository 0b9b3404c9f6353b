// Seedable random numbers for the game (one generator for the run, seeded by --seed).
#pragma once

#include <cstdint>

namespace platform {

class Random {
 public:
  static void InitState(std::uint32_t seed);
  // An integer in [min, max): the maximum is excluded; min when max <= min.
  static int Range(int min, int max);
  // A float in [min, max], both included.
  static float Range(float min, float max);
  // A float in [0, 1].
  static float value();
};

}  // namespace platform
