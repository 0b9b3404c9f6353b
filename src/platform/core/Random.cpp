// The game's random generator and the draws made from its raw output.
#include "platform/core/Random.h"

#include <random>
#include <utility>

namespace platform {
namespace {

std::mt19937& Engine() {
  static std::mt19937 engine(5489u);
  return engine;
}

// A whole number in [0, span), span >= 1, from 32-bit draws. The draws below 2^32 mod span
// are thrown away, so that what is left is a whole number of rounds of `span` and x % span
// favours no value.
std::uint32_t Below(std::uint32_t span) {
  const std::uint32_t reject = (0u - span) % span;
  std::uint32_t x = Random::NextBits();
  while (x < reject)
    x = Random::NextBits();
  return x % span;
}

constexpr std::uint32_t kFloatSteps = 1u << 24;  // the grid of Range(float, float)

}  // namespace

void Random::InitState(std::uint32_t seed) {
  Engine().seed(seed);
}

std::uint32_t Random::NextBits() {
  return static_cast<std::uint32_t>(Engine()());
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(static_cast<std::int64_t>(min) + Below(span));
}

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  const std::uint32_t step = Below(kFloatSteps + 1);
  return min + (max - min) * (static_cast<float>(step) / static_cast<float>(kFloatSteps));
}

float Random::value() {
  return Range(0.0f, 1.0f);
}

}  // namespace platform
