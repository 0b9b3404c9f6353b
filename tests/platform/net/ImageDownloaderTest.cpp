// The image downloader: a picture from the local server into a target, faded in; failures
// leave the target as it was. A UI image as the target shows the picture as its sprite and
// fades in through its colour's alpha.
#include <gtest/gtest.h>

#include <stb_image_write.h>  // PNG files made in the test

#include "platform/core/GameObject.h"
#include "platform/net/DownloadedImage.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/LocalServer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Sprite.h"
#include "support/TestWorld.h"

using namespace platform;
using net_test::LocalServer;
using testing_support::TestWorld;

namespace {

// Encodes a w by h RGBA picture in memory with every byte, alpha included, set to 200, so a test
// can check a decoded or scaled pixel against that one value.
std::string Png(int w, int h) {
  std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 200);
  std::string out;
  // stb takes a plain function pointer, so the lambda captures nothing and gets the string through
  // `ctx`. It appends because the writer may hand over the file in pieces.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
      },
      &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

// Holds a world, a local server with the pictures the tests ask for, and a target without a UI
// image. `server` is declared after `world`, so it is destroyed first. `icon` belongs to the world
// and dangles once its object is destroyed.
class ImageDownloaderTest : public ::testing::Test {
 protected:
  ImageDownloaderTest() {
    server.server.Get("/img_cp/256-android.png",
                      [](const httplib::Request&, httplib::Response& res) {
                        res.set_content(Png(8, 4), "image/png");
                      });
    server.server.Get("/wide.png", [](const httplib::Request&, httplib::Response& res) {
      // One pixel over the limit in width and a single row high, so the picture breaks the rule
      // while staying small and valid.
      res.set_content(Png(ImageDownloader::kMaxSide + 1, 1), "image/png");
    });
    server.server.Get("/square.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(Png(2, 2), "image/png");
    });
    // The header (and so the size) is whole, the pixels are cut off.
    server.server.Get("/cut.png", [](const httplib::Request&, httplib::Response& res) {
      // The PNG signature and IHDR chunk take 33 bytes and the next chunk's length and type 8
      // more, so 60 bytes keep the whole header and only 19 bytes of compressed pixels.
      res.set_content(Png(64, 64).substr(0, 60), "image/png");
    });
    server.server.Get("/empty.png", [](const httplib::Request&, httplib::Response& res) {
      // The request itself succeeds, so the error has to come from the empty body and not from the
      // HTTP status.
      res.set_content("", "image/png");
    });
    // Headers of pictures far too large to decode: only the size in the header is real.
    server.server.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
      std::string png = Png(1, 1);
      // Width and height are big-endian at offset 16, after the 8-byte signature and the chunk's
      // length and type; 0x4e20 is 20000. The explicit length 8 is needed because the bytes
      // contain zeros, which would end a C string. The chunk's checksum is not recomputed.
      png.replace(16, 8, std::string("\0\0\x4e\x20\0\0\x4e\x20", 8));  // 20000 x 20000
      res.set_content(png, "image/png");
    });
    server.server.Get("/huge.jpg", [](const httplib::Request&, httplib::Response& res) {
      // Start marker, a minimal APP0 segment, then a frame header that gives the height (0x4e20 =
      // 20000) before the width (0x7530 = 30000). No pixel data follows. The length 27 must match
      // the bytes, since zeros among them would otherwise cut the string short.
      res.set_content(std::string("\xff\xd8\xff\xe0\0\x04\0\0\xff\xc0\0\x11\x08\x4e\x20\x75\x30"
                                  "\x03\x01\x22\0\x02\x11\x01\x03\x11\x01",
                                  27),
                      "image/jpeg");  // 30000 wide, 20000 high
    });
    server.server.Get("/large.png", [](const httplib::Request&, httplib::Response& res) {
      // Twice as wide as high, and four times as wide as the 112 units it is shown at in the
      // scaling test.
      res.set_content(Png(448, 224), "image/png");
    });
    icon = world->CreateGameObject("cpIcon")->AddComponent<DownloadedImage>();
  }
  // Steps until `done` or a bound of frames (the network needs real time).
  template <class F>
  bool StepUntil(F done, int frames = 3000) {
    // The sleep gives the network at least 2 ms a frame, so the default bound is 6 s or more. Each
    // step also moves game time on, so fades run during the wait. `done` is called again for the
    // result and must be repeatable.
    for (int i = 0; i < frames && !done(); ++i) {
      world.step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  TestWorld world;
  LocalServer server;
  DownloadedImage* icon = nullptr;
};

TEST_F(ImageDownloaderTest, LoadsThePictureAndFadesItIn) {
  const std::string url = server.Url("/img_cp/256-android.png");
  ImageDownloader::Load(url).Into(icon).WithFadeTime(0.5f).Start();
  ASSERT_TRUE(StepUntil([&] { return icon->loaded; }));
  EXPECT_EQ(icon->width, 8);
  EXPECT_EQ(icon->height, 4);
  EXPECT_EQ(icon->pixels.size(), 8u * 4 * 4);
  EXPECT_EQ(icon->url, url);
  EXPECT_EQ(icon->version, 1);
  // The wait ends on the first frame that sees the picture loaded, so the fade has barely begun.
  // After 0.25 s of 0.5 s it is about half way, and a further 0.5 s goes past the end, where alpha
  // must stop at 1.
  EXPECT_LT(icon->alpha, 0.2f);
  world.advance(0.25f);
  EXPECT_NEAR(icon->alpha, 0.5f, 0.1f);
  world.advance(0.5f);
  EXPECT_FLOAT_EQ(icon->alpha, 1.0f);
}

TEST_F(ImageDownloaderTest, FadeTimeZeroShowsItAtOnce) {
  ImageDownloader::Load(server.Url("/img_cp/256-android.png")).Into(icon).WithFadeTime(0).Start();
  ASSERT_TRUE(StepUntil([&] { return icon->loaded; }));
  // Checked without another step: full alpha must be there on the same frame that `loaded` is
  // first seen.
  EXPECT_FLOAT_EQ(icon->alpha, 1.0f);
}

// One failing download: the test name's suffix, the path asked for, and a piece of text the log
// must contain.
struct FailCase {
  const char* name;
  const char* path;
  const char* logged;
};

class DownloadFailures : public ImageDownloaderTest,
                         public ::testing::WithParamInterface<FailCase> {};

TEST_P(DownloadFailures, LeaveTheTargetAsItWasAndLogWhere) {
  const std::string url = server.Url(GetParam().path);
  ImageDownloader::Load(url).Into(icon).Start();
  // A failure changes nothing on the target, so the log line is the only sign that the download
  // has ended.
  ASSERT_TRUE(StepUntil([&] { return world.logged("ImageDownloader: "); })) << world.log();
  EXPECT_TRUE(world.logged(url)) << world.log();
  EXPECT_TRUE(world.logged(GetParam().logged)) << world.log();
  EXPECT_FALSE(icon->loaded);
  EXPECT_EQ(icon->version, 0);
  EXPECT_TRUE(icon->pixels.empty());
}

// Names must be unique and made of letters and digits, as they become part of the test names. The
// text file appears twice on purpose, once for the short message and once for the full reason.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadFailures,
    ::testing::Values(FailCase{"NotFound", "/missing", "HTTP 404"},
                      FailCase{"NotAPicture", "/img_cp/id-android.txt", "not a picture"},
                      FailCase{"TooWide", "/wide.png", "over the limit of 4096 a side"},
                      FailCase{"HugePngHeader", "/huge.png",
                               "picture of 20000x20000 pixels is over the limit of 4096 a side"},
                      FailCase{"HugeJpegHeader", "/huge.jpg",
                               "picture of 30000x20000 pixels is over the limit of 4096 a side"},
                      // Every decode error says why.
                      FailCase{"NotAnyKnownFormat", "/img_cp/id-android.txt",
                               "not a picture (not a PNG, JPEG, BMP, GIF or other known format)"},
                      FailCase{
                          "CutShort", "/cut.png",
                          "the picture cannot be decoded (the file ends before the picture does)"},
                      FailCase{"Empty", "/empty.png", "not a picture (the answer is empty)"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ImageDownloaderTest, ATargetDestroyedWhileLoadingIsSkipped) {
  ImageDownloader::Load(server.Url("/held")).Into(icon).Start();
  // The order matters: the request gets under way, the target is destroyed and a frame passes, and
  // only then is the answer let go. `icon` must not be used after this.
  world.step(2);
  world->Destroy(icon->gameObject());
  world.step();
  server.Release();
  world.step(50);  // the answer arrives for nobody
  SUCCEED();
}

TEST_F(ImageDownloaderTest, HidingTheTargetDoesNotStopTheDownload) {
  ImageDownloader::Load(server.Url("/img_cp/256-android.png")).Into(icon).Start();
  // The target's object is inactive from before the answer comes, so the download must not depend
  // on that object being updated.
  icon->gameObject()->SetActive(false);
  ASSERT_TRUE(StepUntil([&] { return icon->loaded; }));
}

// A UI image as the target, as the cross-promotion icon has it.
class ImageTargetTest : public ImageDownloaderTest {
 protected:
  ImageTargetTest() {
    GameObject* go = world->CreateGameObject("Icon");
    image = go->AddComponent<Image>();
    // The image only points at this sprite. Its address serves as the marker for "no picture yet"
    // in the waits below.
    image->sprite = &scenePicture;
  }
  // Looked up on each call, so it follows `image` when a test replaces it. Null until a download
  // has succeeded, unless the test adds the component itself.
  DownloadedImage* holder() const { return image->GetComponent<DownloadedImage>(); }

  Sprite scenePicture;  // stands for the picture the scene gave the icon
  Image* image = nullptr;
};

TEST_F(ImageTargetTest, ThePictureBecomesTheImagesSpriteAndFadesInThroughItsAlpha) {
  const std::string url = server.Url("/img_cp/256-android.png");
  ImageDownloader::Load(url).Into(image).WithFadeTime(0.5f).Start();
  ASSERT_TRUE(StepUntil([&] { return image->sprite != &scenePicture; })) << world.log();
  Sprite* sprite = image->sprite;
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->width, 8);
  EXPECT_EQ(sprite->height, 4);
  EXPECT_TRUE(sprite->inMemory());
  EXPECT_EQ(sprite->pixels().size(), 8u * 4 * 4);
  EXPECT_EQ(sprite->pixels()[0], 200);
  EXPECT_EQ(sprite->path, url);
  EXPECT_EQ(sprite->version(), 1);
  // The component on the icon's object owns the picture; the pixels are held once.
  ASSERT_NE(holder(), nullptr);
  EXPECT_EQ(holder()->sprite.get(), sprite);
  EXPECT_TRUE(holder()->loaded);
  // With no image beside it the component keeps the bytes itself, as the first test shows; here
  // they are in the sprite instead.
  EXPECT_TRUE(holder()->pixels.empty());

  EXPECT_LT(image->colour.a, 0.2f);
  world.advance(0.25f);
  EXPECT_NEAR(image->colour.a, 0.5f, 0.1f);
  EXPECT_FLOAT_EQ(image->colour.a, holder()->alpha);
  world.advance(0.5f);
  EXPECT_FLOAT_EQ(image->colour.a, 1.0f);
  EXPECT_EQ(image->colour.r, 1.0f);  // only the alpha fades
}

// A picture larger than the image it is shown in is scaled down off the frame to the pixels
// the image takes, so the frame uploads no more than that.
TEST_F(ImageTargetTest, ALargePictureIsScaledDownToTheSizeItIsDrawnAt) {
  GameObject* canvas = world->CreateGameObject("Canvas");
  canvas->AddComponent<Canvas>();
  // The fixture's icon has no canvas or layout to give it a size, so it is replaced by one of 112
  // x 112 under a canvas. `holder()` then looks at the new one.
  world->Destroy(image->gameObject());
  GameObject* shown = world->CreateGameObject("Icon", canvas->transform());
  shown->AddComponent<RectLayout>()->sizeDelta = {112, 112};
  image = shown->AddComponent<Image>();
  image->sprite = &scenePicture;
  world.step();

  ImageDownloader::Load(server.Url("/large.png")).Into(image).WithFadeTime(0).Start();
  ASSERT_TRUE(StepUntil([&] { return image->sprite != &scenePicture; })) << world.log();
  EXPECT_EQ(image->sprite->width, 112);
  // 448 to 112 is a quarter, so 224 becomes 56 and the square is not filled.
  EXPECT_EQ(image->sprite->height, 56);  // the picture's shape kept
  EXPECT_EQ(image->sprite->pixels().size(), 112u * 56 * 4);
  EXPECT_EQ(image->sprite->pixels()[0], 200);
  // The component reports the scaled size, not that of the downloaded file.
  EXPECT_EQ(holder()->width, 112);
}

TEST_F(ImageTargetTest, AHalfClearImageFadesToItsOwnAlphaAndFadeZeroLeavesItAlone) {
  image->colour = {1, 1, 1, 0.5f};
  ImageDownloader::Load(server.Url("/img_cp/256-android.png"))
      .Into(image)
      .WithFadeTime(0.2f)
      .Start();
  ASSERT_TRUE(StepUntil([&] { return image->sprite != &scenePicture; }));
  world.advance(0.1f);
  // Half of the 0.2 s fade towards the image's own 0.5 gives 0.25, so the fade multiplies that
  // alpha and does not run to 1.
  EXPECT_NEAR(image->colour.a, 0.25f, 0.05f);
  // A second picture in mid-fade ends at the image's own alpha, not at the faded one.
  ImageDownloader::Load(server.Url("/square.png")).Into(image).WithFadeTime(0).Start();
  // The sprite has already been swapped by the first picture, so the width is what tells that the
  // second has arrived.
  ASSERT_TRUE(StepUntil([&] { return image->sprite->width == 2; }));
  EXPECT_FLOAT_EQ(image->colour.a, 0.5f);
  // Longer than the whole first fade, so any part of it still running would show in the alpha.
  world.advance(0.3f);
  EXPECT_FLOAT_EQ(image->colour.a, 0.5f);
}

TEST_F(ImageTargetTest, ANewPictureReplacesThePixelsOfTheSameSprite) {
  ImageDownloader::Load(server.Url("/img_cp/256-android.png")).Into(image).Start();
  ASSERT_TRUE(StepUntil([&] { return image->sprite != &scenePicture; }));
  Sprite* first = image->sprite;
  // The target is now the component and not the image; both ways must lead to the same sprite. The
  // pointer stays equal, so only the version tells that the pixels changed.
  ImageDownloader::Load(server.Url("/square.png")).Into(holder()).Start();
  ASSERT_TRUE(StepUntil([&] { return holder()->version == 2; }));
  EXPECT_EQ(image->sprite, first);
  EXPECT_EQ(first->version(), 2);
  EXPECT_EQ(first->width, 2);
  EXPECT_EQ(first->pixels().size(), 2u * 2 * 4);
  // The existing component is used again, not joined by a second one.
  EXPECT_EQ(image->gameObject()->GetComponents<DownloadedImage>().size(), 1u);
}

TEST_F(ImageTargetTest, ADownloadedImageTargetShowsItsPictureInTheImageBesideIt) {
  auto* target = image->gameObject()->AddComponent<DownloadedImage>();
  ImageDownloader::Load(server.Url("/img_cp/256-android.png")).Into(target).Start();
  ASSERT_TRUE(StepUntil([&] { return target->loaded; }));
  // The test added the component itself, with no mention of the image to the loader, yet the image
  // on the same object gets the sprite.
  EXPECT_EQ(image->sprite, target->sprite.get());
  EXPECT_EQ(image->sprite->width, 8);
}

TEST_F(ImageTargetTest, AFailedDownloadLeavesTheScenePicture) {
  ImageDownloader::Load(server.Url("/img_cp/id-android.txt")).Into(image).Start();
  ASSERT_TRUE(StepUntil([&] { return world.logged("ImageDownloader: "); }));
  EXPECT_EQ(image->sprite, &scenePicture);
  // No component is left behind by a failure.
  EXPECT_EQ(holder(), nullptr);
}

TEST_F(ImageTargetTest, AnImageDestroyedWhileLoadingIsSkipped) {
  ImageDownloader::Load(server.Url("/held")).Into(image).Start();
  world.step(2);
  world->Destroy(image->gameObject());
  world.step();
  server.Release();
  // The condition is never true, so all 100 frames run, at least 200 ms. The result is ignored;
  // what counts is that nothing was logged.
  StepUntil([] { return false; }, 100);  // time for the answer to arrive, for nobody
  EXPECT_FALSE(world.logged("ImageDownloader: ")) << world.log();
}

TEST_F(ImageTargetTest, RemovingThePictureHolderLeavesTheImageWithoutASprite) {
  ImageDownloader::Load(server.Url("/img_cp/256-android.png")).Into(image).Start();
  ASSERT_TRUE(StepUntil([&] { return holder() != nullptr; }));
  // The component owns the sprite, so removing it frees the picture at once, with no step in
  // between. The image ends with null; the scene's picture is not put back.
  world->DestroyImmediate(holder());
  EXPECT_EQ(image->sprite, nullptr);  // not a pointer to the freed picture
}

}  // namespace
