// The scenario runner's view of the running game: frames, clicks, keys, touch controls,
// labels, played clips and screenshots, over the engine's services.
#pragma once

#include "platform/runner/ScenarioRunner.h"

namespace platform {
class World;
}

namespace morvak {

class AppHost : public platform::ScenarioHost {
 public:
  // `rendering`: a window is open and frames are drawn (screenshots work).
  AppHost(platform::World& world, bool rendering) : world_(world), rendering_(rendering) {}
  // Touch mode: clicks, the joystick and the touch pad become fingers on the screen at the
  // controls' places (taps and drags through the same hit tests a player's fingers meet).
  void SetTouch(bool on) { touch_ = on; }
  platform::World& world() override { return world_; }
  void Frame() override;
  bool Click(const std::string& path, std::string& why) override;
  bool Key(const std::string& name, bool down) override;
  bool TouchControl(const std::string& control, float x, float y, std::string& why) override;
  bool LabelText(const std::string& path, std::string& text) override;
  bool WasPlayed(const std::string& clip) override;
  bool Screenshot(const std::string& file, std::string& why) override;

 private:
  // The click of a pointer, as the UI takes it.
  bool PointerClick(const std::string& path, std::string& why);
  bool TouchClick(const std::string& path, std::string& why);
  bool TouchHold(const std::string& control, float x, float y, std::string& why);

  platform::World& world_;
  bool rendering_;
  bool touch_ = false;
  // A finger on a touch control: where it is, and (the touch pad) how far it moves a frame.
  struct HeldFinger {
    bool down = false;
    float x = 0, y = 0;
    float dx = 0, dy = 0;
  };
  HeldFinger joystick_, touchpad_;
};

}  // namespace morvak
