// The picture an image downloader put on an object: the downloaded file, its pixels and the
// fade-in. Until a download lands it holds nothing and the object keeps the picture its scene
// gave it.
//
// On an object that carries a UI Image the picture goes to that image: `sprite` holds it (the
// image's own `sprite` is a plain pointer to it, so this component is what keeps it alive),
// the pixels live in the sprite only (`pixels` stays empty, to hold a large picture once),
// and the fade drives the image colour's alpha, from 0 to the alpha the image had when the
// fade began. On any other object `pixels` holds the picture and `alpha` the fade for
// whatever draws it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Sprite.h"

namespace platform {

class DownloadedImage : public Behaviour {
 public:
  std::string url;                    // where the current picture came from
  std::vector<unsigned char> file;    // the file as downloaded (PNG, JPEG ...)
  std::vector<unsigned char> pixels;  // RGBA, 8 bits a channel, top row first (no UI Image)
  int width = 0;
  int height = 0;
  float alpha = 1;      // 0 to 1: how far the fade-in has come
  bool loaded = false;  // a picture has arrived
  int version = 0;      // raised on every new picture, so a reader can tell it changed
  // The UI image's picture; the next download into this object replaces its pixels (the
  // sprite's own version goes up). Copy the pointer to keep the picture beyond this component.
  std::shared_ptr<Sprite> sprite;

  // Going away on its own (the object stays): an image still showing `sprite` is left
  // without a sprite rather than pointing at a freed one.
  void OnDestroy() override;

 private:
  friend class ImageDownloadRunner;
  // The image alpha a running fade ends at; below 0 when no fade is running, so that a
  // picture landing in mid-fade fades to the image's own alpha, not to the faded one.
  float fadeTo_ = -1;
};

}  // namespace platform
