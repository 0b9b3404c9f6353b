// UI tweens: from `from` to `to` over their duration after their delay, in scaled or real
// time, reversed, back and forth, and faded.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/core/Time.h"
#include "platform/ui/UITween.h"

using namespace platform;

namespace {

// Gives the tests a panel with a tween that moves it from x = -300 to 0 in one second. A test
// changes the fields it cares about, calls Play or PlayReverse, advances the world's clock and
// reads the result back from the panel's layout, scale or image colour. Settings are made before
// the play call they are meant for.
class UITweenTest : public ::testing::Test, public ui_test::UiFixture {
 protected:
  void SetUp() override {
    panel = Box("MyTaskPanel", {0, 0}, {300, 200});
    tween = panel->AddComponent<UITween>();
    tween->kind = UITween::Kind::Position;
    tween->from = {-300, 0, 0};
    tween->to = {0, 0, 0};
    tween->duration = 1;
  }
  Vector2 position() const { return panel->GetComponent<RectLayout>()->anchoredPosition; }
  GameObject* panel = nullptr;
  UITween* tween = nullptr;
};

TEST_F(UITweenTest, MovesFromToOverItsDurationAfterItsDelay) {
  tween->delay = 0.5f;
  tween->Play();
  EXPECT_EQ(position(), (Vector2{-300, 0})) << "at its start at once";
  EXPECT_TRUE(tween->isPlaying());
  w.advance(0.45f);
  EXPECT_EQ(position(), (Vector2{-300, 0})) << "still waiting out the delay";
  // One second in all, less the 0.5 delay, leaves the move half done at -150.
  w.advance(0.55f);
  EXPECT_NEAR(position().x, -150, 0.5f);
  EXPECT_TRUE(tween->isPlaying());
  w.advance(0.55f);
  EXPECT_EQ(position(), (Vector2{0, 0}));
  EXPECT_FALSE(tween->isPlaying());
}

TEST_F(UITweenTest, PlayReverseGoesFromToBackToFrom) {
  tween->PlayReverse();
  // A quarter of the way back from 0 towards -300 is -75.
  w.advance(0.25f);
  EXPECT_NEAR(position().x, -75, 0.5f);
  w.advance(0.8f);
  EXPECT_EQ(position(), (Vector2{-300, 0}));
}

TEST_F(UITweenTest, ScaledTimeSlowsWithThePauseUnscaledDoesNot) {
  Time::SetTimeScale(0.001f);
  tween->Play();
  // At this scale one second counts as 0.001, so the panel moves about 0.3 pixels and stays within
  // the tolerance of 1.
  w.advance(1);
  EXPECT_TRUE(tween->isPlaying());
  EXPECT_NEAR(position().x, -300, 1);
  tween->unscaledTime = true;
  tween->Play();
  w.advance(1.01f);
  EXPECT_FALSE(tween->isPlaying());
  EXPECT_EQ(position(), (Vector2{0, 0}));
}

TEST_F(UITweenTest, PingPongGoesThereAndBackForEachRound) {
  tween->loop = UITween::Loop::PingPong;
  // One round is the way there and the way back, so it lasts two seconds with a duration of one.
  tween->loopCount = 1;
  tween->Play();
  w.advance(1);
  EXPECT_NEAR(position().x, 0, 0.5f);
  // At 1.5 seconds the panel is halfway through its return.
  w.advance(0.5f);
  EXPECT_NEAR(position().x, -150, 0.5f);
  EXPECT_TRUE(tween->isPlaying());
  w.advance(0.6f);
  EXPECT_FALSE(tween->isPlaying());
  EXPECT_EQ(position(), (Vector2{-300, 0}));
}

TEST_F(UITweenTest, AlphaFadesEveryGraphicOnAndUnderTheObject) {
  auto* bg = panel->AddComponent<Image>();
  auto* icon = ImageBox("Icon", {0, 0}, {20, 20}, panel);
  tween->kind = UITween::Kind::Alpha;
  tween->fromAlpha = 1;
  tween->toAlpha = 0;
  tween->Play();
  w.advance(0.5f);
  EXPECT_NEAR(bg->colour.a, 0.5f, 0.01f);
  // The child gets exactly the same alpha as its parent's image.
  EXPECT_EQ(icon->colour.a, bg->colour.a);
}

TEST_F(UITweenTest, ScaleWithAnEasingCurveEndsExactlyAtItsTarget) {
  tween->kind = UITween::Kind::Scale;
  tween->from = {0, 0, 0};
  tween->to = {1, 1, 1};
  tween->ease = UITween::Ease::OutBack;
  tween->Play();
  w.advance(0.7f);
  EXPECT_GT(panel->transform()->localScale().x, 1) << "out-back overshoots on the way";
  w.advance(0.4f);
  EXPECT_EQ(panel->transform()->localScale(), (Vector3{1, 1, 1}));
}

TEST_F(UITweenTest, PlayOnEnableRestartsWhenTheObjectIsShown) {
  tween->playOnEnable = true;
  // The panel is already active, so it has to be hidden first for showing it to count as an
  // enable.
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_TRUE(tween->isPlaying());
  w.advance(0.5f);
  panel->SetActive(false);
  // Two seconds would be more than enough to finish the tween if it ran while hidden.
  w.advance(2);
  EXPECT_NEAR(position().x, -150, 0.5f) << "an inactive tween waits";
  panel->SetActive(true);
  EXPECT_EQ(position(), (Vector2{-300, 0}));
}

}  // namespace
