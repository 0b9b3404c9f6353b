// A picture for images, loaded by resource path: "UI/Bar" is assets/resources/UI/Bar.png,
// or, for a plain colour, assets/resources/UI/Bar.colour, a text file holding "#RRGGBB" or
// "#RRGGBBAA" and optionally a width and a height in pixels ("#5A8987 4 4"; 1 x 1 when left
// out). The sprite knows its file and pixel size; the renderer loads the pixels.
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
  std::string file;              // the PNG file for the renderer; empty for a plain colour
  int width = 0;                 // pixels
  int height = 0;                // pixels
  bool solid = false;            // a plain colour, no file
  Color color = Color::white();  // the colour of a solid sprite

  Vector2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }

  // Reads the size from a PNG file's header. Null with `error` naming the file when it
  // cannot be read or is not a PNG.
  static std::unique_ptr<Sprite> LoadPng(const std::string& file, const std::string& path,
                                         std::string& error);
  // Reads a .colour file (see above). Null with `error` naming the file and what is wrong.
  static std::unique_ptr<Sprite> LoadColour(const std::string& file, const std::string& path,
                                            std::string& error);
  // A plain colour made in code.
  static std::unique_ptr<Sprite> Solid(const std::string& path, Color color, int width = 1,
                                       int height = 1);

  // The width and height in a PNG file's header (the IHDR chunk, which must come first).
  // False with `error` (without a file name) for anything that is not a PNG of sane size.
  static bool ReadPngSize(const std::vector<std::uint8_t>& bytes, int& width, int& height,
                          std::string& error);
  // "#RRGGBB" or "#RRGGBBAA", case-insensitive. False for anything else.
  static bool ParseHexColour(const std::string& text, Color& out);
};

// Makes sprites loadable by path through the resource cache: "<path>.png", then
// "<path>.colour". Done once at start-up by this module itself; calling it again replaces
// the loader with an equal one.
void RegisterSpriteLoader();

}  // namespace platform
