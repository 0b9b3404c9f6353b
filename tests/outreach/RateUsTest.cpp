// The rating prompt on its template, with a clock the test sets: the first check stamps the
// time, the first prompt comes unconditionally, then the whole-hour interval; the three
// answers; a stored time that does not parse; the single instance and a copy's own check.
#include "outreach/RateUs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "outreach/CrossPromo.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Template.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIService.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using morvak::CrossPromo;
using morvak::RateUs;
using platform::Application;
using platform::PlayerPrefs;

namespace {

// 2026-12-24 10:59:59 UTC and whole hours from there.
constexpr std::int64_t kStamp = 1798109999;
// In seconds. kStamp + 1 = 1798110000 = 499475 * 3600, so kStamp is the last second of hour
// 499474.
constexpr std::int64_t kHour = 3600;

// The clock reads the fixture's now, so a test moves time by assigning to it, mostly through
// CheckAt, and never waits. Every test starts with a cross-promotion icon showing and no rating
// object.
class RateUsTest : public ::testing::Test {
 protected:
  RateUsTest() {
    // A real directory instead of memory, so that a test can save and read the file back.
    PlayerPrefs::Open(dir.path().string());
    // The function captures this fixture, so the destructor has to take it out again before the
    // fixture is gone.
    RateUs::SetClock([this] { return now; });
    Application::SetLauncher([](const std::vector<std::string>&) { return true; });
    Application::ClearOpenedURLs();
    // The cross-promotion icon the prompt hides and shows, fetching from nowhere.
    setenv("MORVAK_PROMO_HOST", "http://127.0.0.1:9", 1);
    // The variable is set just around this call, so objects placed later do not see it.
    Place("UI/CrossPromo");
    unsetenv("MORVAK_PROMO_HOST");
    CrossPromo::ShowCrossPromotionIcon();
  }
  ~RateUsTest() override {
    RateUs::SetClock({});
    Application::SetLauncher({});
  }
  platform::GameObject* Place(const std::string& path, bool checkOnStart = false) {
    auto* original = platform::Resources::Load<platform::Template>(path);
    EXPECT_NE(original, nullptr);
    w->BeginBatch();
    platform::GameObject* root =
        platform::Instantiate(original, {}, platform::Quaternion::identity());
    EXPECT_NE(root, nullptr) << w.log();
    // Written before the batch ends, so the object's start sees it. The cross-promotion template
    // has no RateUs component and skips this.
    if (auto* r = root->GetComponent<RateUs>()) r->checkRateOnStart = checkOnStart;
    w->EndBatch();
    return root;
  }
  RateUs* PlaceRateUs(bool checkOnStart = false) {
    auto* r = Place("UI/RateUs", checkOnStart)->GetComponent<RateUs>();
    // One frame, so that the object's start has run before the test goes on.
    w.step();
    return r;
  }
  // Without a rating object this is false rather than a null access.
  bool PromptShown() { return RateUs::i && RateUs::i->ratePanel->activeSelf(); }
  bool IconShown() { return CrossPromo::i->cpIcon->gameObject()->activeSelf(); }
  std::string Stored() { return PlayerPrefs::GetString("oldDateTime"); }
  // A check at `t`; whether it prompted. The panel is closed again (later) before the check.
  bool CheckAt(std::int64_t t) {
    // A panel left open by the previous check would be taken for a new prompt. LaterRate also
    // brings the icon back, so each check starts from the same state.
    if (PromptShown()) RateUs::i->LaterRate();
    now = t;
    RateUs::CheckRating();
    return PromptShown();
  }

