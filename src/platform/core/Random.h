// Seedable random numbers for the game (one generator for the run, seeded by --seed).
//
// The draws are computed here from the generator's raw output (MT19937, whose sequence the
// C++ standard fixes), never by the standard library's distributions, whose algorithms differ
// from one library to another: one seed gives the same game with every standard library.
#pragma once

#include <cstdint>

namespace platform {

class Random {
 public:
  static void InitState(std::uint32_t seed);
  // An integer in [min, max): the maximum is excluded; min when max <= min. Each value is
  // equally likely: a 32-bit draw that would favour the low values is drawn again.
  static int Range(int min, int max);
  // A float in [min, max], both included: one of 2^24 + 1 evenly spaced values.
  static float Range(float min, float max);
  // A float in [0, 1].
  static float value();
  // The generator's next raw 32-bit output.
  static std::uint32_t NextBits();
};

}  // namespace platform
