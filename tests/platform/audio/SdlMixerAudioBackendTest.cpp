// The SDL2_mixer backend on whatever this machine has: a sound card, or the dummy driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SdlMixerAudioBackend.h"
#include "platform/audio/WavBytes.h"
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

TEST(SdlMixerAudioBackend, PlaysASourceAndTheRecordingStillHearsIt) {
  TestWorld world;
  auto backend = std::make_unique<SdlMixerAudioBackend>();
  // Taken before the move into SetOutput, which leaves backend null, because the checks below
  // still have to query the mixer.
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
  // The clip is 22050 frames at 22050 per second, so one second long. Looping means it cannot run
  // out by itself, and only Stop can explain the silent channel at the end.
  source->loop = true;
  source->Play();
  EXPECT_TRUE(mixer->IsChannelPlaying(source->GetInstanceID()));
  EXPECT_TRUE(audio.WasPlayed("SFX/Roar"));
  source->Stop();
  EXPECT_FALSE(mixer->IsChannelPlaying(source->GetInstanceID()));
}

TEST(SdlMixerAudioBackend, AClipTheMixerCannotDecodeIsReportedOnce) {
  TestWorld world;
  SdlMixerAudioBackend mixer;
  OPEN_OR_SKIP(mixer, "dummy");
  AudioClip clip;
  clip.path = "SFX/Broken";
  // Four bytes without a RIFF header, set directly on the clip so that FromMemory does not get to
  // reject them first.
  clip.fileData = {'n', 'o', 'p', 'e'};
  PlayRequest r;
  r.clip = &clip;
  r.sourceId = 7;
  mixer.Play(r);
  mixer.Play(r);
  int lines = 0;
  for (const auto& l : Debug::Lines())
    if (l.text.find("AudioClip \"SFX/Broken\": the mixer cannot decode it") != std::string::npos)
      ++lines;
  EXPECT_EQ(lines, 1);
  EXPECT_FALSE(mixer.IsChannelPlaying(7));
}

}  // namespace