  testing_support::TempDir dir;
  testing_support::TestWorld w;
  std::int64_t now = kStamp;
};

TEST_F(RateUsTest, TheFirstCheckOnlyStampsTheTimeTheSecondPromptsAtOnce) {
  PlaceRateUs();
  EXPECT_FALSE(CheckAt(kStamp));
  EXPECT_EQ(Stored(), std::to_string(kStamp));
  EXPECT_EQ(PlayerPrefs::GetInt("FirstTimeRateUs"), 0);
  // A minute is far short of the interval; this prompt comes because a time is stored and
  // FirstTimeRateUs is still 0.
  EXPECT_TRUE(CheckAt(kStamp + 60)) << "the first prompt is unconditional";
  EXPECT_EQ(PlayerPrefs::GetInt("FirstTimeRateUs"), 1);
  EXPECT_TRUE(IconShown()) << "the unconditional prompt leaves the icon as it is";
  EXPECT_EQ(Stored(), std::to_string(kStamp)) << "and does not re-stamp";
  EXPECT_FALSE(w.logged("worked"));
}

TEST_F(RateUsTest, TheIntervalCountsWholeHoursSince1970) {
  PlaceRateUs();
  // With a stored time and FirstTimeRateUs at 1 the stamping check and the unconditional prompt
  // are already behind, so the interval alone decides.
  PlayerPrefs::SetString("oldDateTime", std::to_string(kStamp));
  PlayerPrefs::SetInt("FirstTimeRateUs", 1);
  // 10:59:59 to 10:00:00 of the next day is 23 h 0 min 1 s, but 24 whole hours.
  const std::int64_t nextDayTen = kStamp + 23 * kHour + 1;
  EXPECT_FALSE(CheckAt(nextDayTen - 1));  // 09:59:59 of the next day: 23 whole hours
  // kStamp lies in hour 499474 and this time is the start of hour 499498, a difference of 24. One
  // second earlier is still hour 499497, a difference of 23.
  EXPECT_TRUE(CheckAt(nextDayTen));
  EXPECT_FALSE(IconShown()) << "the prompt hides the cross-promotion icon";
  EXPECT_TRUE(w.logged("worked"));
  EXPECT_EQ(Stored(), std::to_string(nextDayTen));
  // Counted from the new stamp, not from kStamp.
  EXPECT_FALSE(CheckAt(nextDayTen + 23 * kHour));
  EXPECT_TRUE(CheckAt(nextDayTen + 24 * kHour));
}

TEST_F(RateUsTest, ExactlyTwentyThreeHoursDoNothingTwentyFourPromptAndReStamp) {
  // Starting on a full hour makes the whole-hour difference equal to the time elapsed.
  const std::int64_t onTheHour = kStamp + 1;  // 11:00:00
  PlaceRateUs();
  PlayerPrefs::SetString("oldDateTime", std::to_string(onTheHour));
  PlayerPrefs::SetInt("FirstTimeRateUs", 1);
  EXPECT_FALSE(CheckAt(onTheHour + 23 * kHour));
  // A check that does not prompt must leave the stamp alone, or frequent checks would push the
  // prompt back forever.
  EXPECT_EQ(Stored(), std::to_string(onTheHour));
  EXPECT_TRUE(CheckAt(onTheHour + 24 * kHour));
  EXPECT_EQ(Stored(), std::to_string(onTheHour + 24 * kHour));
  // 47 hours after the start, but 23 after the stamp made at 24.
  EXPECT_FALSE(CheckAt(onTheHour + 47 * kHour));
  EXPECT_TRUE(CheckAt(onTheHour + 48 * kHour));
}

TEST_F(RateUsTest, AClockSetBackOnlyDelaysThePrompt) {
  PlaceRateUs();
  PlayerPrefs::SetString("oldDateTime", std::to_string(kStamp));
  PlayerPrefs::SetInt("FirstTimeRateUs", 1);
  // The difference is -100 hours, below the interval. The stamp is kept, so the count goes on from
  // it once the clock is right again.
  EXPECT_FALSE(CheckAt(kStamp - 100 * kHour));
  EXPECT_EQ(Stored(), std::to_string(kStamp));
}

struct AnswerCase {
  const char* name;
  // The last part of the button's path under RateUs/RatePanel/Box/.
  const char* button;
  int neverRate;
  bool opensStore;
};

class Answers : public RateUsTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(Answers, CloseThePromptShowTheIconAgainAndDecideTheNextPrompts) {
  const AnswerCase& c = GetParam();
  PlaceRateUs();
  PlayerPrefs::SetString("oldDateTime", std::to_string(kStamp));
  PlayerPrefs::SetInt("FirstTimeRateUs", 1);
  // Prompted through the interval because the unconditional prompt would not hide the icon. It
  // also stamps +24 h, so the closing check at +48 h is exactly 24 hours on and prompts unless
  // NeverRate is set.
  ASSERT_TRUE(CheckAt(kStamp + 24 * kHour));
  ASSERT_FALSE(IconShown());
  // Clicks the button in the template, so its link to the method is tested too.
  ASSERT_TRUE(
      w->GetService<platform::UIService>().Click(std::string("RateUs/RatePanel/Box/") + c.button));
  EXPECT_FALSE(PromptShown());
  EXPECT_TRUE(IconShown());
  EXPECT_EQ(PlayerPrefs::GetInt("NeverRate"), c.neverRate);
  EXPECT_EQ(Application::OpenedURLs(),
            c.opensStore
                ? std::vector<std::string>{"market://details?id=" + Application::identifier()}
                : std::vector<std::string>{});
  // After never and rate now no check prompts again; after later the interval rules.
  EXPECT_EQ(CheckAt(kStamp + 48 * kHour), c.neverRate == 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Answers,
                         ::testing::Values(AnswerCase{"Later", "Later", 0, false},
                                           AnswerCase{"Never", "Never", 1, false},
                                           AnswerCase{"RateNow", "RateNow", 1, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(RateUsTest, AStoredTimeThatDoesNotParseCountsAsNone) {
  PlaceRateUs();
  // "12abc" and " 12" would pass a lenient parser that skips spaces or stops at the first wrong
  // character; the last value does not fit in 64 bits.
  for (const char* bad : {"", "yesterday", "12abc", " 12", "99999999999999999999999"}) {
    PlayerPrefs::SetString("oldDateTime", bad);
    // Set back to 0 so that a bad value taken for a time would show: the check would prompt at
    // once instead of stamping.
    PlayerPrefs::SetInt("FirstTimeRateUs", 0);
    EXPECT_FALSE(CheckAt(kStamp)) << bad;
    EXPECT_EQ(Stored(), std::to_string(kStamp)) << bad;
    EXPECT_EQ(PlayerPrefs::GetInt("FirstTimeRateUs"), 0) << bad;
  }
  EXPECT_EQ(RateUs::ParseTime("-42"), -42);
  EXPECT_EQ(RateUs::ParseTime("1798109999"), kStamp);
}

TEST_F(RateUsTest, TheRatingWritesReachTheFileWithTheNextSave) {
  PlaceRateUs();
  CheckAt(kStamp);
  // The second check prompts and sets FirstTimeRateUs; the stamp stays at kStamp, as read back
  // below.
  CheckAt(kStamp + 1);
  RateUs::i->NeverRate();
  PlayerPrefs::Save();
  PlayerPrefs::Open(dir.path().string());  // read the file back
  EXPECT_EQ(PlayerPrefs::GetString("oldDateTime"), std::to_string(kStamp));
  EXPECT_EQ(PlayerPrefs::GetInt("FirstTimeRateUs"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("NeverRate"), 1);
}

TEST_F(RateUsTest, ACopyInALaterSceneRunsItsOwnCheckAndGoes) {
  RateUs* first = PlaceRateUs();
  EXPECT_EQ(RateUs::i.get(), first);
  // With checkRateOnStart the copy's start still checks: here the first check of the
  // installation, which stamps the time.
  platform::GameObject* copy = Place("UI/RateUs", true);
  // Taken before the step because the copy runs its start and is destroyed within that frame.
  platform::Ref<platform::GameObject> copyRef(copy);
  w.step();
  EXPECT_FALSE(copyRef);
  EXPECT_EQ(RateUs::i.get(), first);
  // The first object was placed without checkRateOnStart, so this stamp can only be the copy's
  // work.
  EXPECT_EQ(Stored(), std::to_string(kStamp));
  // A second copy's check prompts on the live object's panel, which stays.
  now = kStamp + 5;
  // A time is stored by now and FirstTimeRateUs is still 0, so this check gives the unconditional
  // prompt after just five seconds.
  Place("UI/RateUs", true);
  w.step();
  EXPECT_TRUE(PromptShown());
}

TEST_F(RateUsTest, WithoutARatingObjectTheCheckOnlyWarns) {
  // Both calls are static and can be made with no object; the fixture places none.
  RateUs::CheckRating();
  RateUs::ShowRatingUnconditionally();
  EXPECT_TRUE(w.logged("there is no rating object"));
}

TEST(RateUsRegistry, EveryOperationAndFieldIsRegisteredByName) {
  const platform::ClassInfo* c = platform::Registry::Get().Find("RateUs");
  ASSERT_NE(c, nullptr);
  // Looked up as text, so a renamed member would compile and be noticed only here or at run time.
  for (const char* f : {"i", "ratePanel", "checkRateOnStart", "showAfterHours"})
    EXPECT_NE(c->FindField(f), nullptr) << f;
  for (const char* m : {"CheckRating", "ShowRatingUnconditionally", "RateSequence", "RatingPopup",
                        "LaterRate", "NeverRate", "Rate"})
    EXPECT_NE(c->FindMethod(m), nullptr) << m;
  const platform::ClassInfo* r = platform::Registry::Get().Find("RatingManager");
  ASSERT_NE(r, nullptr);
  for (const char* f : {"MenuSceneIndex", "LevelCompleteSceneIndex", "LevelFailedSceneIndex"})
    EXPECT_NE(r->FindField(f), nullptr) << f;
}

}  // namespace
