// The background-music player: starts with the switch on, survives scene loads without a
// break, and its volume and mute.
#include <gtest/gtest.h>

#include "audio/AudioFixture.h"

using audio_test::AudioWorld;
using morvak::MusicScript;

namespace {

TEST(MusicScript, StartsWhenTheSwitchIsOn) {
  AudioWorld a;
  // No switch is stored, since the fixture begins with an empty store in memory. A missing "Music"
  // value therefore counts as on.
  a.AddScene("First");
  a.Load("First");
  ASSERT_TRUE(MusicScript::instance);
  EXPECT_TRUE(MusicScript::instance->source()->isPlaying());
  EXPECT_TRUE(a.recording().WasPlayed("Music/Level"));
}

TEST(MusicScript, IsSilentWithTheSwitchOffUntilStarted) {
  AudioWorld a;
  // 1 means off. It is stored before the load because the player decides as its scene starts.
  platform::PlayerPrefs::SetInt("Music", 1);
  a.AddScene("First");
  a.Load("First");
  ASSERT_TRUE(MusicScript::instance);
  EXPECT_FALSE(MusicScript::instance->source()->isPlaying());
  EXPECT_FALSE(a.recording().WasPlayed("Music/Level"));
}

TEST(MusicScript, ASceneWithAnotherPlayerNeitherRestartsNorInterruptsTheMusic) {
  AudioWorld a;
  a.AddScene("First");
  a.AddScene("Second");
  a.Load("First");
  MusicScript* first = MusicScript::instance.get();
  platform::AudioSource* music = first->source();
  // The clock must have moved off zero first, or the later comparison could not tell a restart
  // from music that went on.
  a.w.step(30);
  const float before = music->time();
  ASSERT_GT(before, 0.0f);
  a.Load("Second");
  a.w.step(30);
  EXPECT_EQ(MusicScript::instance.get(), first);
  // The second scene brings a player of its own, so a count of one shows that the newcomer gave
  // way to the first.
  EXPECT_EQ(a.w->FindObjectsOfType<MusicScript>().size(), 1u);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_GT(music->time(), before);  // the same play went on
}

TEST(MusicScript, VolumeAndMuteAreNotStored) {
  AudioWorld a;
  a.AddScene("First");
  a.Load("First");
  MusicScript::instance->ChangeVolume(0.25f);
  EXPECT_FLOAT_EQ(MusicScript::instance->source()->volume, 0.25f);
  MusicScript::instance->MusicControl(false);
  EXPECT_TRUE(MusicScript::instance->source()->mute);
  MusicScript::instance->MusicControl(true);
  EXPECT_FALSE(MusicScript::instance->source()->mute);
  // An empty store also shows that loading the scene and starting the music write nothing.
  EXPECT_EQ(platform::PlayerPrefs::Current().Size(), 0u);
}

TEST(MusicScript, APlayerWithoutASourceIsReported) {
  AudioWorld a;
  // Built by hand because the fixture's scenes give each music player a source.
  platform::GameObject* g = a.w->CreateGameObject("Music");
  auto* player = g->AddComponent<MusicScript>();
  EXPECT_TRUE(a.w.logged("MusicScript has no AudioSource")) << a.w.log();
  player->ChangeVolume(0.5f);  // reported again, no crash
}

}  // namespace
