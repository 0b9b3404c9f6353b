// Sprites: the size from a PNG header, plain colours, in-memory pictures, and the sprite
// loader.
#include "platform/ui/Sprite.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/scene/Resources.h"

namespace platform {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// 8 + 4 + 4 + 4 + 4 bytes.
constexpr size_t kPngHeaderBytes = 24;  // signature, IHDR length and type, width, height

// Each byte is widened to 32 unsigned bits before its shift; a plain byte would be promoted to
// int, where a high first byte shifted by 24 reaches the sign bit. The bytes 0, 0, 1, 0 give 256.
std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

}  // namespace

// Looks at the first 24 bytes only, so the head of a file is enough. The width and height are
// written only on success.
bool Sprite::ReadPngSize(const std::vector<std::uint8_t>& bytes, int& width, int& height,
                         std::string& error) {
  // This check makes every fixed index below valid, up to byte 23.
  if (bytes.size() < kPngHeaderBytes) {
    error = "too short for a PNG file";
    return false;
  }
  for (size_t i = 0; i < sizeof kPngSignature; ++i)
    if (bytes[i] != kPngSignature[i]) {
      error = "not a PNG file (bad signature)";
      return false;
    }
  // Bytes 8 to 11 hold the chunk's data length, which is 13 for an IHDR, and bytes 12 to 15 its
  // type.
  if (BigEndian32(&bytes[8]) != 13 || bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' ||
      bytes[15] != 'R') {
    error = "not a PNG file (the IHDR chunk does not come first)";
    return false;
  }
  const std::uint32_t w = BigEndian32(&bytes[16]);
  const std::uint32_t h = BigEndian32(&bytes[20]);
  // The PNG format allows 1 .. 2^31-1 pixels each way.
  if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) {
    error = "PNG size " + std::to_string(w) + " x " + std::to_string(h) + " is not valid";
    return false;
  }
  // The limit above is the largest 32-bit int, so neither cast can change the number.
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

std::unique_ptr<Sprite> Sprite::LoadPng(const std::string& file, const std::string& path,
                                        std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": cannot be opened";
    return nullptr;
  }
  std::vector<std::uint8_t> head(kPngHeaderBytes);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // A file shorter than the header leaves zeros at the end of the buffer. Cutting it to the bytes
  // that arrived lets ReadPngSize report the file as too short.
  head.resize(static_cast<size_t>(in.gcount()));
  int w = 0, h = 0;
  std::string why;
  if (!ReadPngSize(head, w, h, why)) {
    error = file + ": " + why;
    return nullptr;
  }
  auto sprite = std::make_unique<Sprite>();
  sprite->path = path;
  sprite->file = file;
  sprite->width = w;
  sprite->height = h;
  return sprite;
}

std::unique_ptr<Sprite> Sprite::LoadColour(const std::string& file, const std::string& path,
                                           std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = file + ": cannot be opened";
    return nullptr;
  }
  std::string line;
  // Only the first line counts; later lines are never read.
  std::getline(in, line);
  std::istringstream words(line);
  std::string hex;
  words >> hex;
  Colour colour;
  if (!ParseHexColour(hex, colour)) {
    error = file + ": expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + Quoted(hex);
    return nullptr;
  }
  long w = 1, h = 1;
  std::string rest;
  // With no second word the size stays 1 x 1.
  if (words >> rest) {
    // Both sizes or none; each a whole number of pixels from 1 to 4096.
    std::string second;
    char* end = nullptr;
    w = std::strtol(rest.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so a word is a whole number only if it
    // stopped at the terminator: "4px" stops at the p and is refused. A missing height fails here
    // too.
    bool ok = *end == '\0' && (words >> second);
    if (ok) {
      h = std::strtol(second.c_str(), &end, 10);
      // A further word after the height is an error, so "4 4 4" is refused. Reusing rest is fine,
      // as the width has already been taken from it.
      ok = *end == '\0' && !(words >> rest);
    }
    // A number too large for long comes back from strtol as the largest or smallest long, which
    // this range refuses as well.
    if (!ok || w < 1 || h < 1 || w > 4096 || h > 4096) {
      // The message quotes what follows the colour on the line; hex was read from that line, so
      // find always succeeds.
      error = file +
              ": after the colour expected a width and a height in pixels (1 to 4096), found " +
              Quoted(line.substr(line.find(hex) + hex.size()));
      return nullptr;
    }
  }
  return Solid(path, colour, static_cast<int>(w), static_cast<int>(h));
}

