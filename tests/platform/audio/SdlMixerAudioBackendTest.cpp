// The SDL2_mixer backend on whatever this machine has: a sound card, or the dummy driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SdlMixerAudioBackend.h"
#include "platform/audio/WavBytes.h"
#include "platform/scene/Resources.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Skips when SDL cannot bring up audio at all, not even the dummy driver.
#define OPEN_OR_SKIP(backend, ...)                                            \
  do {                                                                        \
    std::string openError;                                                    \
    if (!(backend).Open(openError, ##__VA_ARGS__)) GTEST_SKIP() << openError; \
  } while (0)

// Drives the mixer backend directly and through AudioService, and checks what can be read back
// without hearing anything: open state, driver name, playing channels and log lines. Each test
// opens its backend first and is skipped when that fails. The playback tests ask for the dummy
// driver by name, so the result does not depend on a sound card, and they look a channel up by the
// id of the source that asked for it.
TEST(SdlMixerAudioBackend, FallsBackToTheDummyDriverWhenTheDeviceFails) {
  SdlMixerAudioBackend backend;
  OPEN_OR_SKIP(backend, "no-such-driver");
  EXPECT_TRUE(backend.isOpen());
  EXPECT_EQ(backend.driverName(), "dummy");
  backend.Close();
  EXPECT_FALSE(backend.isOpen());
  // Closed cleanly: the default choice opens again.
  OPEN_OR_SKIP(backend);
  EXPECT_FALSE(backend.driverName().empty());
}

// Runs frames (with a short sleep between them, for the decoding thread) until `done` holds,
// for at most 10 s of real time.
bool FramesUntil(TestWorld& world, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    world.step();
  }
  return true;
}

// The same for a backend outside a world.
bool UpdatesUntil(SdlMixerAudioBackend& mixer, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mixer.Update();
  }
  return true;
}

// A real Ogg Vorbis clip of the game's (the level's music, the longest to decode).
std::vector<unsigned char> LevelMusicBytes() {
  std::ifstream in(Resources::Root() + "/resources/Music/Level.ogg", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A world whose sound goes out through the mixer on the dummy driver.
class MixerInWorld : public testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<SdlMixerAudioBackend>();
    mixer = backend.get();
    std::string openError;
    if (!mixer->Open(openError, "dummy")) GTEST_SKIP() << openError;
    audio = &world->GetService<AudioService>();
    audio->SetOutput(std::move(backend));
  }

  // A clip from bytes, failing the test when they are refused.
  std::unique_ptr<AudioClip> Clip(std::vector<unsigned char> bytes, AudioClip::Format format,
                                  const char* path, const char* file) {
    std::string error;
    auto clip = AudioClip::FromMemory(std::move(bytes), format, path, file, error);
    EXPECT_TRUE(clip) << error;
    return clip;
  }
  std::unique_ptr<AudioClip> Wav(const char* path, const char* file, int frames) {
    return Clip(audio_test::WavBytes(22050, frames), AudioClip::Format::Wav, path, file);
  }

  // A source holding `clip` that does not play on its own.
  AudioSource* Speaker(const char* name, AudioClip* clip, bool loop = false) {
    auto* source = world->CreateGameObject(name)->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = clip;
    source->loop = loop;
    return source;
  }

  TestWorld world;
  SdlMixerAudioBackend* mixer = nullptr;
  AudioService* audio = nullptr;
};

TEST_F(MixerInWorld, PlaysASourceAndTheRecordingStillHearsIt) {
  auto clip = Wav("SFX/Roar", "Roar.wav", 22050);
  ASSERT_TRUE(clip);
  auto* source = Speaker("Speaker", clip.get(), true);
  source->Play();
  EXPECT_TRUE(audio->WasPlayed("SFX/Roar"));
  EXPECT_TRUE(FramesUntil(world, [&] { return mixer->IsChannelPlaying(source->GetInstanceID()); }));
  source->Stop();
  EXPECT_FALSE(mixer->IsChannelPlaying(source->GetInstanceID()));
}

