// Static access to the current world's clock.
#include "platform/core/Time.h"

#include "platform/core/World.h"

namespace platform {
namespace {
// Reads the current world's clock afresh on each access; with no world the getters report
// TimeState's initial values, such as a time scale of 1.
const TimeState& T() {
  static const TimeState none;
  World* w = World::Current();
  return w ? w->time() : none;
}
}  // namespace

float Time::deltaTime() {
  return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime;
}
float Time::unscaledDeltaTime() {
  return T().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
  return T().fixedDeltaTime;
}
float Time::time() {
  return static_cast<float>(T().inFixedStep ? T().fixedTime : T().time);
}
float Time::unscaledTime() {
  return static_cast<float>(T().unscaledTime);
}
float Time::timeScale() {
  return T().timeScale;
}
int Time::frameCount() {
  return T().frameCount;
}
void Time::SetTimeScale(float scale) {
  // A negative scale is stored as 0, which stops scaled time instead of reversing it.
  if (World* w = World::Current()) w->time().timeScale = scale < 0 ? 0 : scale;
}

}  // namespace platform
