// The cross-promotion icon against a promotion host of our own on 127.0.0.1: the id file and
// the icon, error answers, a host that refuses, a body that never ends, an oversized body, a
// picture that is not a picture and ids that must not become addresses. Each case gives its
// log line, leaves the game running (the frame loop goes on while the network is slow) and
// opens nothing it should not.
#include "outreach/CrossPromo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "outreach/PromoServer.h"
#include "platform/anim/Animator.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/net/DownloadedImage.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UIService.h"
#include "support/TestWorld.h"

using morvak::CrossPromo;
using outreach_test::PromoServer;
using platform::Application;
using platform::Debug;

namespace {

// Counts frames, to show that the frame loop runs while a download is pending.
class FrameCounter : public platform::Behaviour {
 public:
  // Tests read this twice and use the difference, so the frames stepped before the first reading
  // do not matter.
  int frames = 0;
  void Update() override { ++frames; }
};

// Each test gets its own promotion host and its own world. The usual path is Place, which sets the
// object up and wakes it, then StepUntil, which runs frames until the network has answered, then
// checks on the object, the log and the list of opened addresses.
class CrossPromoTest : public ::testing::Test {
 protected:
  // The launcher is replaced by one that just reports success, so a tap starts no real program.
  // The list of opened addresses belongs to Application and not to this fixture, so it is emptied
  // here; the tests compare it as a whole and would trip over an entry from an earlier test.
  CrossPromoTest() {
    platform::PlayerPrefs::OpenInMemory();
    Application::SetLauncher([](const std::vector<std::string>&) { return true; });
    Application::ClearOpenedURLs();
    counter = w->CreateGameObject("Counter")->AddComponent<FrameCounter>();
  }
  ~CrossPromoTest() override { Application::SetLauncher({}); }

  // The cross-promotion template as the menu places it, fetching from `host`.
  CrossPromo* Place(const std::string& host, float timeout = CrossPromo::kTimeoutSeconds) {
    auto* original = platform::Resources::Load<platform::Template>("UI/CrossPromo");
    EXPECT_NE(original, nullptr);
    // The host is a setting of the object: given before it wakes, as a scene gives it.
    w->BeginBatch();
    // Instantiated inside the open batch, so the object exists and can be given its settings but
    // has not woken. After EndBatch a new host would come too late for the addresses built from
    // it.
    platform::GameObject* root =
        platform::Instantiate(original, {}, platform::Quaternion::identity());
    EXPECT_NE(root, nullptr) << w.log();
    auto* promo = root->GetComponent<CrossPromo>();
    promo->promotionHost = host;
    promo->timeoutSeconds = timeout;
    // The object wakes here. The first test reads textLink and imageLink right after Place,
    // without stepping a frame, so both must be built by the time this returns.
    w->EndBatch();
    return promo;
  }

  // Steps frames (with a short real pause each, for the network) until `done`; false if it
  // has not happened after `seconds` of real time.
  bool StepUntil(const std::function<bool()>& done, double seconds = 15) {
    // The steady clock keeps the limit right even if the system time is changed during the run.
    // The limit is real time, not game time, because the server answers in real time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      // Asked before the step, so a condition that already holds costs no frame.
      if (done()) return true;
      w.step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last look, since the final step or pause may have brought the result just as the time
    // ran out.
    return done();
  }
  // Compares the whole text of a line, so a longer line that merely contains the expected words
  // does not count. It searches everything since the last ClearLines, old lines included.
  bool Logged(const std::string& line) const {
    for (const auto& l : Debug::Lines())
      if (l.text == line) return true;
    return false;
  }
  // The result is what Click reports for the icon. Whether the tap opened anything has to be read
  // from Application::OpenedURLs().
  bool Tap() { return w->GetService<platform::UIService>().Click("CrossPromo/Icon"); }
  // Counts lines of level Error alone. The failure cases expect 0 here although their line has
  // been logged, so lines such as "Protocol Error!" must be logged at another level.
  int Errors() const {
    int n = 0;
    for (const auto& l : Debug::Lines())
      n += l.level == platform::LogLevel::Error;
    return n;
  }