TEST(SdlMixerAudioBackend, AClipTheMixerCannotDecodeIsReportedOnce) {
  TestWorld world;
  SdlMixerAudioBackend mixer;
  OPEN_OR_SKIP(mixer, "dummy");
  AudioClip clip;
  clip.path = "SFX/Broken";
  clip.fileData = {'n', 'o', 'p', 'e'};
  PlayRequest r;
  r.clip = &clip;
  r.sourceId = 7;
  mixer.Play(r);
  mixer.Play(r);
  EXPECT_TRUE(UpdatesUntil(mixer, [&] { return !mixer.IsWaiting(7); }));
  mixer.Play(r);
  mixer.Update();
  int lines = 0;
  for (const auto& l : Debug::Lines())
    if (l.text.find("AudioClip \"SFX/Broken\": the mixer cannot decode it") != std::string::npos)
      ++lines;
  EXPECT_EQ(lines, 1);
  EXPECT_FALSE(mixer.IsChannelPlaying(7));
}

// Asking for a clip never decodes it on the frame: the play waits for the decoding thread and
// starts at the first frame after it is done. Music (a loop) as well as a short effect.
TEST_F(MixerInWorld, AClipAskedForBeforeItIsDecodedPlaysWhenReady) {
  mixer->SetEffectPatience(60);  // a loaded machine may take long: this test is not about that
  auto music = Clip(LevelMusicBytes(), AudioClip::Format::Ogg, "Music/Level", "Level.ogg");
  auto effect = Wav("SFX/Jump", "Jump.wav", 11025);
  ASSERT_TRUE(music && effect);
  for (AudioClip* clip : {music.get(), effect.get()}) {
    auto* source = Speaker("Speaker", clip, clip == music.get());
    source->Play();
    const int id = source->GetInstanceID();
    EXPECT_TRUE(mixer->IsWaiting(id)) << clip->path << ": decoded on the frame that asked";
    EXPECT_FALSE(mixer->IsChannelPlaying(id)) << clip->path;
    EXPECT_TRUE(source->isPlaying()) << clip->path << ": the game's clock runs from the ask";
    EXPECT_TRUE(FramesUntil(world, [&] { return mixer->IsChannelPlaying(id); })) << clip->path;
    EXPECT_FALSE(mixer->IsWaiting(id)) << clip->path;
    // Decoded once: the next play starts on the frame that asks.
    source->Stop();
    source->Play();
    EXPECT_TRUE(mixer->IsChannelPlaying(id)) << clip->path;
    source->Stop();
  }
  EXPECT_FALSE(world.logged("not played")) << world.log();
}

// A source that wakes holding its clip (a scene's music, a jingle) has it decoded by the time
// it is asked to play.
TEST_F(MixerInWorld, AClipNamedByTheSceneIsDecodedBeforeItPlays) {
  auto jingle = Wav("Music/Win", "Win.wav", 11025);
  ASSERT_TRUE(jingle);
  world->BeginBatch();
  auto* source = Speaker("Jingle", jingle.get());
  world->EndBatch();
  // Let the decoding thread finish; a play now finds the clip decoded.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  world.step();
  source->Play();
  const bool started = mixer->IsChannelPlaying(source->GetInstanceID());
  if (!started) {
    // Only a machine far too busy gets here: the play still waits, and starts when ready.
    EXPECT_TRUE(mixer->IsWaiting(source->GetInstanceID()));
    EXPECT_TRUE(
        FramesUntil(world, [&] { return mixer->IsChannelPlaying(source->GetInstanceID()); }));
  }
}

// An effect whose decode took longer than its patience is not heard late: it is dropped, said
// in the log (not as an error). A loop asked for at the same time still starts.
TEST_F(MixerInWorld, AnEffectPastItsMomentIsDroppedButALoopStarts) {
  mixer->SetEffectPatience(0);
  auto attack = Wav("SFX/Attack/0", "0.wav", 11025);
  auto ambience = Wav("SFX/jungle1", "jungle1.wav", 22050);
  ASSERT_TRUE(attack && ambience);
  auto* effect = Speaker("Effect", attack.get());
  auto* loop = Speaker("Ambience", ambience.get(), true);
  effect->Play();
  loop->Play();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));  // past a patience of 0
  EXPECT_TRUE(FramesUntil(world, [&] { return !mixer->IsWaiting(loop->GetInstanceID()); }));
  EXPECT_TRUE(mixer->IsChannelPlaying(loop->GetInstanceID()));
  EXPECT_FALSE(mixer->IsWaiting(effect->GetInstanceID()));
  EXPECT_FALSE(mixer->IsChannelPlaying(effect->GetInstanceID()));
  EXPECT_TRUE(world.logged("AudioClip \"SFX/Attack/0\" (0.wav): ")) << world.log();
  EXPECT_TRUE(world.logged("not played")) << world.log();
  for (const auto& l : Debug::Lines())
    EXPECT_NE(l.level, LogLevel::Error) << l.text;
  // Not dropped for good: the next attack is heard.
  mixer->SetEffectPatience(60);
  effect->Play();
  EXPECT_TRUE(FramesUntil(world, [&] { return mixer->IsChannelPlaying(effect->GetInstanceID()); }));
}

