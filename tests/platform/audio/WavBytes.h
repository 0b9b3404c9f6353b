// A small PCM WAV file made in memory, so that clip tests need no files on disk.
#pragma once

#include <cstdint>
#include <vector>

namespace audio_test {

// 16-bit mono at `rate` samples per second, `frames` samples of a quiet square wave.
inline std::vector<unsigned char> WavBytes(int rate, int frames) {
  std::vector<unsigned char> b;
  b.reserve(44 + static_cast<size_t>(frames) * 2);
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i)
      b.push_back(static_cast<unsigned char>(t[i]));
  };
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * 2;
  tag("RIFF");
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (int i = 0; i < frames; ++i)
    u16(static_cast<std::uint16_t>((i / 20) % 2 ? 1000 : -1000));
  return b;
}

}  // namespace audio_test
