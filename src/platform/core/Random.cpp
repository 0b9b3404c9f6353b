// The game's random generator.
#include "platform/core/Random.h"

#include <random>

namespace platform {
namespace {
std::mt19937& Engine() {
  static std::mt19937 engine(5489u);
  return engine;
}
}  // namespace

void Random::InitState(std::uint32_t seed) {
  Engine().seed(seed);
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(Engine());
}

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  // uniform_real_distribution excludes the maximum; draw on a closed grid of 2^24 steps.
  std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
  return min + (max - min) * (static_cast<float>(d(Engine())) / static_cast<float>(1u << 24));
}

float Random::value() {
  return Range(0.0f, 1.0f);
}

}  // namespace platform
