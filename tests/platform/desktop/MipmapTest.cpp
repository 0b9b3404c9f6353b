// The smaller pictures of a sprite's mipmap chain, made on the CPU: each pixel the average of
// its square of the picture above, the odd row or column at an edge joined to the last square.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gl/internal/Gl.h"

using platform::gl::HalvePicture;

namespace {

// A picture of one grey level a pixel (r = g = b = a = the value), row by row.
std::vector<std::uint8_t> Grey(const std::vector<int>& values) {
  std::vector<std::uint8_t> out;
  for (int v : values)
    for (int c = 0; c < 4; ++c)
      out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

std::vector<int> Levels(const std::vector<std::uint8_t>& rgba) {
  std::vector<int> out;
  for (size_t i = 0; i < rgba.size(); i += 4) {
    for (size_t c = 1; c < 4; ++c)
      EXPECT_EQ(rgba[i + c], rgba[i]) << "channels are averaged alike";
    out.push_back(rgba[i]);
  }
  return out;
}

}  // namespace

TEST(HalvePicture, AveragesSquaresAndJoinsTheOddEdgeToTheLastOne) {
  struct Case {
    const char* what;
    int width, height;
    std::vector<int> in, out;
  };
  const Case cases[] = {
      {"2 x 2 to one pixel, rounded", 2, 2, {0, 1, 2, 2}, {1}},
      {"4 x 2 to two", 4, 2, {0, 100, 200, 200, 0, 100, 0, 0}, {50, 100}},
      {"an odd row of 3 to one of all 3", 3, 1, {0, 90, 255}, {115}},
      {"5 x 1: the last pixel of 2 takes 3", 5, 1, {10, 20, 30, 40, 50}, {15, 40}},
      {"a column of 1 halves only in height", 1, 4, {0, 10, 20, 40}, {5, 30}},
      {"3 x 3 to one of all nine", 3, 3, {9, 9, 9, 9, 9, 9, 9, 9, 0}, {8}},
      {"1 x 1 stays", 1, 1, {77}, {77}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> in = Grey(c.in);
    EXPECT_EQ(Levels(HalvePicture(in.data(), c.width, c.height)), c.out);
  }
}

TEST(HalvePicture, KeepsTheChannelsApart) {
  const std::vector<std::uint8_t> in = {255, 0, 0, 255, 0, 0, 255, 0};  // red opaque, blue clear
  const std::vector<std::uint8_t> out = HalvePicture(in.data(), 2, 1);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{128, 0, 128, 128}));
}
