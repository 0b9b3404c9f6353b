// The app-services check answers from another thread, and a pending answer can be dropped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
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

namespace {

// The menu starts a check at every visit: threads that have answered are reaped by the next
// check instead of piling up until the end of the run.
TEST_F(AppServicesTest, FinishedChecksAreReapedByTheNextOne) {
  AppServices::SetSettings({0, DependencyStatus::Available});
  std::atomic<int> answers{0};
  for (int i = 0; i < 20; ++i) {
    AppServices::CheckDependenciesAsync([&](DependencyStatus) { ++answers; });
    while (answers.load() <= i)
      std::this_thread::yield();
  }
  // Each answered thread sets its finished flag just after the callback: give the last
  // ones a moment, then one more check reaps them all.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  AppServices::CheckDependenciesAsync([&](DependencyStatus) { ++answers; });
  EXPECT_LE(AppServices::PendingThreads(), 2u);
  AppServices::WaitForPendingChecks();
  EXPECT_EQ(answers.load(), 21);
  EXPECT_EQ(AppServices::PendingThreads(), 0u);
}

// A check still waiting stays in the list while a later one reaps around it.
TEST_F(AppServicesTest, ReapingLeavesAWaitingCheckAlone) {
  AppServices::SetSettings({60.0f, DependencyStatus::Available});
  std::atomic<bool> called{false};
  AppServices::CheckDependenciesAsync([&](DependencyStatus) { called = true; });
  AppServices::CheckDependenciesAsync([&](DependencyStatus) { called = true; });
  EXPECT_EQ(AppServices::PendingThreads(), 2u);
  AppServices::Shutdown();
  EXPECT_FALSE(called);
}

}  // namespace
