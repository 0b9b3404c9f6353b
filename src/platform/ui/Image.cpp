// Images.
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/reflect/Registry.h"

namespace platform {

void Image::SetFillAmount(float amount) {
  fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
}

namespace {
const bool kRegistered = RegisterClass<Image>("Image", [](ClassBuilder<Image>& c) {
  c.Base<Graphic>();
  c.Field("sprite", &Image::sprite);
  // "imageType": a scene file's component already uses "type" for its class name.
  c.Field("imageType", &Image::type).Names({"Simple", "Filled"});
  c.Field("fillMethod", &Image::fillMethod).Names({"Horizontal", "Vertical", "Radial360"});
  c.Field("fillOrigin", &Image::fillOrigin);
  c.Field("fillClockwise", &Image::fillClockwise);
  c.Field("preserveAspect", &Image::preserveAspect);
  c.Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount);  // 0 .. 1
});
}  // namespace

}  // namespace platform
