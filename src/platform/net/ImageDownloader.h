// Loads a picture from a web address into an image, fading it in:
//
//   ImageDownloader::Load(imageLink).Into(cpIcon).WithFadeTime(0).Start();
//
// The target is a UI Image (the picture becomes its sprite and the fade drives its colour's
// alpha; a DownloadedImage component is added to its object to hold the picture) or a
// DownloadedImage (on an object with a UI Image the same happens to that image; see
// DownloadedImage.h).
//
// The download and the fade run in a routine of the downloader's own persistent object, so
// hiding or destroying the target while it loads does no harm: a target that is gone when
// the picture arrives is skipped. A failed download or a file that is not a picture leaves
// the target as it was and logs a warning naming the address and the reason (a picture too
// large is named as such, from the size in its header).
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/Object.h"
#include "platform/net/DownloadedImage.h"
#include "platform/ui/Image.h"

namespace platform {

class ImageDownloader {
 public:
  // Pictures wider or taller than this, or of more pixels than kMaxPixels, are refused before
  // they are decoded (only the file's header is read), so that a small file cannot make the
  // game allocate gigabytes of pixels. A picture is decoded on a thread of its own, never in
  // a frame.
  static constexpr int kMaxSide = 4096;
  static constexpr long long kMaxPixels = 4096LL * 4096;
  // A picture shown in a UI image is scaled down, on its decoding thread, to the pixels the
  // image takes on the screen when the picture arrives, and never kept larger than this a
  // side: what the frame then uploads is small (a 112-pixel icon from a 4096 x 4096 file is
  // 112 x 112), never tens of megabytes in one frame.
  static constexpr int kMaxUploadSide = 1024;

  static ImageDownloader Load(const std::string& url);
  // One target: a later Into replaces an earlier one.
  ImageDownloader& Into(DownloadedImage* target);
  ImageDownloader& Into(Image* target);
  // Seconds of real time over which the picture fades in; 0 shows it at once.
  ImageDownloader& WithFadeTime(float seconds);
  ImageDownloader& WithTimeout(float seconds);
  ImageDownloader& WithMaxBytes(std::size_t bytes);
  // Starts the download in the current world. Without a target it does nothing.
  void Start();

  // Decodes `bytes` into `target` at once, on the calling thread (tests). False with `error`
  // when they are not a picture of an accepted size; the error names the reason.
  static bool Decode(const std::string& bytes, DownloadedImage& target, std::string& error);

 private:
  std::string url_;
  Ref<DownloadedImage> target_;
  Ref<Image> image_;
  float fadeSeconds_ = 0;
  float timeoutSeconds_ = -1;  // below 0: the request's default
  std::size_t maxBytes_ = 0;   // 0: the request's default
};

}  // namespace platform
