// The game's scene change: the scene fader in black at speed 2, as every button and level end
// that leaves a scene uses it (the splash's demo fade has its own colour and speed).
#pragma once

namespace morvak {

// The fader's speed multiplier of every such change.
inline constexpr float kFadeSpeed = 2;

// Fades to the scene named `scene` in black at kFadeSpeed.
void FadeTo(const char* scene);

}  // namespace morvak
