// PNG reading and writing through stb (the implementations live in libstb).
#include "platform/render/PngFile.h"

#include <stb_image.h>        // PNG decoding
#include <stb_image_write.h>  // PNG encoding

namespace platform {

// Moves 8-bit RGBA pixels between memory and image files through stb, four bytes per pixel in both
// directions with no padding between rows. Failure is reported as false plus a message, and a
// successful call leaves `error` as it was.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
  // The sides are widened to size_t before multiplying, so the product is not computed in int. A 2
  // x 3 image must bring exactly 24 bytes, since stb trusts the sizes it is given.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = "no pixels to write";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "could not write \"" + path + "\"";
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba,
             std::string& error) {
  int channels = 0;
  // The final 4 asks stb for RGBA whatever the file holds; `channels` receives the file's own
  // count, so it must not size the copy.
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!data) {
    error = "could not read \"" + path +
            "\": " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return false;
  }
  rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace platform
