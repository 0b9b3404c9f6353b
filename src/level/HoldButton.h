// A HUD button that acts while it is held: `onDown` calls run when the first pointer (or
// key, see ButtonKey) presses it, `onUp` calls when the last one lets go. The sprint button
// is one: sprint on while held. A button hidden or disabled while held lets go.
#pragma once

#include <vector>

#include "platform/reflect/CallBinding.h"
#include "platform/ui/Selectable.h"

namespace morvak {

class HoldButton : public platform::Selectable {
 public:
  std::vector<platform::CallBinding> onDown;
  std::vector<platform::CallBinding> onUp;

  // One more holder, one fewer.
  void Down();
  void Up();
  bool held() const { return holders_ > 0; }

  bool HasClickAction() const override { return true; }  // a click is a press and a release
  void OnPointerDown(platform::Vector2 position, platform::Vector2 screen) override;
  void OnPointerUp(platform::Vector2 position, platform::Vector2 screen) override;
  void OnDisable() override;

 private:
  int holders_ = 0;
};

}  // namespace morvak
