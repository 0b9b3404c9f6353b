// PNG files for screenshots: RGBA pixels, the top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes `rgba` (width * height * 4 bytes) to `path`; false with the reason in `error`.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);
// Reads a PNG (or any image stb_image knows) as RGBA; false with the reason in `error`.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<std::uint8_t>& rgba,
             std::string& error);

}  // namespace platform