  // Declared before the world, so it is built first and destroyed last: objects in the world have
  // a running host for as long as they exist.
  PromoServer server;
  testing_support::TestWorld w;
  FrameCounter* counter = nullptr;
};

TEST_F(CrossPromoTest, TheIdAndTheIconComeFromTheHostAndATapOpensThePromotedPage) {
  CrossPromo* promo = Place(server.Host("/ok"));
  EXPECT_EQ(promo->textLink, server.Host("/ok") + "/img_cp/id-android.txt");
  EXPECT_EQ(promo->imageLink, server.Host("/ok") + "/img_cp/256-android.png");
  CrossPromo::ShowCrossPromotionIcon();
  // Passes if the click finds no action or if it opens nothing. No frame has been stepped since
  // Place, so no answer can have been handled yet.
  EXPECT_FALSE(Tap() && !Application::OpenedURLs().empty()) << "no tap action while fetching";

  // Looks the component up on each call instead of keeping a pointer, because it may not be on the
  // icon yet; the wait below tests for null before it reads loaded.
  auto holder = [&] {
    return promo->cpIcon->gameObject()->GetComponent<platform::DownloadedImage>();
  };
  ASSERT_TRUE(StepUntil([&] { return holder() && holder()->loaded; })) << w.log();
  EXPECT_TRUE(Logged("Found Cross Promo Link: com.example.promoted"));
  // The host sends the name with a newline at its end, and neither the log line nor the address
  // may contain it.
  EXPECT_EQ(promo->link, "market://details?id=com.example.promoted");
  // The icon shows the host's picture.
  ASSERT_NE(promo->cpIcon->sprite, nullptr);
  // The icon points at the sprite that the download component holds, not at a copy, so that
  // component has to stay for as long as the picture is shown.
  EXPECT_EQ(promo->cpIcon->sprite, holder()->sprite.get());
  EXPECT_EQ(holder()->url, promo->imageLink);

  // A second fetch (by name) leaves one tap action.
  Debug::ClearLines();
  // The log was cleared just before because the first fetch left the same line, and the wait below
  // would otherwise end at once.
  ASSERT_TRUE(promo->CallMethod("GetLink", promo->textLink));
  ASSERT_TRUE(StepUntil([&] { return Logged("Found Cross Promo Link: com.example.promoted"); }));
  ASSERT_TRUE(Tap());
  // One tap must give exactly one entry. If the second fetch had added its action beside the
  // first, the address would be listed twice.
  EXPECT_EQ(Application::OpenedURLs(),
            std::vector<std::string>{"market://details?id=com.example.promoted"});
  EXPECT_EQ(Errors(), 0) << w.log();
}

TEST_F(CrossPromoTest, AWindowsLineEndingIsNotPartOfTheName) {
  CrossPromo* promo = Place(server.Host("/crlf"));
  // The link stays empty until an id has been accepted, so waiting for it covers both the fetch
  // and the check of the name.
  ASSERT_TRUE(StepUntil([&] { return !promo->link.empty(); })) << w.log();
  EXPECT_EQ(promo->link, "market://details?id=com.example.promoted");
}

struct FailureCase {
  // Also becomes the test's name, so it may hold only letters and digits. "EndlessBody" is
  // compared by text in the test body; renaming that row would silently drop its frame check.
  const char* name;
  const char* host;  // a prefix on the local server; "" for a host that refuses
  const char* line;  // the log line it gives
};

class FetchFailures : public CrossPromoTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FetchFailures, GiveTheirLogLineAndLeaveTheIconWithoutATapAction) {
  const FailureCase& c = GetParam();
  // *c.host is the first character, which is zero for "", so the empty prefix selects the refusing
  // host.
  const std::string host = *c.host ? server.Host(c.host) : PromoServer::RefusingHost();
  // One second instead of the default limit, because the endless body ends only when the limit is
  // reached.
  CrossPromo* promo = Place(host, 1.0f);
  platform::Sprite* scenePicture = promo->cpIcon->sprite;
  CrossPromo::ShowCrossPromotionIcon();
  const int framesBefore = counter->frames;
  ASSERT_TRUE(StepUntil([&] { return Logged(c.line); })) << w.log();
  // The frame loop went on meanwhile (an endless body takes the whole time limit).
  if (std::string(c.name) == "EndlessBody") {
    // With a 2 ms pause per step, one second leaves room for several hundred frames, so 30 allows
    // for a slow machine. A download that blocked the loop would add about one.
    EXPECT_GT(counter->frames - framesBefore, 30);
  }
  // A few more frames after the log line, so that a link or picture set late, after the failure
  // was reported, would still be caught below.
  w.step(5);
  // The TwoLines body begins with a valid name, so this holds only if the body is judged as a
  // whole and not by its first line.
  EXPECT_TRUE(promo->link.empty());
  EXPECT_FALSE(Logged("Found Cross Promo Link: com.example.promoted"));
  EXPECT_EQ(promo->cpIcon->sprite, scenePicture);
  // The menu still shows the icon; a tap opens nothing.
  EXPECT_TRUE(promo->cpIcon->gameObject()->activeInHierarchy());
  Tap();
  EXPECT_TRUE(Application::OpenedURLs().empty());
  EXPECT_EQ(Errors(), 0) << w.log();
}

