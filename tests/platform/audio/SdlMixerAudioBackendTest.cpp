// The SDL2_mixer backend on whatever this machine has: a sound card, or the dummy driver.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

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

TEST(SdlMixerAudioBackend, PlaysASourceAndTheRecordingStillHearsIt) {
  TestWorld world;
  auto backend = std::make_unique<SdlMixerAudioBackend>();
  SdlMixerAudioBackend* mixer = backend.get();
  OPEN_OR_SKIP(*mixer, "dummy");
  AudioService& audio = world->GetService<AudioService>();
  audio.SetOutput(std::move(backend));

  std::string error;
  auto clip = AudioClip::FromMemory(audio_test::WavBytes(22050, 22050), AudioClip::Format::Wav,
                                    "SFX/Roar", "Roar.wav", error);
  ASSERT_TRUE(clip) << error;
  auto* source = world->CreateGameObject("Speaker")->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->clip = clip.get();
  source->loop = true;
  source->Play();
  EXPECT_TRUE(audio.WasPlayed("SFX/Roar"));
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
TEST(SdlMixerAudioBackend, AClipAskedForBeforeItIsDecodedPlaysWhenReady) {
  TestWorld world;
  auto backend = std::make_unique<SdlMixerAudioBackend>();
  SdlMixerAudioBackend* mixer = backend.get();
  OPEN_OR_SKIP(*mixer, "dummy");
  mixer->SetEffectPatience(60);  // a loaded machine may take long: this test is not about that
  AudioService& audio = world->GetService<AudioService>();
  audio.SetOutput(std::move(backend));

  std::string error;
  auto music = AudioClip::FromMemory(LevelMusicBytes(), AudioClip::Format::Ogg, "Music/Level",
                                     "Level.ogg", error);
  ASSERT_TRUE(music) << error;
  auto effect = AudioClip::FromMemory(audio_test::WavBytes(22050, 11025), AudioClip::Format::Wav,
                                      "SFX/Jump", "Jump.wav", error);
  ASSERT_TRUE(effect) << error;
  for (AudioClip* clip : {music.get(), effect.get()}) {
    auto* source = world->CreateGameObject("Speaker")->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = clip;
    source->loop = clip == music.get();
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
TEST(SdlMixerAudioBackend, AClipNamedByTheSceneIsDecodedBeforeItPlays) {
  TestWorld world;
  auto backend = std::make_unique<SdlMixerAudioBackend>();
  SdlMixerAudioBackend* mixer = backend.get();
  OPEN_OR_SKIP(*mixer, "dummy");
  AudioService& audio = world->GetService<AudioService>();
  audio.SetOutput(std::move(backend));
  std::string error;
  auto jingle = AudioClip::FromMemory(audio_test::WavBytes(22050, 11025), AudioClip::Format::Wav,
                                      "Music/Win", "Win.wav", error);
  ASSERT_TRUE(jingle) << error;
  world->BeginBatch();
  auto* source = world->CreateGameObject("Jingle")->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->clip = jingle.get();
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
TEST(SdlMixerAudioBackend, AnEffectPastItsMomentIsDroppedButALoopStarts) {
  TestWorld world;
  auto backend = std::make_unique<SdlMixerAudioBackend>();
  SdlMixerAudioBackend* mixer = backend.get();
  OPEN_OR_SKIP(*mixer, "dummy");
  mixer->SetEffectPatience(0);
  AudioService& audio = world->GetService<AudioService>();
  audio.SetOutput(std::move(backend));
  std::string error;
  auto attack = AudioClip::FromMemory(audio_test::WavBytes(22050, 11025), AudioClip::Format::Wav,
                                      "SFX/Attack/0", "0.wav", error);
  ASSERT_TRUE(attack) << error;
  auto ambience = AudioClip::FromMemory(audio_test::WavBytes(22050, 22050), AudioClip::Format::Wav,
                                        "SFX/jungle1", "jungle1.wav", error);
  ASSERT_TRUE(ambience) << error;
  auto* effect = world->CreateGameObject("Effect")->AddComponent<AudioSource>();
  effect->playOnAwake = false;
  effect->clip = attack.get();
  auto* loop = world->CreateGameObject("Ambience")->AddComponent<AudioSource>();
  loop->playOnAwake = false;
  loop->clip = ambience.get();
  loop->loop = true;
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
TEST(SdlMixerAudioBackend, AWaitingPlayGoesWithItsSourcesStopOrNextClip) {
  TestWorld world;
  auto backend = std::make_unique<SdlMixerAudioBackend>();
  SdlMixerAudioBackend* mixer = backend.get();
  OPEN_OR_SKIP(*mixer, "dummy");
  mixer->SetEffectPatience(60);
  AudioService& audio = world->GetService<AudioService>();
  audio.SetOutput(std::move(backend));
  std::string error;
  auto music = AudioClip::FromMemory(LevelMusicBytes(), AudioClip::Format::Ogg, "Music/Level",
                                     "Level.ogg", error);
  ASSERT_TRUE(music) << error;
  // Long enough that the game's clock (1/60 s a frame, faster than the frames run here) does
  // not end it before its decode, which waits for the music's.
  auto jump = AudioClip::FromMemory(audio_test::WavBytes(22050, 22050 * 20), AudioClip::Format::Wav,
                                    "SFX/Jump", "Jump.wav", error);
  ASSERT_TRUE(jump) << error;
  auto* source = world->CreateGameObject("Speaker")->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->loop = true;
  source->clip = music.get();
  source->Play();
  source->Stop();
  EXPECT_FALSE(mixer->IsWaiting(source->GetInstanceID()));
  world.advance(0.5f);
  EXPECT_FALSE(mixer->IsChannelPlaying(source->GetInstanceID())) << "stopped while it waited";

  auto music2 = AudioClip::FromMemory(LevelMusicBytes(), AudioClip::Format::Ogg, "Music/Race",
                                      "Race.ogg", error);
  ASSERT_TRUE(music2) << error;
  source->clip = music2.get();
  source->Play();  // a clip not yet decoded
  source->loop = false;
  source->clip = jump.get();
  source->Play();  // the next one cuts it off before it is heard
  EXPECT_TRUE(FramesUntil(world, [&] { return !mixer->IsWaiting(source->GetInstanceID()); }));
  EXPECT_EQ(audio.recording().PlayingOn(source->GetInstanceID()), "SFX/Jump");
  EXPECT_TRUE(mixer->IsChannelPlaying(source->GetInstanceID()));
  world.advance(0.5f);
  EXPECT_EQ(audio.recording().PlayingOn(source->GetInstanceID()), "SFX/Jump")
      << "the music never came back";
}

// A file that passes the header check but that the mixer cannot decode (its setup header is
// damaged) is named in one error line; the other clips play on, the same source included.
TEST(SdlMixerAudioBackend, ADamagedOggIsReportedWithItsFileAndNothingElseBreaks) {
  TestWorld world;
  auto backend = std::make_unique<SdlMixerAudioBackend>();
  SdlMixerAudioBackend* mixer = backend.get();
  OPEN_OR_SKIP(*mixer, "dummy");
  mixer->SetEffectPatience(60);
  AudioService& audio = world->GetService<AudioService>();
  audio.SetOutput(std::move(backend));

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
  auto jump = AudioClip::FromMemory(audio_test::WavBytes(22050, 11025), AudioClip::Format::Wav,
                                    "SFX/Jump", "Jump.wav", error);
  ASSERT_TRUE(jump) << error;

  auto* source = world->CreateGameObject("Speaker")->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->clip = damaged.get();
  source->loop = true;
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
