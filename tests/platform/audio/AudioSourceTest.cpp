// Sources in a world: what the recording hears, when clips end, and what stays silent.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/reflect/Registry.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Drives sources in a test world and reads the outcome from the recording backend, which logs
// plays by clip path and tracks what each source ID is playing. A test makes a source, gives it a
// clip, calls Play and then steps or advances the world, since clips end by the world's clock and
// not by waiting. The clips are silent and have a known length, so only the timing and bookkeeping
// matter. The last two tests build their own world to attach an output that opens on another
// thread.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSource* MakeSource(const std::string& name = "Speaker") {
    GameObject* go = world->CreateGameObject(name);
    auto* s = go->AddComponent<AudioSource>();
    // Off, so that a clip starts only when a test calls Play; the test of re-enabling turns it
    // back on.
    s->playOnAwake = false;
    return s;
  }
  RecordingAudioBackend& rec() { return world->GetService<AudioService>().recording(); }

  TestWorld world;
  // The fixture owns the clips and sources get raw pointers to them. Tests rely on the lengths:
  // 0.5 s is short enough to run out, 2 s outlasts the few frames a test steps.
  std::unique_ptr<AudioClip> jump = AudioClip::Silent("SFX/Jump", 0.5f);
  std::unique_ptr<AudioClip> roar = AudioClip::Silent("SFX/Roar", 2.0f);
};