// The rows fall into three groups: an error status gives "Protocol Error!", a connection that is
// refused or runs out of time gives "Connection Error!", and a body that arrives but is not
// accepted gives "Data Processing Error!".
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchFailures,
    ::testing::Values(FailureCase{"NotFound", "/missing", "Protocol Error!"},
                      FailureCase{"ServerError", "/broken", "Protocol Error!"},
                      FailureCase{"Refused", "", "Connection Error!"},
                      FailureCase{"EndlessBody", "/endless", "Connection Error!"},
                      FailureCase{"Oversized", "/oversized", "Data Processing Error!"},
                      FailureCase{"NotAPackageName", "/scheme", "Data Processing Error!"},
                      FailureCase{"Blank", "/spaces", "Data Processing Error!"},
                      FailureCase{"TwoLines", "/two-lines", "Data Processing Error!"},
                      FailureCase{"AnOption", "/option", "Data Processing Error!"},
                      FailureCase{"OnePart", "/one-part", "Data Processing Error!"},
                      FailureCase{"Empty", "/empty", "Data Processing Error!"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CrossPromoTest, APictureThatIsNotAPictureLeavesTheScenePictureAndTheTapWorks) {
  CrossPromo* promo = Place(server.Host("/not-a-picture"));
  platform::Sprite* scenePicture = promo->cpIcon->sprite;
  CrossPromo::ShowCrossPromotionIcon();
  ASSERT_TRUE(StepUntil([&] { return w.logged("not a picture"); })) << w.log();
  EXPECT_EQ(promo->cpIcon->sprite, scenePicture);
  // Tapped as soon as the picture is refused, with no further wait, so the id must have been
  // handled before the picture.
  ASSERT_TRUE(Tap());
  EXPECT_EQ(Application::OpenedURLs(),
            std::vector<std::string>{"market://details?id=com.example.promoted"});
}

// The file is the ordinary icon with 5000 x 5000 written into its header, so its length gives
// nothing away: the limit must be applied to the claimed size, 5000 * 5000 * 4 bytes = 100 MB.
TEST_F(CrossPromoTest, APictureOverTheSizeLimitIsNotDecoded) {
  CrossPromo* promo = Place(server.Host("/huge"));
  platform::Sprite* scenePicture = promo->cpIcon->sprite;
  ASSERT_TRUE(StepUntil([&] { return w.logged("over the limit"); })) << w.log();
  EXPECT_EQ(promo->cpIcon->sprite, scenePicture);
  EXPECT_EQ(promo->link, "market://details?id=com.example.promoted");
}

TEST_F(CrossPromoTest, ShowingAndHidingTheIconAndItsPulse) {
  CrossPromo* promo = Place(PromoServer::RefusingHost());
  platform::GameObject* icon = promo->cpIcon->gameObject();
  auto* animator = icon->GetComponent<platform::Animator>();
  EXPECT_FALSE(icon->activeSelf());
  // Made nearly transparent first, so that the alpha of 1 checked below can only come from the
  // show call.
  promo->cpIcon->colour = {1, 1, 1, 0.2f};
  CrossPromo::ShowCrossPromotionIcon();
  EXPECT_TRUE(icon->activeSelf());
  EXPECT_EQ(promo->cpIcon->colour.a, 1.0f);
  EXPECT_TRUE(animator->GetBool("Animate"));
  w.advance(0.3f);
  EXPECT_TRUE(animator->IsInState("Pulse"));
  EXPECT_GT(icon->transform()->localScale().x, 1.01f) << "a quarter into the pulse it has grown";
  CrossPromo::HideCrossPromotionIcon();
  EXPECT_FALSE(icon->activeSelf());
}

TEST_F(CrossPromoTest, ACopyInALaterSceneGoesBeforeItFetchesAndTheFirstKeepsItsLink) {
  CrossPromo* first = Place(server.Host("/ok"));
  // Waits for the first object's fetch to finish, so that the request counts below are settled
  // before the copy appears.
  ASSERT_TRUE(StepUntil([&] { return !first->link.empty(); })) << w.log();
  // Held through a Ref, which turns false once its object is destroyed; a plain pointer could not
  // show that.
  platform::Ref<CrossPromo> copy(Place(server.Host("/copy")));
  EXPECT_FALSE(copy) << "the copy is gone as it wakes";
  EXPECT_EQ(CrossPromo::i.get(), first);
  // Time enough for a request the copy had sent to reach the host.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  w.step(10);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(server.RequestsUnder("/copy"), 0) << "the copy asked the promotion host";
  // Exactly one: the copy's arrival did not make the first object ask again either.
  EXPECT_EQ(server.RequestsUnder("/ok/img_cp/id-android.txt"), 1);
  EXPECT_EQ(first->link, "market://details?id=com.example.promoted");
  CrossPromo::ShowCrossPromotionIcon();
  ASSERT_TRUE(Tap());
  EXPECT_EQ(Application::OpenedURLs(),
            std::vector<std::string>{"market://details?id=com.example.promoted"});
}

TEST_F(CrossPromoTest, WithoutAnObjectShowWarnsAndHideDoesNothing) {
  CrossPromo::HideCrossPromotionIcon();
  CrossPromo::ShowCrossPromotionIcon();
  EXPECT_TRUE(w.logged("no cross-promotion icon to show"));
  EXPECT_EQ(Errors(), 0);
}

TEST(CrossPromoPackageName, OnlyWellFormedStorePackageNamesPass) {
  struct Row {
    const char* body;
    const char* name;  // null: refused
  };
  // One newline at the end is dropped, two are refused. Each part between dots must be non-empty
  // and start with a letter; digits and underscores may follow.
  const Row rows[] = {
      {"com.example.game", "com.example.game"},
      {"com.example.game\n", "com.example.game"},
      {"com.Example_2.g3", "com.Example_2.g3"},
      {"com.example.game\n\n", nullptr},
      {"com.example.game ", nullptr},
      {"com..example", nullptr},
      {"com.example.", nullptr},
      {".com.example", nullptr},
      {"com.2example", nullptr},
      {"com.exa-mple", nullptr},
      {"com.example/../../etc", nullptr},
      {"market://details?id=x", nullptr},
      {"com.example\x01", nullptr},
  };
  for (const Row& r : rows) {
    const auto got = CrossPromo::PackageName(r.body);
    if (r.name) {
      ASSERT_TRUE(got.has_value()) << r.body;
      EXPECT_EQ(*got, r.name);
    } else {
      EXPECT_FALSE(got.has_value()) << r.body;
    }
  }
  // "a." and 253 letters make 255 characters, the longest name accepted; one more is refused.
  EXPECT_TRUE(CrossPromo::PackageName("a." + std::string(253, 'b')).has_value());
  EXPECT_FALSE(CrossPromo::PackageName("a." + std::string(254, 'b')).has_value());
}

// Names are looked up as text, as CallMethod("GetLink", ...) does above, so a renamed member would
// still compile and fail only at run time.
TEST(CrossPromoRegistry, EveryOperationAndFieldIsRegisteredByName) {
  const platform::ClassInfo* c = platform::Registry::Get().Find("CrossPromo");
  ASSERT_NE(c, nullptr);
  for (const char* f : {"i", "cpIcon", "imageLink", "textLink", "link", "promotionHost"})
    EXPECT_NE(c->FindField(f), nullptr) << f;
  for (const char* m : {"ShowCrossPromotionIcon", "HideCrossPromotionIcon", "GetLink", "GetImage",
                        "OnClickListener"})
    EXPECT_NE(c->FindMethod(m), nullptr) << m;
}

}  // namespace
