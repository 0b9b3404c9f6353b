// The on-screen touch pad (the HUD object "Touchpad") that the free-look camera reads. Its
// value is a look speed: the finger's travel since the previous frame, in pixels times
// `scale`, over the frame's length in 1/60 s frames. The camera turns by value × frame time,
// so a drag of N pixels turns the view by the same angle at any frame rate (at 60 frames a
// second the value is the pixels of the frame times `scale`). It reads zero while the finger
// rests, and it is being moved while a finger is on it. A held value (a game controller's
// stick) is a speed as it stands and reads the same every frame until released.
#pragma once

#include "platform/input/TouchControl.h"

namespace platform {

class TouchPad : public TouchControl {
 public:
  // Seconds of the frame that a drag's value is measured against: 1/60 s, so that at 60
  // frames a second the value is the pixels moved in the frame times `scale`.
  static constexpr float kReferenceFrame = 1.0f / 60.0f;

  float scale = 0.1f;  // look units per pixel dragged in a frame of kReferenceFrame

 protected:
  void Latch() override;
};

}  // namespace platform
