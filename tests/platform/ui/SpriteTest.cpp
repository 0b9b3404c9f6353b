// Sprites: the size from a PNG header, plain-colour files, and loading by resource path.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/scene/Resources.h"
#include "platform/ui/Sprite.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

std::vector<std::uint8_t> PngHead(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                 0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  for (std::uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8)
      b.push_back(static_cast<std::uint8_t>(v >> shift));
  b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});  // depth, colour type ... and a CRC
  return b;
}

struct PngCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  bool ok;
  const char* error;
};

TEST(SpritePng, ReadsTheSizeFromTheHeaderOrSaysWhatIsWrong) {
  std::vector<std::uint8_t> badSignature = PngHead(4, 4);
  badSignature[1] = 'J';
  std::vector<std::uint8_t> otherChunkFirst = PngHead(4, 4);
  otherChunkFirst[12] = 'g';
  const PngCase cases[] = {
      {"icon", PngHead(256, 128), true, ""},
      {"too short", {0x89, 'P', 'N', 'G'}, false, "too short for a PNG file"},
      {"bad signature", badSignature, false, "not a PNG file (bad signature)"},
      {"IHDR not first", otherChunkFirst, false, "the IHDR chunk does not come first"},
      {"zero width", PngHead(0, 4), false, "PNG size 0 x 4 is not valid"},
      {"too high", PngHead(4, 0x80000000u), false, "is not valid"},
  };
  for (const PngCase& c : cases) {
    SCOPED_TRACE(c.name);
    int w = -1, h = -1;
    std::string error;
    EXPECT_EQ(Sprite::ReadPngSize(c.bytes, w, h, error), c.ok);
    if (c.ok) {
      EXPECT_EQ(w, 256);
      EXPECT_EQ(h, 128);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

TEST(SpriteColour, ParsesHexColours) {
  Color c;
  ASSERT_TRUE(Sprite::ParseHexColour("#5A8987", c));
  EXPECT_EQ(c, (Color{0x5a / 255.0f, 0x89 / 255.0f, 0x87 / 255.0f, 1}));
  ASSERT_TRUE(Sprite::ParseHexColour("#ff000080", c));
  EXPECT_EQ(c, (Color{1, 0, 0, 128 / 255.0f}));
  for (const char* bad : {"", "5A8987", "#5A898", "#5A89871", "#GG0000"})
    EXPECT_FALSE(Sprite::ParseHexColour(bad, c)) << bad;
}

// An assets folder of its own for the loader tests.
class SpriteLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "morvak-sprites-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    Resources::SetRoot(root.string());
  }
  void TearDown() override {
    Resources::UnloadAll();
    std::filesystem::remove_all(root);
  }
  void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    const auto file = root / "resources" / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  void Write(const std::string& relative, const std::string& text) {
    Write(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  testing_support::TestWorld w;  // captures the log
  std::filesystem::path root;
};

TEST_F(SpriteLoading, APngSpriteKnowsItsFileAndSize) {
  Write("UI/Bar.png", PngHead(64, 16));
  Sprite* bar = Resources::Load<Sprite>("UI/Bar");
  ASSERT_NE(bar, nullptr) << w.log();
  EXPECT_EQ(bar->path, "UI/Bar");
  EXPECT_EQ(bar->file, (root / "resources/UI/Bar.png").string());
  EXPECT_EQ(bar->size(), (Vector2{64, 16}));
  EXPECT_FALSE(bar->solid);
}

TEST_F(SpriteLoading, AColourFileMakesAPlainSprite) {
  Write("UI/Fog.colour", "#5A8987 4 2\n");
  Write("UI/Dot.colour", "#FFFFFF80");
  Sprite* fog = Resources::Load<Sprite>("UI/Fog");
  ASSERT_NE(fog, nullptr) << w.log();
  EXPECT_TRUE(fog->solid);
  EXPECT_EQ(fog->color, (Color{0x5a / 255.0f, 0x89 / 255.0f, 0x87 / 255.0f, 1}));
  EXPECT_EQ(fog->size(), (Vector2{4, 2}));
  Sprite* dot = Resources::Load<Sprite>("UI/Dot");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->size(), (Vector2{1, 1}));
}

TEST_F(SpriteLoading, ABadFileIsNullWithAnErrorThatNamesIt) {
  Write("UI/Broken.png", "not a picture at all, just text");
  Write("UI/Red.colour", "red");
  Write("UI/Huge.colour", "#FF0000 100000 1");
  EXPECT_EQ(Resources::Load<Sprite>("UI/Broken"), nullptr);
  EXPECT_TRUE(w.logged("UI/Broken.png: not a PNG file")) << w.log();
  EXPECT_EQ(Resources::Load<Sprite>("UI/Red"), nullptr);
  EXPECT_TRUE(
      w.logged("UI/Red.colour: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"red\""));
  EXPECT_EQ(Resources::Load<Sprite>("UI/Huge"), nullptr);
  EXPECT_TRUE(w.logged("a width and a height in pixels (1 to 4096)"));
  EXPECT_EQ(Resources::Load<Sprite>("UI/Missing"), nullptr);
  EXPECT_TRUE(w.logged("no Sprite resource \"UI/Missing\""));
}

}  // namespace
