// The render module alone carries no display backend: a program linked without the desktop
// modules (a headless build) runs, and asking it for a window says why there is none.
#include <gtest/gtest.h>

#include "platform/render/Display.h"
#include "support/TestWorld.h"

using namespace platform;

TEST(DisplayTest, WithoutBackendOpenFailsWithReasonAndFindsNothing) {
  testing_support::TestWorld w;
  EXPECT_FALSE(Display::available());
  std::string error;
  EXPECT_EQ(Display::Open(w.world(), {}, error), nullptr);
  EXPECT_NE(error.find("MORVAK_DESKTOP=OFF"), std::string::npos) << error;
  EXPECT_EQ(Display::Find(w.world()), nullptr);
}
