// The click of the buttons: through the sound-effect player, only while "Sound" is 0.
#include <gtest/gtest.h>

#include "audio/AudioFixture.h"
#include "audio/Click.h"

using audio_test::AudioWorld;

namespace {

TEST(Click, PlaysTheJumpClipWithSoundOn) {
  AudioWorld a;
  a.AddScene("First");
  a.Load("First");
  morvak::Click();
  EXPECT_EQ(a.recording().PlayCount("SFX/Jump"), 1);
}

TEST(Click, IsSilentWithSoundOff) {
  AudioWorld a;
  platform::PlayerPrefs::SetInt("Sound", 1);
  a.AddScene("First");
  a.Load("First");
  morvak::Click();
  morvak::PlayEffect("SFX/Roar");
  EXPECT_TRUE(a.effects().empty());
}

TEST(Click, WithoutASoundPlayerItIsReported) {
  AudioWorld a;
  morvak::Click();
  EXPECT_TRUE(a.w.logged("SoundScript.instance is not set: cannot play SFX/Jump"));
}

}  // namespace
