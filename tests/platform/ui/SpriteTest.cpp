// Sprites: the size from a PNG header, plain-colour files, loading by resource path, and
// pictures held in memory.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Resources.h"
#include "platform/ui/Sprite.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

// Builds sprites from three sources and checks what they report: files under a temporary resources
// folder, bytes passed straight to the PNG header reader, and pixel buffers held in memory. The
// loader tests write a file first and then ask for it by its path without the extension, with a
// test world catching the log so that a null result can be matched to its message. The header and
// pixel tests need no folder, because they get their error text through a string argument.
std::vector<std::uint8_t> PngHead(std::uint32_t w, std::uint32_t h) {
  std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                 0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  // PNG stores sizes with the highest byte first, so 256 is written as 0, 0, 1, 0.
  for (std::uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8)
      b.push_back(static_cast<std::uint8_t>(v >> shift));
  // The result is 33 bytes with no image data after the header, and the size can still be read
  // from it.
  b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});  // depth, colour type ... and a CRC
  return b;
}

struct PngCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  bool ok;
  // A fragment to look for in the message, not the whole text. It is not looked at when ok is
  // true.
  const char* error;
};

TEST(SpritePng, ReadsTheSizeFromTheHeaderOrSaysWhatIsWrong) {
  std::vector<std::uint8_t> badSignature = PngHead(4, 4);
  badSignature[1] = 'J';
  std::vector<std::uint8_t> otherChunkFirst = PngHead(4, 4);
  // Index 12 follows eight signature bytes and four length bytes, so this changes the first letter
  // of the chunk's type.
  otherChunkFirst[12] = 'g';
  // The height 0x80000000 is one more than a 32-bit int can hold, so it has to be refused before
  // it reaches the int result.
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
    // Starting from -1 means the good case passes only if both sizes are really written.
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
  // Creates the folders on the way, so a test can name a file in a subfolder that does not exist
  // yet.
  void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    const auto file = root / "resources" / relative;
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps the line-end bytes of the PNG signature unchanged. The stream is a
    // temporary, so the file is closed before the next statement loads it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // Turns the text into bytes, so that both kinds of file go through the one writer.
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
  // Without a width and height the sprite is 1 x 1. The last two of the eight digits are the
  // alpha.
  Write("UI/Dot.colour", "#FFFFFF80");
  Sprite* fog = Resources::Load<Sprite>("UI/Fog");
  ASSERT_NE(fog, nullptr) << w.log();
  EXPECT_TRUE(fog->solid);
  // Each pair of hex digits is divided by 255, and six digits without an alpha give an opaque
  // colour.
  EXPECT_EQ(fog->colour, (Colour{0x5a / 255.0f, 0x89 / 255.0f, 0x87 / 255.0f, 1}));
  EXPECT_EQ(fog->size(), (Vector2{4, 2}));
  Sprite* dot = Resources::Load<Sprite>("UI/Dot");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->size(), (Vector2{1, 1}));
}

TEST_F(SpriteLoading, ABadFileIsNullWithAnErrorThatNamesIt) {
  Write("UI/Broken.png", "not a picture at all, just text");
  Write("UI/Red.colour", "red");
  // The colour is valid here; the width of 100000 is what breaks the limit of 4096.
  Write("UI/Huge.colour", "#FF0000 100000 1");
  EXPECT_EQ(Resources::Load<Sprite>("UI/Broken"), nullptr);
  EXPECT_TRUE(w.logged("UI/Broken.png: not a PNG file")) << w.log();
  EXPECT_EQ(Resources::Load<Sprite>("UI/Red"), nullptr);
  EXPECT_TRUE(
      w.logged("UI/Red.colour: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"red\""));
  EXPECT_EQ(Resources::Load<Sprite>("UI/Huge"), nullptr);
  EXPECT_TRUE(w.logged("a width and a height in pixels (1 to 4096)"));
  // A path with no file gets a message about the resource, since there is no file name to report.
  EXPECT_EQ(Resources::Load<Sprite>("UI/Missing"), nullptr);
  EXPECT_TRUE(w.logged("no Sprite resource \"UI/Missing\""));
}

TEST(SpritePixels, AnInMemoryPictureKnowsItsSizeAndCountsItsChanges) {
  // The buffer is 3 x 2 pixels at four bytes each, 24 bytes in all.
  std::string error;
  std::shared_ptr<Sprite> icon = Sprite::FromPixels(
      "https://host/img_cp/256-android.png", std::vector<std::uint8_t>(3 * 2 * 4, 7), 3, 2, error);
  ASSERT_NE(icon, nullptr) << error;
  EXPECT_TRUE(icon->inMemory());
  EXPECT_EQ(icon->size(), (Vector2{3, 2}));
  EXPECT_EQ(icon->pixels().size(), 24u);
  EXPECT_EQ(icon->version(), 1);
  EXPECT_TRUE(icon->file.empty());
  EXPECT_FALSE(icon->solid);
  EXPECT_EQ(icon->path, "https://host/img_cp/256-android.png");

  // A replacement may have another size, and a successful one raises the version from 1 to 2.
  ASSERT_TRUE(icon->SetPixels(std::vector<std::uint8_t>(4, 9), 1, 1, error)) << error;
  EXPECT_EQ(icon->version(), 2);
  EXPECT_EQ(icon->size(), (Vector2{1, 1}));
  EXPECT_EQ(icon->pixels(), std::vector<std::uint8_t>(4, 9));

  // A sprite loaded by path has no pixels of its own.
  EXPECT_FALSE(Sprite::Solid("UI/Fog", Colour::white())->inMemory());
  EXPECT_EQ(Sprite::Solid("UI/Fog", Colour::white())->version(), 0);
}

struct PixelCase {
  const char* name;
  // How many zero bytes to pass, which need not match the width and height.
  size_t bytes;
  int width, height;
  const char* error;
};

TEST(SpritePixels, PixelsThatAreNotAPictureOfThatSizeAreRefused) {
  // Zero width comes with zero bytes, which would match 0 x 4 x 4, so only a check of the size
  // itself can refuse it. The 2 x 2 cases miss their 16 bytes by one on either side.
  const PixelCase cases[] = {
      {"zero width", 0, 0, 4, "a picture of 0 x 4 pixels is not valid"},
      {"negative height", 16, 4, -1, "a picture of 4 x -1 pixels is not valid"},
      {"too few bytes", 15, 2, 2, "takes 16 bytes, found 15"},
      {"too many bytes", 17, 2, 2, "takes 16 bytes, found 17"},
      {"none", 0, 1, 1, "takes 4 bytes, found 0"},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(
        Sprite::FromPixels("icon", std::vector<std::uint8_t>(c.bytes), c.width, c.height, error),
        nullptr);
    EXPECT_NE(error.find("sprite \"icon\": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // A refused change leaves the picture as it was.
  std::string error;
  auto icon = Sprite::FromPixels("icon", std::vector<std::uint8_t>(4), 1, 1, error);
  ASSERT_NE(icon, nullptr);
  // Five bytes cannot be one pixel of four, so the old buffer and version 1 must both survive.
  EXPECT_FALSE(icon->SetPixels(std::vector<std::uint8_t>(5), 1, 1, error));
  EXPECT_EQ(icon->version(), 1);
  EXPECT_EQ(icon->pixels().size(), 4u);
}

}  // namespace
