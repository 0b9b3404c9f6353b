// A picture for images, loaded by resource path: "UI/Bar" is assets/resources/UI/Bar.png,
// or, for a plain colour, assets/resources/UI/Bar.colour, a text file holding "#RRGGBB" or
// "#RRGGBBAA" and optionally a width and a height in pixels ("#5A8987 4 4"; 1 x 1 when left
// out). The sprite knows its file and pixel size; the renderer loads the pixels.
//
// A sprite can also hold its pixels in memory (a picture downloaded at run time): made with
// FromPixels, it has no file, and `version` goes up whenever SetPixels replaces the picture,
// so that a renderer knows to upload it again. Such a sprite is not in the resource cache:
// FromPixels hands it to the caller as a shared pointer, and whoever holds that pointer
// keeps it alive (an image's `sprite` is a plain pointer and owns nothing; the image
// downloader's DownloadedImage component holds the sprite it gives its object's image).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Resource.h"

namespace platform {

class Sprite : public Resource {
 public:
  std::string file;                 // the PNG file for the renderer; empty for a plain colour
  int width = 0;                    // pixels
  int height = 0;                   // pixels
  bool solid = false;               // a plain colour, no file
  Colour colour = Colour::white();  // the colour of a solid sprite

  Vector2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }

  // In-memory pixels: RGBA, 8 bits a channel, top row first, width x height x 4 bytes; empty
  // for a sprite loaded by path or a plain colour.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  bool inMemory() const { return !pixels_.empty(); }
  // 0 for a sprite without in-memory pixels; raised by every SetPixels.
  int version() const { return version_; }

  // Replaces the picture (and `width`, `height`) and raises `version`. False with `error`,
  // the sprite unchanged, when the sizes are not positive or `rgba` is not width x height x 4
  // bytes.
  bool SetPixels(std::vector<std::uint8_t> rgba, int pixelWidth, int pixelHeight,
                 std::string& error);

  // Reads the size from a PNG file's header. Null with `error` naming the file when it
  // cannot be read or is not a PNG.
  static std::unique_ptr<Sprite> LoadPng(const std::string& file, const std::string& path,
                                         std::string& error);
  // Reads a .colour file (see above). Null with `error` naming the file and what is wrong.
  static std::unique_ptr<Sprite> LoadColour(const std::string& file, const std::string& path,
                                            std::string& error);
  // A plain colour made in code.
  static std::unique_ptr<Sprite> Solid(const std::string& path, Colour colour, int width = 1,
                                       int height = 1);
  // A sprite of in-memory pixels (see SetPixels), owned by the caller; `name` (its `path`)
  // says where it came from in messages, a web address for instance. Null with `error` when
  // the pixels are not a picture of that size.
  static std::shared_ptr<Sprite> FromPixels(const std::string& name, std::vector<std::uint8_t> rgba,
                                            int pixelWidth, int pixelHeight, std::string& error);

  // The width and height in a PNG file's header (the IHDR chunk, which must come first).
  // False with `error` (without a file name) for anything that is not a PNG of sane size.
  static bool ReadPngSize(const std::vector<std::uint8_t>& bytes, int& width, int& height,
                          std::string& error);

 private:
  std::vector<std::uint8_t> pixels_;
  int version_ = 0;
};

// Makes sprites loadable by path through the resource cache: "<path>.png", then
// "<path>.colour". Done once at start-up by this module itself; calling it again replaces
// the loader with an equal one.
void RegisterSpriteLoader();

}  // namespace platform
