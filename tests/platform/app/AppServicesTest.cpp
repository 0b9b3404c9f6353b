// The app-services check answers from another thread, and a pending answer can be dropped.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/app/AppServices.h"

using namespace platform;

namespace {

class AppServicesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    AppServices::Shutdown();
    AppServices::SetSettings({});
  }
};

TEST_F(AppServicesTest, TheAnswerArrivesOnAnotherThread) {
  AppServices::SetSettings({0.01f, DependencyStatus::Available});
  std::mutex m;
  std::thread::id answeredOn;
  std::atomic<int> status{-1};
  AppServices::CheckDependenciesAsync([&](DependencyStatus s) {
    std::lock_guard<std::mutex> lock(m);
    answeredOn = std::this_thread::get_id();
    status = static_cast<int>(s);
  });
  AppServices::WaitForPendingChecks();
  std::lock_guard<std::mutex> lock(m);
  EXPECT_EQ(status, static_cast<int>(DependencyStatus::Available));
  EXPECT_NE(answeredOn, std::thread::id());
  EXPECT_NE(answeredOn, std::this_thread::get_id());
  EXPECT_EQ(AppServicesApp::DefaultInstance()->name(), "[DEFAULT]");
}

TEST_F(AppServicesTest, AFailedCheckReportsItsStatusByName) {
  AppServices::SetSettings({0, DependencyStatus::UnavailableUpdaterequired});
  std::atomic<int> status{-1};
  AppServices::CheckDependenciesAsync([&](DependencyStatus s) { status = static_cast<int>(s); });
  AppServices::WaitForPendingChecks();
  EXPECT_EQ(status, static_cast<int>(DependencyStatus::UnavailableUpdaterequired));
  EXPECT_STREQ(ToString(DependencyStatus::UnavailableUpdaterequired), "UnavailableUpdaterequired");
}

// The menu may be gone before the answer: Shutdown drops it instead of calling into it.
TEST_F(AppServicesTest, ShutdownDropsAnswersNotYetGiven) {
  AppServices::SetSettings({60.0f, DependencyStatus::Available});
  std::atomic<bool> called{false};
  AppServices::CheckDependenciesAsync([&](DependencyStatus) { called = true; });
  AppServices::Shutdown();
  EXPECT_FALSE(called);
}

}  // namespace
