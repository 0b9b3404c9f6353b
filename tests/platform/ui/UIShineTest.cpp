// The shine effect: sweeps across its graphic, rests, sweeps again; Enable and Disable.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/UIShine.h"

using namespace platform;

namespace {

// Advances a test world through one sweep, the rest after it and part of the next, then switches
// the effect off and on to see it begin afresh.
TEST(UIShineTest, SweepsRestsAndStartsOverWhenEnabledAgain) {
  ui_test::UiFixture f;
  auto* shine = f.ButtonBox("Level1", {0, 0}, {100, 100})->gameObject()->AddComponent<UIShine>();
  shine->duration = 1;
  shine->interval = 1;
  EXPECT_TRUE(shine->sweeping());
  f.w.advance(0.5f);
  EXPECT_NEAR(shine->location(), 0.5f, 0.02f);
  f.w.advance(0.75f);
  EXPECT_FALSE(shine->sweeping()) << "resting between sweeps";
  // 2.25 seconds have passed: one sweeping, one resting, and a quarter of the second sweep.
  f.w.advance(1);
  EXPECT_TRUE(shine->sweeping());
  EXPECT_NEAR(shine->location(), 0.25f, 0.02f);

  shine->Disable();
  EXPECT_FALSE(shine->isShining());
  EXPECT_FALSE(shine->sweeping());
  f.w.advance(0.3f);
  shine->Enable();
  EXPECT_TRUE(shine->isShining());
  EXPECT_EQ(shine->location(), 0) << "a new sweep from the start edge";
}

}  // namespace
