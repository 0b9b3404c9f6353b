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
  platform::World& world() override { return world_; }
  void Frame() override;
  bool Click(const std::string& path, std::string& why) override;
  bool Key(const std::string& name, bool down) override;
  bool TouchControl(const std::string& control, float x, float y, std::string& why) override;
  bool LabelText(const std::string& path, std::string& text) override;
  bool WasPlayed(const std::string& clip) override;
  bool Screenshot(const std::string& file, std::string& why) override;

 private:
  platform::World& world_;
  bool rendering_;
};

}  // namespace morvak
