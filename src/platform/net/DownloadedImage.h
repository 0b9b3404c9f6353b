// The picture an image downloader put on an object: the downloaded file, its pixels and the
// fade-in. It stands where the UI image takes the picture (the UI's image reads `pixels`
// and multiplies its colour's alpha by `alpha`); until a download lands it holds nothing and
// the object keeps the picture its scene gave it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace platform {

class DownloadedImage : public Behaviour {
 public:
  std::string url;                    // where the current picture came from
  std::vector<unsigned char> file;    // the file as downloaded (PNG, JPEG ...)
  std::vector<unsigned char> pixels;  // RGBA, 8 bits a channel, top row first
  int width = 0;
  int height = 0;
  float alpha = 1;      // 0 to 1: how far the fade-in has come
  bool loaded = false;  // a picture has arrived
  int version = 0;      // raised on every new picture, so a reader can tell it changed
};

}  // namespace platform
