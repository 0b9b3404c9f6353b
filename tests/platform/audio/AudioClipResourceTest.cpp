// Clips by resource path through the resource cache, as SoundScript loads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/WavBytes.h"
#include "platform/scene/Resources.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Loads clips by resource path and plays them through an AudioSource in a test world. SetUp builds
// a resource tree in a temporary directory with one valid WAV and one text file posing as a WAV,
// then points the Resources root at it. The root is shared by the whole process, so the old one is
// saved first and restored in TearDown.
class AudioClipResources : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = Resources::Root();
    root = temp.path();
    std::filesystem::create_directories(root / "resources" / "SFX");
    const auto bytes = audio_test::WavBytes(8000, 800);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything loads it.
    std::ofstream(root / "resources" / "SFX" / "Jump.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    std::ofstream(root / "resources" / "SFX" / "Broken.wav") << "not a wav";
    Resources::SetRoot(root.string());
  }
  void TearDown() override { Resources::SetRoot(saved); }
  testing_support::TempDir temp{"morvak-audio"};
  TestWorld world;
  std::string saved;
  std::filesystem::path root;
};

TEST_F(AudioClipResources, AClipLoadsByPathOnceAndPlays) {
  AudioClip* jump = Resources::Load<AudioClip>("SFX/Jump");
  ASSERT_TRUE(jump) << world.log();
  EXPECT_EQ(jump->path, "SFX/Jump");
  // 800 samples at 8000 per second last 0.1 s.
  EXPECT_FLOAT_EQ(jump->length, 0.1f);
  // The same pointer again shows that the second load comes from the cache.
  EXPECT_EQ(Resources::Load<AudioClip>("SFX/Jump"), jump);
  auto* source = world->CreateGameObject("SoundScript")->AddComponent<AudioSource>();
  source->clip = jump;
  source->Play();
  EXPECT_TRUE(world->GetService<AudioService>().WasPlayed("SFX/Jump"));
}

// "A path with no clip plays nothing and raises no error to the player."
TEST_F(AudioClipResources, AMissingOrBrokenClipIsNullWithItsPathLoggedAndPlaysNothing) {
  auto* source = world->CreateGameObject("SoundScript")->AddComponent<AudioSource>();
  source->playOnAwake = false;
  // The first path has no file at all, the second has one that cannot be decoded; both must give
  // null and name the path in the log.
  for (const char* path : {"SFX/Nothing", "SFX/Broken"}) {
    source->clip = Resources::Load<AudioClip>(path);
    EXPECT_FALSE(source->clip);
    EXPECT_TRUE(world.logged(path)) << world.log();
    source->Play();
    EXPECT_FALSE(source->isPlaying());
  }
  EXPECT_TRUE(world.logged("Broken.wav: not a readable WAV file")) << world.log();
  EXPECT_TRUE(world->GetService<AudioService>().recording().plays().empty());
}

}  // namespace
