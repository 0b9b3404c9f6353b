// Controllers and clips by resource path, and a scene that names them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

class AnimationResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root is shared by the whole process, so the old value is kept for TearDown to put back.
    previousRoot = Resources::Root();
    root = temp.path();
    // Creates both levels at once. Write opens files but makes no directories, so this has to come
    // first.
    std::filesystem::create_directories(root / "resources" / "Anim");
    Write("Anim/Deer.json", R"({"parameters": [{"name": "animState", "type": "int"}],
                                "states": [{"name": "Idle"}, {"name": "Run"}],
                                "transitions": [{"from": "Any", "to": "Run",
                                                 "conditions": [{"parameter": "animState", "equals": 1}]}]})");
    // A straight rise of Animator.speed from 1 at time 0 to 3 at time 1.
    Write("Anim/HurtFlash.json",
          R"({"curves": [{"target": "Animator.speed", "keys": [[0, 1], [1, 3]]}]})");
    // The key "lenght" must stay as it is: the test of the bad file expects it to be rejected as
    // unknown.
    Write("Anim/Broken.json", R"({"states": [{"name": "Idle", "lenght": 1}]})");
    // The root is the directory above "resources", and the paths given to Load leave out both that
    // folder and the ".json" ending.
    Resources::SetRoot(root.string());
  }
  void TearDown() override { Resources::SetRoot(previousRoot); }
  void Write(const std::string& path, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be read straight away.
    std::ofstream(root / "resources" / path) << text;
  }

  std::string previousRoot;
  testing_support::TempDir temp{"morvak-anim"};
  std::filesystem::path root;
  TestWorld w;
};

TEST_F(AnimationResourcesTest, LoadedByPathAndShared) {
  AnimatorController* c = Resources::Load<AnimatorController>("Anim/Deer");
  ASSERT_NE(c, nullptr) << w.log();
  EXPECT_EQ(c->path, "Anim/Deer");
  EXPECT_EQ(c->states.size(), 2u);
  // Compares pointers: a second load by the same path must return the same object, not an equal
  // copy.
  EXPECT_EQ(Resources::Load<AnimatorController>("Anim/Deer"), c);
  AnimationClip* clip = Resources::Load<AnimationClip>("Anim/HurtFlash");
  ASSERT_NE(clip, nullptr) << w.log();
  // The file gives no name, so the clip is called after the last part of its path.
  EXPECT_EQ(clip->ClipName(), "HurtFlash");
}

TEST_F(AnimationResourcesTest, ABadFileIsReportedWithItsName) {
  EXPECT_EQ(Resources::Load<AnimatorController>("Anim/Broken"), nullptr);
  // The message names the file, the place inside it and the offending key, which is enough to find
  // the mistake.
  EXPECT_TRUE(w.logged("resources/Anim/Broken.json: states[0]: unknown key 'lenght'")) << w.log();
}

TEST_F(AnimationResourcesTest, ASceneNamesThemByPath) {
  ASSERT_TRUE(SceneLoader::LoadText(w.world(), R"({"objects": [
      {"name": "Deer", "components": [
        {"type": "Animator", "controller": "Anim/Deer"},
        {"type": "Animation", "clip": "Anim/HurtFlash"}]}]})",
                                    "scenes/Test.json"))
      << w.log();
  auto* animator = w->Find("Deer")->GetComponent<Animator>();
  auto* animation = w->Find("Deer")->GetComponent<Animation>();
  ASSERT_NE(animator->controller, nullptr);
  // Meets the condition of the transition from "Any" to "Run", which the animator follows while
  // the time advances.
  animator->SetInteger("animState", 1);
  animation->Play("HurtFlash");
  w.advance(0.5f);
  EXPECT_EQ(animator->currentStateName(), "Run");
  // Halfway between the keys, 1 + (3 - 1) * 0.5 = 2. The clip reaches the Animator on the same
  // object through its target name.
  EXPECT_NEAR(animator->speed, 2.0f, 1e-3f);
}

// One controller that can't be loaded rejects the whole scene, and the log names the path that the
// scene asked for.
TEST_F(AnimationResourcesTest, ASceneWithABrokenControllerIsNotLoaded) {
  EXPECT_FALSE(SceneLoader::LoadText(w.world(), R"({"objects": [
      {"name": "Deer", "components": [{"type": "Animator", "controller": "Anim/Broken"}]}]})",
                                     "scenes/Test.json"));
  EXPECT_TRUE(w.logged("Anim/Broken")) << w.log();
}

}  // namespace
