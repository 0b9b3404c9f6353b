// The scene fader: covers the screen in real time (also while the game is paused), asks for
// the scene, uncovers the new scene and goes; one fade at a time.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/core/Time.h"
#include "platform/ui/SceneFader.h"

using namespace platform;

namespace {

// Scenes by name, each made of one object named after it.
class FakeScenes : public SceneProvider {
 public:
  explicit FakeScenes(std::vector<std::string>* loads) : loads_(loads) {}
  bool HasScene(const std::string& name) const override { return names_.count(name) > 0; }
  bool LoadInto(World& world, const std::string& name) override {
    loads_->push_back(name);
    world.CreateGameObject(name + "Root");
    return true;
  }

 private:
  std::set<std::string> names_{"MorvakWin", "GameMenuLoader"};
  std::vector<std::string>* loads_;
};

class SceneFaderTest : public ::testing::Test, public ui_test::UiFixture {
 protected:
  void SetUp() override { w->SetSceneProvider(std::make_unique<FakeScenes>(&loads)); }
  std::vector<std::string> loads;
};

TEST_F(SceneFaderTest, FadesOutInRealTimeWhilePausedThenLoadsAndFadesIn) {
  Time::SetTimeScale(0.001f);  // the pause
  SceneFader* fader = SceneFader::FadeTo("MorvakWin", Colour::black(), 1);
  ASSERT_NE(fader, nullptr);
  Ref<SceneFader> alive(fader);
  w.advance(0.5f);
  EXPECT_NEAR(fader->alpha(), 0.5f, 0.02f);
  EXPECT_FALSE(w->IsSceneLoadPending());
  w.advance(0.5f);
  EXPECT_EQ(fader->alpha(), 1);
  EXPECT_TRUE(w->IsSceneLoadPending()) << "the scene is asked for once the cover is full";
  w.step(2);  // the switch comes at the end of a later frame
  EXPECT_EQ(loads, (std::vector<std::string>{"MorvakWin"}));
  EXPECT_EQ(w->activeScene(), "MorvakWin");
  ASSERT_TRUE(alive) << "the fader lives through the load";
  EXPECT_LT(fader->alpha(), 1);
  w.advance(1.0f);
  EXPECT_FALSE(alive) << "gone once the new scene shows";
}

// A frame that took very long (the game stalled on a disk, say) counts as the world's maximum
// frame time, so the cover is not there all at once.
TEST_F(SceneFaderTest, ALongFrameCountsAsTheMaximumFrameTime) {
  SceneFader* fader = SceneFader::FadeTo("MorvakWin", Colour::black(), 1);
  w.step();
  const float before = fader->alpha();
  w->Step(10.0f);
  EXPECT_NEAR(fader->alpha() - before, w->time().maximumDeltaTime, 0.02f);
  EXPECT_FALSE(w->IsSceneLoadPending());
}

TEST_F(SceneFaderTest, TheSpeedMultiplierShortensTheFade) {
  SceneFader* fader = SceneFader::FadeTo("GameMenuLoader", Colour::black(), 2);
  w.advance(0.5f);
  EXPECT_EQ(fader->alpha(), 1);
  EXPECT_TRUE(w->IsSceneLoadPending());
}

TEST_F(SceneFaderTest, TheCoverIsAnImageOverEverythingThatTakesThePointer) {
  Button* play = ButtonBox("Play", {0, 0}, {1280, 720});
  int clicks = 0;
  play->AddListener([&] { ++clicks; });
  SceneFader::FadeTo("MorvakWin", {1, 1, 1, 1}, 1);
  w.advance(0.25f);
  const auto items = ui().DrawList();
  ASSERT_FALSE(items.empty());
  const Image* cover = dynamic_cast<const Image*>(items.back().graphic);
  ASSERT_NE(cover, nullptr);
  EXPECT_NEAR(cover->colour.a, 0.25f, 0.02f);
  EXPECT_EQ(cover->colour.r, 1);
  MouseClick({640, 360});
  EXPECT_EQ(clicks, 0);
}

TEST_F(SceneFaderTest, ASecondRequestWhileFadingIsIgnored) {
  SceneFader* first = SceneFader::FadeTo("MorvakWin", Colour::black(), 2);
  w.step();
  SceneFader* second = SceneFader::FadeTo("GameMenuLoader", Colour::black(), 2);
  EXPECT_EQ(second, first);
  EXPECT_TRUE(w.logged("fade to GameMenuLoader ignored: the fade to MorvakWin is still running"));
  w.advance(1.0f);
  EXPECT_EQ(loads, (std::vector<std::string>{"MorvakWin"}));
}

TEST_F(SceneFaderTest, AnUnknownSceneFadesBackInOnTheCurrentScene) {
  Ref<SceneFader> fader = SceneFader::FadeTo("MorvakLoose", Colour::black(), 2);
  w.advance(0.5f);
  EXPECT_TRUE(w.logged("Scene 'MorvakLoose' couldn't be loaded"));
  w.advance(0.6f);
  EXPECT_FALSE(fader);
  EXPECT_TRUE(loads.empty());
}

TEST_F(SceneFaderTest, ASpeedThatIsNotPositiveFadesAtSpeedOne) {
  SceneFader* fader = SceneFader::FadeTo("MorvakWin", Colour::black(), 0);
  EXPECT_TRUE(w.logged("is not a positive number"));
  w.advance(1.0f);
  EXPECT_EQ(fader->alpha(), 1);
}

}  // namespace
