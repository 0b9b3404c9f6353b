// The downloaded-picture component: its registration and its leaving.
#include "platform/net/DownloadedImage.h"

#include "platform/reflect/Registry.h"
#include "platform/ui/Image.h"

namespace platform {

void DownloadedImage::OnDestroy() {
  if (!sprite) return;
  // With the whole object going the image goes too; this matters when only this component
  // is removed.
  if (Image* image = GetComponent<Image>(); image && image->sprite == sprite.get())
    image->sprite = nullptr;
}

namespace {
const bool kRegistered =
    RegisterClass<DownloadedImage>("DownloadedImage", [](ClassBuilder<DownloadedImage>& c) {
      c.Base<Behaviour>()
          .Field("url", &DownloadedImage::url)
          .Field("width", &DownloadedImage::width)
          .Field("height", &DownloadedImage::height)
          .Field("alpha", &DownloadedImage::alpha)
          .Field("loaded", &DownloadedImage::loaded)
          .Field("version", &DownloadedImage::version);
    });
}  // namespace

}  // namespace platform
