// The mute button of one audio source.
#include <gtest/gtest.h>

#include "audio/SoundControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "support/TestWorld.h"

using morvak::SoundControl;

namespace {

class SoundControlTest : public ::testing::Test {
 protected:
  // The body runs after every member initialiser, so the world and both sprites already exist
  // here. The source sits on its own object, while the image and the control share the button's
  // object.
  SoundControlTest() {
    source = w->CreateGameObject("Music")->AddComponent<platform::AudioSource>();
    platform::GameObject* button = w->CreateGameObject("MuteButton");
    image = button->AddComponent<platform::Image>();
    control = button->AddComponent<SoundControl>();
    // The control is handed the object that carries the source, not the source component itself.
    control->player = source->gameObject();
    control->muteSprite = mute.get();
    control->unMuteSprite = unmute.get();
  }
  // Both sprites are declared before the world, so they are destroyed after it and the raw
  // pointers held by the control and the image stay valid while the world is torn down.
  std::unique_ptr<platform::Sprite> mute =
      platform::Sprite::Solid("Test/Mute", platform::Colour::black());
  std::unique_ptr<platform::Sprite> unmute =
      platform::Sprite::Solid("Test/UnMute", platform::Colour::white());
  testing_support::TestWorld w;
  platform::AudioSource* source = nullptr;
  platform::Image* image = nullptr;
  SoundControl* control = nullptr;
};

TEST_F(SoundControlTest, EachPressSwitchesTheSourceAndThePicture) {
  EXPECT_FALSE(control->isMute);
  control->MuteButton();
  EXPECT_TRUE(control->isMute);
  EXPECT_FALSE(source->enabled());
  EXPECT_EQ(image->sprite, mute.get());
  // The second press must undo the first completely: flag, source and picture all return to the
  // unmuted state.
  control->MuteButton();
  EXPECT_FALSE(control->isMute);
  EXPECT_TRUE(source->enabled());
  EXPECT_EQ(image->sprite, unmute.get());
}

TEST_F(SoundControlTest, WithoutItsPlayerItReportsAndChangesNothing) {
  // Only the control's reference is cleared; the source lives on, so the test can still check that
  // it stayed enabled.
  control->player = nullptr;
  control->MuteButton();
  EXPECT_FALSE(control->isMute);
  EXPECT_TRUE(source->enabled());
  EXPECT_TRUE(w.logged("SoundControl.player is not set"));
}

TEST_F(SoundControlTest, WithoutItsImageItReportsAndChangesNothing) {
  // The image pointer must not be used after this line, so the test checks only the flag, the
  // source and the log.
  w->DestroyImmediate(image);
  control->MuteButton();
  EXPECT_FALSE(control->isMute);
  EXPECT_TRUE(source->enabled());
  EXPECT_TRUE(w.logged("has no Image"));
}

}  // namespace
