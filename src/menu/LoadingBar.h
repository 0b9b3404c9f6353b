// The bar of a loading scene: its image fills from empty to full over `seconds` of game time
// from the scene's start, the same wait as the loader's, so that the player sees the load
// coming. An optional label shows the fill in percent.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

namespace morvak {

class LoadingBar : public platform::Behaviour {
 public:
  float seconds = 3;                      // game time from empty to full
  platform::Ref<platform::Image> fill;    // a filled image
  platform::Ref<platform::Text> percent;  // optional: "0%" .. "100%"

  void Start() override;
  void Update() override;
  // 0 .. 1.
  float progress() const { return progress_; }

 private:
  void Show();
  float elapsed_ = 0;
  float progress_ = 0;
};

}  // namespace morvak
