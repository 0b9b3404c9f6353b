// The sound-effect player: one for the whole run, one clip at a time, a missing clip plays
// nothing.
#include <gtest/gtest.h>

#include "audio/AudioFixture.h"

using audio_test::AudioWorld;
using morvak::SoundScript;

namespace {

TEST(SoundScript, TheFirstPlayerStaysAndLaterCopiesGoAtOnce) {
  AudioWorld a;
  a.AddScene("First");
  a.AddScene("Second");
  a.Load("First");
  SoundScript* first = SoundScript::instance.get();
  ASSERT_NE(first, nullptr);
  // A frame passes before the second scene loads, so the first player is already running when the
  // copy arrives.
  a.w.step();
  a.Load("Second");
  EXPECT_EQ(SoundScript::instance.get(), first);
  EXPECT_TRUE(first->IsAlive());
  // No frame is stepped after the second load, so a count of one shows that the copy is already
  // gone and not merely due to go.
  EXPECT_EQ(a.w->FindObjectsOfType<SoundScript>().size(), 1u);
}

TEST(SoundScript, TheInstanceIsClearedWithItsObject) {
  AudioWorld a;
  a.AddScene("First");
  a.Load("First");
  // A fatal check, because the next line dereferences the instance.
  ASSERT_TRUE(SoundScript::instance);
  a.w->DestroyImmediate(SoundScript::instance->gameObject());
  EXPECT_FALSE(SoundScript::instance);
}

TEST(SoundScript, ANewEffectCutsOffTheOneStillPlaying) {
  AudioWorld a;
  a.AddScene("First");
  a.Load("First");
  SoundScript::instance->SoundEffect("SFX/Roar");
  a.w.step();
  SoundScript::instance->SoundEffect("SFX/Jump");
  // The list keeps effects that were cut off, in the order they started, so Roar is entry 0 with
  // its stopped flag set and Jump is entry 1, still playing.
  const auto plays = a.effects();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].path, "SFX/Roar");
  EXPECT_TRUE(plays[0].stopped);
  EXPECT_EQ(plays[1].path, "SFX/Jump");
  EXPECT_FALSE(plays[1].stopped);
}

TEST(SoundScript, APathWithoutAClipPlaysNothing) {
  AudioWorld a;
  a.AddScene("First");
  a.Load("First");
  SoundScript::instance->SoundEffect("SFX/NoSuchClip");
  // The failed request leaves no entry at all, only a log line that names the path.
  EXPECT_TRUE(a.effects().empty());
  EXPECT_TRUE(a.w.logged("SFX/NoSuchClip"));
  SoundScript::instance->SoundEffect("SFX/Jump");  // and the player still works
  EXPECT_TRUE(a.recording().WasPlayed("SFX/Jump"));
}

TEST(SoundScript, SoundControlMutesWithoutStoringAnything) {
  AudioWorld a;
  a.AddScene("First");
  a.Load("First");
  // The argument means sound on: false mutes and true lets effects play again.
  SoundScript::instance->SoundControl(false);
  SoundScript::instance->SoundEffect("SFX/Popsound");
  EXPECT_FALSE(a.recording().WasPlayed("SFX/Popsound"));
  SoundScript::instance->SoundControl(true);
  SoundScript::instance->SoundEffect("SFX/Jump");
  EXPECT_TRUE(a.recording().WasPlayed("SFX/Jump"));
  // Checked after both calls, so neither muting nor unmuting may have left a stored key.
  EXPECT_EQ(platform::PlayerPrefs::Current().Size(), 0u);
}

TEST(SoundScript, SoundEffectDoesNotReadTheSwitch) {
  AudioWorld a;
  // Stored before the scene loads, so the value is already there when the player is created, and
  // the effect must still play.
  platform::PlayerPrefs::SetInt("Sound", 1);
  a.AddScene("First");
  a.Load("First");
  SoundScript::instance->SoundEffect("SFX/Jump");  // callers check "Sound"; the player does not
  EXPECT_TRUE(a.recording().WasPlayed("SFX/Jump"));
}

}  // namespace