std::unique_ptr<Sprite> Sprite::Solid(const std::string& path, Colour colour, int width,
                                      int height) {
  auto sprite = std::make_unique<Sprite>();
  sprite->path = path;
  sprite->solid = true;
  sprite->colour = colour;
  // A size of zero or less becomes 1 here instead of failing; sizes from LoadColour are already
  // within 1 to 4096.
  sprite->width = width > 0 ? width : 1;
  sprite->height = height > 0 ? height : 1;
  return sprite;
}

bool Sprite::SetPixels(std::vector<std::uint8_t> rgba, int pixelWidth, int pixelHeight,
                       std::string& error) {
  if (pixelWidth <= 0 || pixelHeight <= 0) {
    error = "a picture of " + std::to_string(pixelWidth) + " x " + std::to_string(pixelHeight) +
            " pixels is not valid";
    return false;
  }
  // In 64 bits: two sides below 2^31 times 4 bytes cannot overflow.
  const std::uint64_t expected =
      static_cast<std::uint64_t>(pixelWidth) * static_cast<std::uint64_t>(pixelHeight) * 4;
  // A 2 x 2 picture must bring exactly 16 bytes; extra bytes are refused just like missing ones.
  if (rgba.size() != expected) {
    error = "a picture of " + std::to_string(pixelWidth) + " x " + std::to_string(pixelHeight) +
            " RGBA pixels takes " + std::to_string(expected) + " bytes, found " +
            std::to_string(rgba.size());
    return false;
  }
  pixels_ = std::move(rgba);
  width = pixelWidth;
  height = pixelHeight;
  // A sprite that came from a file or was a plain colour turns into an in-memory one, so both
  // marks of its old source are cleared.
  file.clear();
  solid = false;
  ++version_;
  return true;
}

std::shared_ptr<Sprite> Sprite::FromPixels(const std::string& name, std::vector<std::uint8_t> rgba,
                                           int pixelWidth, int pixelHeight, std::string& error) {
  auto sprite = std::make_shared<Sprite>();
  sprite->path = name;
  std::string why;
  // Going through SetPixels applies the same checks and leaves a new sprite at version 1, not 0.
  if (!sprite->SetPixels(std::move(rgba), pixelWidth, pixelHeight, why)) {
    error = "sprite \"" + name + "\": " + why;
    return nullptr;
  }
  return sprite;
}

void RegisterSpriteLoader() {
  Resources::RegisterLoader(
      typeid(Sprite), {".png", ".colour"},
      [](const std::string& file, const std::string& path) -> std::unique_ptr<Resource> {
        std::string error;
        // The length test keeps size() - 4 from wrapping round on a short name. A name without
        // this exact lower-case ending is read as a colour file.
        const bool png = file.size() >= 4 && file.compare(file.size() - 4, 4, ".png") == 0;
        std::unique_ptr<Sprite> s =
            png ? Sprite::LoadPng(file, path, error) : Sprite::LoadColour(file, path, error);
        // The load functions only fill in the error text; it is logged here, and the null pointer
        // is passed on.
        if (!s) Debug::LogError(error);
        return s;
      });
}

namespace {
// The cache is made on first use, so registering from here is safe in any order.
const bool kLoaderRegistered = (RegisterSpriteLoader(), true);
}  // namespace

}  // namespace platform
