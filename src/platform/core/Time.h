// Game time of the current world. Scaled values follow the time scale (the pause sets 0.001);
// unscaled ones follow the wall clock (fixed at 1/60 s a frame in the scenario runner).
#pragma once

namespace platform {

struct TimeState {
  double time = 0;          // seconds of scaled time since the world started
  double unscaledTime = 0;  // seconds of real time since the world started
  double fixedTime = 0;     // scaled time of the last physics step
  float deltaTime = 0;      // seconds of scaled time in this frame
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;  // seconds per physics step
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame counts as this long
  int maxFixedStepsPerFrame = 8;
  int frameCount = 0;
  bool inFixedStep = false;
  double fixedAccumulator = 0;
};

class Time {
 public:
  // Inside FixedUpdate and the physics step deltaTime is the fixed step.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float time();
  static float unscaledTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int frameCount();
};

}  // namespace platform
