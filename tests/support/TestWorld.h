// A small world for tests: stepped at a fixed 1/60 s a frame, with the log captured.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace testing_support {

class TestWorld {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;  // seconds of real time per frame

  TestWorld() {
    platform::Debug::SetEcho(false);
    platform::Debug::ClearLines();
  }
  platform::World& world() { return world_; }
  platform::World* operator->() { return &world_; }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i)
      world_.Step(kFrame);
  }
  // Runs frames until `seconds` of real time have passed.
  void advance(float seconds) {
    int frames = static_cast<int>(seconds / kFrame + 0.5f);
    step(frames < 1 ? 1 : frames);
  }
  bool logged(std::string_view text) const { return platform::Debug::Contains(text); }
  std::string log() const {
    std::string out;
    for (const auto& l : platform::Debug::Lines())
      out += l.text + "\n";
    return out;
  }

 private:
  platform::World world_;
};

}  // namespace testing_support
