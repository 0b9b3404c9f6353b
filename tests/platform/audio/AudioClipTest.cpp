// Reading clips: length from the file, and clear errors for files that are not clips.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/WavBytes.h"

using namespace platform;

namespace {

// Turns WAV and Ogg input into clips and checks the length, rate and channels read, or the error
// text when no clip comes back. FromMemory takes the bytes with a stated format, while LoadFile
// picks the format from the extension. Both report failure through a null clip and the caller's
// error string, so the tests check the pointer before reading any field. Here 4000 frames at 8000
// Hz must give 0.5 s.
TEST(AudioClip, WavLengthRateAndChannelsComeFromTheFile) {
  std::string error;
  auto clip = AudioClip::FromMemory(audio_test::WavBytes(8000, 4000), AudioClip::Format::Wav,
                                    "SFX/Jump", "Jump.wav", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->path, "SFX/Jump");
  EXPECT_FLOAT_EQ(clip->length, 0.5f);
  EXPECT_EQ(clip->frequency, 8000);
  EXPECT_EQ(clip->channels, 1);
}

// The game's own sounds: rate, channels and length read from the Ogg headers alone.
TEST(AudioClip, OggLengthRateAndChannelsComeFromTheFile) {
  struct Case {
    const char* file;
    float length;  // seconds, as a full decode measures it
    int frames;
  };
  for (const Case& c :
       {Case{"SFX/Roar.ogg", 1.399955f, 30869}, Case{"SFX/jungle1.ogg", 6.0f, 132300}}) {
    SCOPED_TRACE(c.file);
    std::string error;
    auto clip = AudioClip::LoadFile(std::string(MORVAK_SOURCE_DIR) + "/assets/resources/" + c.file,
                                    "SFX/Clip", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->frequency, 22050);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_NEAR(clip->length, c.length, 1e-5f);
    // Adding 0.5 before the cast rounds to the nearest frame: 1.399955 s at 22050 Hz is about
    // 30869.0, which a bare cast could truncate to 30868.
    EXPECT_EQ(static_cast<int>(clip->length * 22050.0f + 0.5f), c.frames);
  }
}

// An Ogg file cut after its first page has no page that gives its length.
TEST(AudioClip, AnOggFileCutShortIsRefused) {
  std::ifstream in(std::string(MORVAK_SOURCE_DIR) + "/assets/resources/SFX/Roar.ogg",
                   std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(bytes.size(), 100u);
  // An Ogg page header is 27 bytes, its last byte counting the segment table entries that follow,
  // and the Vorbis identification packet takes 30 more. With one segment the cut falls at 27 + 1 +
  // 30 = 58 bytes, so the headers at the start stay whole.
  bytes.resize(27 + bytes[26] + 30);
  std::string error;
  EXPECT_FALSE(
      AudioClip::FromMemory(bytes, AudioClip::Format::Ogg, "SFX/Cut", "SFX/Cut.ogg", error));
  EXPECT_NE(error.find("SFX/Cut.ogg: not a readable Ogg Vorbis file"), std::string::npos) << error;
}

struct BadClip {
  const char* name;
  std::vector<unsigned char> bytes;
  AudioClip::Format format;
  // A fragment the error must contain besides the file name, so that each case fails for its own
  // reason.
  const char* mentions;
};

class AudioClipRejects : public ::testing::TestWithParam<BadClip> {};

TEST_P(AudioClipRejects, WithAnErrorNamingTheFile) {
  std::string error;
  auto clip =
      AudioClip::FromMemory(GetParam().bytes, GetParam().format, "SFX/Bad", "SFX/Bad.x", error);
  EXPECT_FALSE(clip);
  EXPECT_NE(error.find("SFX/Bad.x"), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AudioClipRejects,
    ::testing::Values(
        BadClip{"Empty", {}, AudioClip::Format::Wav, "empty"},
        BadClip{"TextAsWav", {'h', 'e', 'l', 'l', 'o'}, AudioClip::Format::Wav, "WAV"},
        BadClip{"WavAsOgg", audio_test::WavBytes(8000, 100), AudioClip::Format::Ogg, "Ogg"},
        BadClip{"TruncatedWav",
                [] {
                  auto b = audio_test::WavBytes(8000, 100);
                  // Shorter than the 44-byte header of a plain PCM WAV file, so no samples are
                  // left.
                  b.resize(30);
                  return b;
                }(),
                AudioClip::Format::Wav, "WAV"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(AudioClip, LoadFileReadsByExtensionAndReportsMissingFiles) {
  const std::string dir = ::testing::TempDir();
  // The upper-case extension checks that the format is chosen whatever the letter case.
  const std::string file = dir + "/clip_test.WAV";
  {
    // The inner block closes the stream, so all bytes are on disk before LoadFile reads them.
    auto bytes = audio_test::WavBytes(16000, 1600);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::string error;
  auto clip = AudioClip::LoadFile(file, "SFX/Clip", error);
  ASSERT_TRUE(clip) << error;
  EXPECT_FLOAT_EQ(clip->length, 0.1f);
  std::remove(file.c_str());

  EXPECT_FALSE(AudioClip::LoadFile(dir + "/absent.wav", "SFX/Absent", error));
  EXPECT_NE(error.find("absent.wav: cannot be opened"), std::string::npos) << error;
  // This file does not exist either, yet the error must be about the extension: that check comes
  // before opening.
  EXPECT_FALSE(AudioClip::LoadFile(dir + "/clip.mp3", "SFX/Clip", error));
  EXPECT_NE(error.find(".wav or .ogg"), std::string::npos) << error;
}

}  // namespace
