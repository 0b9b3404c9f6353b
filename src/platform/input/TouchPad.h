// The on-screen touch pad (the HUD object "Touchpad") that the free-look camera reads: its
// value is how far the finger moved since the previous frame, in pixels times `scale`, and
// zero while the finger rests. It is being moved while a finger is on it. A held value (the
// scenario runner's `touchpad X Y`) reads as that movement every frame until released.
#pragma once

#include "platform/input/TouchControl.h"

namespace platform {

class TouchPad : public TouchControl {
 public:
  float scale = 0.1f;  // look units per pixel dragged

 protected:
  void Latch() override;
};

}  // namespace platform