TEST_F(AudioSourceTest, PlayIsRecordedWithItsTimeAndEndsAfterTheClip) {
  AudioSource* s = MakeSource();
  world.step(3);
  s->clip = jump.get();
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(rec().WasPlayed("SFX/Jump"));
  EXPECT_FALSE(rec().WasPlayed("SFX/Roar"));
  ASSERT_EQ(rec().plays().size(), 1u);
  // Three frames were stepped before Play, so the entry carries the time of the third frame, not
  // zero.
  EXPECT_NEAR(rec().plays()[0].time, 3 * TestWorld::kFrame, 1e-6);
  EXPECT_EQ(rec().PlayingOn(s->GetInstanceID()), "SFX/Jump");
  world.advance(0.4f);
  EXPECT_TRUE(s->isPlaying());
  // 0.4 + 0.2 = 0.6 s, past the clip's 0.5 s.
  world.advance(0.2f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(rec().PlayingOn(s->GetInstanceID()), "");
}

// The pause sets the time scale to 0.001; sound keeps real time.
TEST_F(AudioSourceTest, ClipsRunInRealTimeWhateverTheTimeScale) {
  AudioSource* s = MakeSource();
  s->clip = jump.get();
  s->Play();
  Time::SetTimeScale(0.001f);
  // In scaled time this would be only 0.0006 s and the clip would still be playing.
  world.advance(0.6f);
  // The time scale is static state, so it is put back before the test ends.
  Time::SetTimeScale(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, LoopedClipPlaysOnAndStopEndsIt) {
  AudioSource* s = MakeSource();
  s->clip = jump.get();
  s->loop = true;
  s->Play();
  // Four times the clip's length, so a clip that did not loop would have ended.
  world.advance(2.0f);
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(rec().plays()[0].stopped);
}

TEST_F(AudioSourceTest, ANewClipCutsOffTheOneStillPlaying) {
  AudioSource* s = MakeSource();
  s->clip = roar.get();
  s->Play();
  world.step();
  s->clip = jump.get();
  s->Play();
  ASSERT_EQ(rec().plays().size(), 2u);
  EXPECT_TRUE(rec().plays()[0].stopped);
  EXPECT_FALSE(rec().plays()[1].stopped);
  EXPECT_EQ(rec().PlayingOn(s->GetInstanceID()), "SFX/Jump");
  // Being cut off marks the entry as stopped but does not take it out of the count.
  EXPECT_EQ(rec().PlayCount("SFX/Roar"), 1);
}

struct SilentCase {
  const char* name;
  // Puts the source into its silent state before anything is played; the clip passed in is the
  // fixture's jump.
  std::function<void(AudioSource&, AudioClip*)> arrange;
  bool isPlaying;  // a muted source still runs its clip
};

// The parameter comes through WithParamInterface because the fixture already derives from Test,
// which TestWithParam would bring in a second time.
class SourcesThatAreNotHeard : public AudioSourceTest,
                               public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SourcesThatAreNotHeard, LeaveNothingPlayedInTheRecording) {
  AudioSource* s = MakeSource();
  GetParam().arrange(*s, jump.get());
  s->Play();
  // A one-shot takes its clip as an argument, so it is checked apart from Play. In the NoClip case
  // that argument is null.
  s->PlayOneShot(s->clip);
  world.step();
  EXPECT_FALSE(rec().WasPlayed("SFX/Jump"));
  EXPECT_EQ(s->isPlaying(), GetParam().isPlaying);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourcesThatAreNotHeard,
    ::testing::Values(SilentCase{"Muted",
                                 [](AudioSource& s, AudioClip* c) {
                                   s.clip = c;
                                   s.mute = true;
                                 },
                                 true},
                      SilentCase{"Disabled",
                                 [](AudioSource& s, AudioClip* c) {
                                   s.clip = c;
                                   s.SetEnabled(false);
                                 },
                                 false},
                      SilentCase{"InactiveObject",
                                 [](AudioSource& s, AudioClip* c) {
                                   s.clip = c;
                                   s.gameObject()->SetActive(false);
                                 },
                                 false},
                      SilentCase{"InactiveParent",
                                 [](AudioSource& s, AudioClip* c) {
                                   s.clip = c;
                                   GameObject* parent = GameObject::Create("Parent");
                                   // The source's own object stays active here; only its parent is
                                   // switched off, so the state of the whole hierarchy has to
                                   // count.
                                   s.transform()->SetParent(parent->transform());
                                   parent->SetActive(false);
                                 },
                                 false},
                      SilentCase{"NoClip", [](AudioSource&, AudioClip*) {}, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(AudioSourceTest, DisabledSourceSaysWhereItIs) {
  AudioSource* s = MakeSource("Music");
  s->clip = jump.get();
  s->SetEnabled(false);
  s->Play();
  EXPECT_TRUE(world.logged("AudioSource on \"Music\": Play on a disabled audio source"));
}

// The profile's music toggle mutes the looping music and unmutes it later.
TEST_F(AudioSourceTest, UnmutingAPlayingSourceMakesItHeard) {
  AudioSource* s = MakeSource();
  s->clip = roar.get();
  s->loop = true;
  s->mute = true;
  s->Play();
  world.step();
  EXPECT_FALSE(rec().WasPlayed("SFX/Roar"));
  s->mute = false;
  // Mute is a plain field, so the change is picked up by the next frame. Play is not called again:
  // the clip already running becomes a recorded play.
  world.step();
  EXPECT_TRUE(rec().WasPlayed("SFX/Roar"));
}

TEST_F(AudioSourceTest, DisablingStopsAndReenablingPlaysOnAwakeAgain) {
  AudioSource* s = MakeSource();
  s->clip = roar.get();
  // Set after the component was added, so it takes effect at the next enabling.
  s->playOnAwake = true;
  s->SetEnabled(false);
  s->SetEnabled(true);
  EXPECT_TRUE(s->isPlaying());
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(rec().PlayingOn(s->GetInstanceID()), "");
  s->SetEnabled(true);
  // One play for each of the two enablings: the second starts the clip anew instead of resuming
  // it.
  EXPECT_EQ(rec().PlayCount("SFX/Roar"), 2);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
  AudioSource* s = MakeSource();
  s->clip = jump.get();
  s->Play();
  world.advance(0.25f);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  world.advance(1.0f);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  // The second spent paused does not count. The tolerance is slightly more than one frame of 1/60
  // s, because time moves in whole frames.
  EXPECT_NEAR(s->time(), 0.25f, 0.02f);
  // 0.25 + 0.3 = 0.55 s of playing, just past the end of the clip.
  world.advance(0.3f);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotPlaysAlongsideTheClip) {
  AudioSource* s = MakeSource();
  s->clip = roar.get();
  s->Play();
  s->PlayOneShot(jump.get());
  ASSERT_EQ(rec().plays().size(), 2u);
  EXPECT_TRUE(rec().plays()[1].oneShot);
  EXPECT_FALSE(rec().plays()[0].stopped);
  // The one-shot has its own entry but does not replace the clip as what the source is playing.
  EXPECT_EQ(rec().PlayingOn(s->GetInstanceID()), "SFX/Roar");
  s->PlayOneShot(nullptr);  // a missing clip: nothing
  EXPECT_EQ(rec().plays().size(), 2u);
}

TEST_F(AudioSourceTest, FieldsAndMethodsAreReachableByName) {
  AudioSource* s = MakeSource();
  s->clip = jump.get();
  const ClassInfo* info = Registry::Get().Find("AudioSource");
  ASSERT_TRUE(info);
  for (const char* f :
       {"clip", "volume", "mute", "loop", "playOnAwake", "pitch", "enabled", "isPlaying"})
    EXPECT_TRUE(info->FindField(f)) << f;
  info->FindMethod("Play")->call(*s, {});
  EXPECT_EQ(info->FindField("isPlaying")->format(*s), "true");
  // A clip is formatted as its path.
  EXPECT_EQ(info->FindField("clip")->format(*s), "SFX/Jump");
  EXPECT_TRUE(info->FindField("mute")->set(*s, Value{true}));
  EXPECT_TRUE(s->mute);
  info->FindMethod("Stop")->call(*s, {});
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceOrItsClipStopsIt) {
  AudioSource* a = MakeSource("A");
  a->clip = roar.get();
  a->Play();
  // Taken now because the source must not be touched once its object is destroyed.
  const int id = a->GetInstanceID();
  world->Destroy(a->gameObject());
  world.step(2);
  EXPECT_EQ(rec().PlayingOn(id), "");

  AudioSource* b = MakeSource("B");
  b->clip = roar.get();
  b->Play();
  // Cleared before the clip is freed, so the field is not left dangling. The play already started
  // must still end by the next step.
  b->clip = nullptr;
  roar.reset();  // the resource cache dropped it
  world.step();
  EXPECT_FALSE(b->isPlaying());
}

}  // namespace

// An output that opens late (an audio device opened beside the first frames): nothing waits
// for it, and once it is there it sounds what is still playing, from the start, while what
// ended before it opened stays unheard.
TEST(AudioLateOutputTest, AnOutputOpenedLaterPicksUpWhatStillPlays) {
  TestWorld world;
  auto music = AudioClip::Silent("Music/Menu", 4.0f);
  auto blip = AudioClip::Silent("SFX/Pop", 0.05f);
  auto source = [&](const char* name, AudioClip* clip, bool loop) {
    auto* s = world->CreateGameObject(name)->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = clip;
    s->loop = loop;
    s->Play();
    return s;
  };
  auto& audio = world->GetService<AudioService>();
  // Holds the opening back until the test releases it, which makes the order of events certain
  // instead of a matter of timing.
  std::promise<void> release;
  // Shared because a plain future cannot be copied into the lambda's capture.
  std::shared_future<void> released = release.get_future().share();
  RecordingAudioBackend* late = nullptr;
  audio.SetOutputWhenOpen([&late, released]() -> std::unique_ptr<AudioBackend> {
    released.wait();  // the device takes its time
    auto out = std::make_unique<RecordingAudioBackend>();
    late = out.get();
    return out;
  });
  AudioSource* menu = source("Music", music.get(), true);
  AudioSource* pop = source("Pop", blip.get(), false);
  // Ten frames of 1/60 s are about 0.17 s: the 0.05 s pop is over before the output opens, while
  // the looping music goes on.
  world.step(10);  // frames go on meanwhile
  EXPECT_EQ(audio.output(), nullptr);
  EXPECT_TRUE(audio.outputOpening());
  EXPECT_FALSE(pop->isPlaying());
  release.set_value();
  // Waits in real time for the opening thread and steps the world so the service can take the
  // output up. The limit of 600 rounds turns a hang into a failure at the assertion below.
  for (int i = 0; i < 600 && audio.outputOpening(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    world.step();
  }
  ASSERT_NE(audio.output(), nullptr);
  // Also shows that late was set, before it is dereferenced.
  ASSERT_EQ(audio.output(), late);
  EXPECT_EQ(late->PlayingOn(menu->GetInstanceID()), "Music/Menu");
  EXPECT_FALSE(late->WasPlayed("SFX/Pop"));
  // Plays from now on reach it directly.
  pop->Play();
  EXPECT_TRUE(late->WasPlayed("SFX/Pop"));
}

// A world that closes while its output is still opening waits for it and closes cleanly.
TEST(AudioLateOutputTest, ClosingWhileTheOutputOpensWaitsForIt) {
  // Declared outside the world's block so that it outlives the opening function, which writes to
  // it.
  std::atomic<bool> opened{false};
  {
    TestWorld world;
    world->GetService<AudioService>().SetOutputWhenOpen(
        [&opened]() -> std::unique_ptr<AudioBackend> {
          // Long enough for the world to reach its end while the output is still opening.
          std::this_thread::sleep_for(std::chrono::milliseconds(30));
          opened = true;
          return std::make_unique<RecordingAudioBackend>();
        });
  }
  // True only if destroying the world waited for the opening function to get past its sleep.
  EXPECT_TRUE(opened);
}