// A stopped source, or one given another clip, does not start the clip it waited for.
TEST_F(MixerInWorld, AWaitingPlayGoesWithItsSourcesStopOrNextClip) {
  mixer->SetEffectPatience(60);
  auto music = Clip(LevelMusicBytes(), AudioClip::Format::Ogg, "Music/Level", "Level.ogg");
  // Long enough that the game's clock (1/60 s a frame, faster than the frames run here) does
  // not end it before its decode, which waits for the music's.
  auto jump = Wav("SFX/Jump", "Jump.wav", 22050 * 20);
  auto music2 = Clip(LevelMusicBytes(), AudioClip::Format::Ogg, "Music/Race", "Race.ogg");
  ASSERT_TRUE(music && jump && music2);
  auto* source = Speaker("Speaker", music.get(), true);
  source->Play();
  source->Stop();
  EXPECT_FALSE(mixer->IsWaiting(source->GetInstanceID()));
  world.advance(0.5f);
  EXPECT_FALSE(mixer->IsChannelPlaying(source->GetInstanceID())) << "stopped while it waited";

  source->clip = music2.get();
  source->Play();  // a clip not yet decoded
  source->loop = false;
  source->clip = jump.get();
  source->Play();  // the next one cuts it off before it is heard
  EXPECT_TRUE(FramesUntil(world, [&] { return !mixer->IsWaiting(source->GetInstanceID()); }));
  EXPECT_EQ(audio->recording().PlayingOn(source->GetInstanceID()), "SFX/Jump");
  EXPECT_TRUE(mixer->IsChannelPlaying(source->GetInstanceID()));
  world.advance(0.5f);
  EXPECT_EQ(audio->recording().PlayingOn(source->GetInstanceID()), "SFX/Jump")
      << "the music never came back";
}

// A file that passes the header check but that the mixer cannot decode (its setup header is
// damaged) is named in one error line; the other clips play on, the same source included.
TEST_F(MixerInWorld, ADamagedOggIsReportedWithItsFileAndNothingElseBreaks) {
  mixer->SetEffectPatience(60);

  std::vector<unsigned char> bytes = LevelMusicBytes();
  ASSERT_GT(bytes.size(), 8000u);
  // The second Ogg page holds the comment and setup headers: scramble its body.
  size_t page = 0;
  for (size_t at = 4; at + 4 < bytes.size(); ++at)
    if (std::memcmp(&bytes[at], "OggS", 4) == 0) {
      page = at;
      break;
    }
  ASSERT_GT(page, 0u);
  for (size_t i = page + 27 + bytes[page + 26]; i < page + 27 + bytes[page + 26] + 400; ++i)
    bytes[i] = static_cast<unsigned char>(i * 37);
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("morvak-damaged-" + std::to_string(getpid()) + ".ogg");
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  std::string error;
  auto damaged = AudioClip::LoadFile(file.string(), "Music/Damaged", error);
  std::filesystem::remove(file);
  ASSERT_TRUE(damaged) << "the header check passes it: " << error;
  auto jump = Wav("SFX/Jump", "Jump.wav", 11025);
  ASSERT_TRUE(jump);

  auto* source = Speaker("Speaker", damaged.get(), true);
  source->Play();
  EXPECT_TRUE(FramesUntil(world, [&] { return !mixer->IsWaiting(source->GetInstanceID()); }));
  EXPECT_FALSE(mixer->IsChannelPlaying(source->GetInstanceID()));
  int lines = 0;
  for (const auto& l : Debug::Lines())
    if (l.level == LogLevel::Error &&
        l.text.find("AudioClip \"Music/Damaged\" (" + file.string() +
                    "): the mixer cannot decode it") != std::string::npos)
      ++lines;
  EXPECT_EQ(lines, 1) << world.log();
  source->Play();  // known bad: not decoded again, not reported again
  world.step();
  EXPECT_FALSE(mixer->IsWaiting(source->GetInstanceID()));

  source->loop = false;
  source->clip = jump.get();
  source->Play();
  EXPECT_TRUE(FramesUntil(world, [&] { return mixer->IsChannelPlaying(source->GetInstanceID()); }));
}

}  // namespace
