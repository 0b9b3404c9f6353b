// The level scene file and the scenes it fades to, as the game loads them from assets/: they
// load without errors, every object reference the manager has is filled, and the start of a
// level builds what the mode and the level ask for.
#include <gtest/gtest.h>

#include <string>

#include "audio/MusicScript.h"
#include "audio/SoundScript.h"
#include "camera/FreeLookCameraRig.h"
#include "level/MorvakGameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/reflect/Registry.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/SceneFader.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIService.h"
#include "support/TestWorld.h"

using morvak::MorvakGameManager;
using platform::GameObject;
using platform::PlayerPrefs;

namespace {

// Shared set-up for the tests of this scene. A test may store extra preferences, then calls Start,
// which writes the mode and level, loads the scene and leaves the manager in `manager`. From there
// the checks read the world by object path, the stored preferences and the log.
class LevelScene : public ::testing::Test {
 protected:
  // Preferences live in memory and the scene provider is in place before a test body runs, so a
  // test can set more keys ahead of Start and nothing carries over through a stored file.
  LevelScene() {
    PlayerPrefs::OpenInMemory();
    platform::InstallSceneProvider(w.world());
  }
  // The three keys are written before the load because the scene picks its content from them as it
  // starts. The result goes into `manager` rather than a return value, since gtest's ASSERT macros
  // need a function that returns void.
  void Start(const std::string& mode, int lvl, int freeMode = 0) {
    PlayerPrefs::SetString("Mode", mode);
    PlayerPrefs::SetInt("Level", lvl);
    PlayerPrefs::SetInt("FreeMode", freeMode);
    ASSERT_TRUE(w->LoadSceneNow("MorvakGame")) << w.log();
    // One frame runs before the lookup, so the tests see the level after its start-up and not just
    // as loaded.
    w.step();
    manager = w->FindObjectOfType<MorvakGameManager>();
    ASSERT_NE(manager, nullptr);
  }
  // True only if the object and all its parents are active. A path that finds nothing fails the
  // test here, so EXPECT_FALSE(Active(...)) cannot pass on a misspelt or renamed object.
  bool Active(const std::string& path) {
    GameObject* g = w->FindByPath(path);
    EXPECT_NE(g, nullptr) << path;
    return g && g->activeInHierarchy();
  }
  // A missing object or Text also gives "", but records a failure first; an expected empty label
  // therefore still proves that the label exists.
  std::string Label(const std::string& path) {
    GameObject* g = w->FindByPath(path);
    auto* t = g ? g->GetComponent<platform::Text>() : nullptr;
    EXPECT_NE(t, nullptr) << path;
    return t ? t->text : "";
  }
  // Counts lines of level Error only; warnings do not fail the tests that expect 0.
  int errors() const {
    int n = 0;
    for (const auto& l : platform::Debug::Lines())
      n += l.level == platform::LogLevel::Error;
    return n;
  }

  testing_support::TestWorld w;
  // Null until Start has succeeded. The object belongs to the loaded scene, so the pointer must
  // not be used once another scene has replaced it.
  MorvakGameManager* manager = nullptr;
};

TEST_F(LevelScene, EveryReferenceOfTheManagerIsFilled) {
  Start("Snow", 0);
  const platform::ClassInfo* info = platform::Registry::Get().Find("MorvakGameManager");
  ASSERT_NE(info, nullptr);
  int references = 0;
  for (const platform::FieldInfo& f : info->fields) {
    // rfind(prefix, 0) == 0 is a "starts with" test, so type names that carry more text after the
    // prefix count as references too.
    const bool reference = f.typeName.rfind("GameObject", 0) == 0 ||
                           f.typeName.rfind("component", 0) == 0 ||
                           f.typeName.rfind("resource", 0) == 0;
    // Filled at run time, or declared and never used.
    if (!reference || f.name == "SpawnAnimals" || f.name == "LevelsContentJungle") continue;
    ++references;
    const std::string value = f.format(*manager);
    // The search covers the whole formatted value, so a list with a single null entry fails as
    // well as a lone null reference. An empty list has no "null" in it and is caught by the "[]"
    // check.
    EXPECT_EQ(value.find("null"), std::string::npos) << f.name << " = " << value;
    EXPECT_NE(value, "[]") << f.name;
  }
  // Without a lower bound the loop would pass if the type names changed and the filter matched
  // nothing.
  EXPECT_GE(references, 40);
  EXPECT_EQ(manager->LevelsContent.size(), 20u);
  EXPECT_EQ(manager->TargetSprite.size(), 7u);
  EXPECT_EQ(manager->TargetImages.size(), 3u);
  EXPECT_EQ(manager->Level8WayPoints.size(), 4u);
  EXPECT_EQ(errors(), 0) << w.log();
}

TEST_F(LevelScene, ASnowLevelBuildsItsEnvironmentTasksAndHud) {
  Start("Snow", 9);
  EXPECT_TRUE(Active("SnowEnvironment"));
  EXPECT_FALSE(Active("JungleEnvironment"));
  // The stored level counts from 0 while the snow content counts from 1: level 9 is Level10.
  EXPECT_TRUE(Active("LevelsContent/Level10"));
  EXPECT_TRUE(Active("PlayerAnimals/Morvak"));
  EXPECT_TRUE(Active("Canvas/HUD/PlayerIcon/Morvak"));
  EXPECT_TRUE(Active("PlayerCam"));
  EXPECT_TRUE(Active("Canvas/ObjectivePanel"));
  EXPECT_EQ(Label("Canvas/HUD/MyTaskPanel/Task1/Target"), "/2");
  EXPECT_EQ(Label("Canvas/HUD/MyTaskPanel/Task2/Target"), "/3");
  // This level has two tasks, so the third slot stays in the HUD with an empty target and its
  // icon's Image switched off.
  EXPECT_EQ(Label("Canvas/HUD/MyTaskPanel/Task3/Target"), "");
  EXPECT_FALSE(w->FindByPath("Canvas/HUD/MyTaskPanel/Task3/Icon")
                   ->GetComponent<platform::Image>()
                   ->enabled());
  EXPECT_EQ(w->FindByPath("Canvas/HUD/MyTaskPanel/Task2/Icon")
                ->GetComponent<platform::Image>()
                ->sprite->path,
            "Sprites/Icons/Deer");
  EXPECT_TRUE(Active("Canvas/PausePanel/SoundOnButton") == false);  // inside the hidden pause panel
  // activeSelf ignores the hidden parent, so it tells which of the two buttons will show once the
  // panel opens. No "Sound" value was stored, which gives the "on" button.
  EXPECT_TRUE(w->FindByPath("Canvas/PausePanel/SoundOnButton")->activeSelf());
  EXPECT_FALSE(w->FindByPath("Canvas/PausePanel/SoundOffButton")->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 9);
  EXPECT_TRUE(morvak::MusicScript::instance &&
              morvak::MusicScript::instance->source()->isPlaying());
  EXPECT_EQ(errors(), 0) << w.log();
}

TEST_F(LevelScene, AJungleRaceLevelBuildsTheJungleAndPlaysTheRaceMusic) {
  // Start does not write this key, so it has to be set beforehand. Value 1 brings the Lioness; the
  // snow test leaves it unset and gets Morvak.
  PlayerPrefs::SetInt("CurrentPlayer", 1);
  Start("Jungle", 11);
  EXPECT_FALSE(Active("SnowEnvironment"));
  EXPECT_TRUE(Active("JungleEnvironment"));
  // The snow rule of level plus one does not hold here: jungle level 11 uses the content object
  // Level5.
  EXPECT_TRUE(Active("LevelsContent/Level5"));
  EXPECT_TRUE(Active("PlayerAnimals/Lioness"));
  EXPECT_FALSE(Active("PlayerAnimals/Morvak"));
  auto& look = w->GetService<platform::RenderSettings>();
  EXPECT_EQ(look.skybox, "JungleSky");
  EXPECT_TRUE(look.fog);
  // The race has its own source, and the usual music must be silent while it plays.
  EXPECT_TRUE(w->FindByPath("RacingSound")->GetComponent<platform::AudioSource>()->isPlaying());
  EXPECT_FALSE(morvak::MusicScript::instance->source()->isPlaying());
  EXPECT_EQ(errors(), 0) << w.log();
}

// The jungle's groups of trees, floor patches and the wood beyond the rim load from their
// compact rows as the objects they were when each copy was written out in full: these
// copies and counts are taken from that form of the file.
TEST_F(LevelScene, TheJunglesGrowthIsTheSameObjectsAsWhenWrittenOut) {
  Start("Jungle", 0);
  struct Copy {
    const char* path;
    platform::Vector3 position;
    float yaw;  // degrees
    const char* model;
    float scale;
    platform::Colour colour;  // clear: the model's own coat
  };
  // The samples include the last copy of each group (140, 460 and 22, the same as the child counts
  // below), so a row lost or numbered wrongly on the way shows up at the end of its group.
  const Copy copies[] = {
      {"Canopy/TreeGiant1",
       {9.4f, -0.01f, -42.3f},
       35,
       "TreeGiant",
       0.85f,
       {0.166f, 0.404f, 0.159f, 1}},
      {"Canopy/TreeSlim41",
       {-38.6f, 0.18f, -3.2f},
       337,
       "TreeSlim",
       1.08f,
       {0.155f, 0.376f, 0.148f, 1}},
      {"Canopy/PalmJungle140",
       {-64.2f, 2.30f, 73.1f},
       48,
       "PalmJungle",
       1.02f,
       {0.224f, 0.508f, 0.207f, 1}},
      {"Understorey/Patch1",
       {6.8f, -0.05f, -7.8f},
       245,
       "FloorPatchC",
       0.97f,
       {0.432f, 0.734f, 0.281f, 1}},
      {"Understorey/Patch460",
       {-62.8f, 2.00f, 70.3f},
       39,
       "FloorPatchA",
       0.99f,
       {0.207f, 0.476f, 0.162f, 1}},
      {"ForestWall/Wall22",
       {-33.9f, 11.56f, 128.6f},
       345,
       "ForestWall",
       1.18f,
       platform::Colour::clear()},
  };
  for (const Copy& c : copies) {
    SCOPED_TRACE(c.path);
    GameObject* g = w->FindByPath(std::string("JungleEnvironment/") + c.path);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->transform()->localPosition(), c.position);
    const platform::Quaternion q = g->transform()->localRotation();
    // The expected rotation comes from the same Euler function, which is why the four parts can be
    // compared exactly, without a tolerance.
    const platform::Quaternion want = platform::Quaternion::Euler({0, c.yaw, 0});
    EXPECT_EQ(q.x, want.x);
    EXPECT_EQ(q.y, want.y);
    EXPECT_EQ(q.z, want.z);
    EXPECT_EQ(q.w, want.w);
    // Size belongs to the renderer's scale and the turn to the transform. The transform's scale
    // must stay 1 and the renderer's own yaw 0, or either would be applied twice.
    EXPECT_EQ(g->transform()->localScale(), (platform::Vector3{1, 1, 1}));
    EXPECT_EQ(g->components().size(), 2u);
    auto* m = g->GetComponent<platform::ModelRenderer>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->model, c.model);
    EXPECT_EQ(m->scale, c.scale);
    EXPECT_EQ(m->colour, c.colour);
    EXPECT_EQ(m->offset, (platform::Vector3{}));
    EXPECT_EQ(m->yaw, 0);
  }
  EXPECT_EQ(w->FindByPath("JungleEnvironment/Canopy")->transform()->childCount(), 140);
  EXPECT_EQ(w->FindByPath("JungleEnvironment/Understorey")->transform()->childCount(), 460);
  EXPECT_EQ(w->FindByPath("JungleEnvironment/ForestWall")->transform()->childCount(), 22);
  EXPECT_EQ(errors(), 0) << w.log();
}

TEST_F(LevelScene, FreeRoamHidesTheTaskHud) {
  // Free mode is a key of its own beside the mode and level, which are still set.
  Start("Snow", 0, 1);
  EXPECT_TRUE(Active("FreeModeAnimals"));
  EXPECT_FALSE(Active("Canvas/HUD/MyTaskPanel"));
  EXPECT_FALSE(Active("Canvas/HUD/MyTaskButton"));
  EXPECT_FALSE(Active("Canvas/ObjectivePanel"));
}

TEST_F(LevelScene, TheHudButtonsWorkByClick) {
  // The clicks below form one session: each step relies on the state left by the one before, so
  // their order matters.
  Start("Snow", 1);
  auto& ui = w->GetService<platform::UIService>();
  EXPECT_TRUE(ui.Click("Canvas/HUD/PauseButton"));
  EXPECT_TRUE(Active("Canvas/PausePanel"));
  // Pausing slows time to a thousandth instead of stopping it at 0; Resume must bring back exactly
  // 1.
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 0.001f);
  // Sound off by its switch: the state is stored and the partner button takes over.
  EXPECT_TRUE(ui.Click("Canvas/PausePanel/SoundOnButton"));
  // The stored value is inverted: 1 means off, for "Sound" and for "Music" alike.
  EXPECT_EQ(PlayerPrefs::GetInt("Sound"), 1);
  EXPECT_TRUE(Active("Canvas/PausePanel/SoundOffButton"));
  EXPECT_FALSE(Active("Canvas/PausePanel/SoundOnButton"));
  EXPECT_TRUE(ui.Click("Canvas/PausePanel/MusicOnButton"));
  EXPECT_EQ(PlayerPrefs::GetInt("Music"), 1);
  EXPECT_FALSE(morvak::MusicScript::instance->source()->isPlaying());
  EXPECT_TRUE(Active("Canvas/PausePanel/MusicOffButton"));
  EXPECT_TRUE(ui.Click("Canvas/PausePanel/Resume"));
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1);
  w.advance(0.6f);
  EXPECT_FALSE(Active("Canvas/PausePanel"));
  // The objective's Ok, then the task panel gives way to its button three seconds later.
  EXPECT_TRUE(ui.Click("Canvas/ObjectivePanel/OkButton"));
  w.advance(0.6f);
  EXPECT_FALSE(Active("Canvas/ObjectivePanel"));
  // With the 0.6 seconds above, 3.6 have passed since Ok: the three-second wait and 0.6 for the
  // button to move in.
  w.advance(3.0f);
  auto* button = w->FindByPath("Canvas/HUD/MyTaskButton")->GetComponent<platform::RectLayout>();
  // The button and the panel are judged by position, not by being active; x = 20 is the place of
  // each when it is in view.
  EXPECT_FLOAT_EQ(button->anchoredPosition.x, 20);
  EXPECT_TRUE(ui.Click("Canvas/HUD/MyTaskButton"));  // brings the panel back
  w.advance(0.6f);
  EXPECT_FLOAT_EQ(w->FindByPath("Canvas/HUD/MyTaskPanel")
                      ->GetComponent<platform::RectLayout>()
                      ->anchoredPosition.x,
                  20);
  EXPECT_EQ(errors(), 0) << w.log();
}

TEST_F(LevelScene, ThePreyHealthPanelHasItsParts) {
  Start("Snow", 1);
  // The health is a fraction of 1 and the label shows it out of 100: 0.6 gives "60/ 100", with the
  // space after the slash. The call itself also brings up the panel.
  manager->UpdateEnemyHealth(0.6f, "Deer", manager->TargetSprite[1]);
  EXPECT_TRUE(Active("Canvas/HUD/AnimalHealthContainer"));
  EXPECT_EQ(Label("Canvas/HUD/AnimalHealthContainer/BarBG/HealthBar/HealthText"), "60/ 100");
  EXPECT_EQ(Label("Canvas/HUD/AnimalHealthContainer/EnemyName"), "Deer");
  EXPECT_EQ(errors(), 0) << w.log();
}

struct ResultRow {
  const char* name;
  int level;  // "Level" at the end; the level started at 4
  const char* scene;
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LevelSceneEnd : public LevelScene, public ::testing::WithParamInterface<ResultRow> {};

TEST_P(LevelSceneEnd, FadesToTheResultSceneByName) {
  Start("Snow", 4);
  // Changed after the start, as the end of a level would leave it: 5, one past the level started,
  // leads to the win scene, and an unchanged 4 to the losing one.
  PlayerPrefs::SetInt("Level", GetParam().level);
  manager->ReLoadScene();
  // The fade takes a number of frames. The limit of 120 turns a scene that never arrives into a
  // failed check instead of an endless loop.
  for (int i = 0; i < 120 && w->activeScene() != GetParam().scene; ++i)
    w.step();
  EXPECT_EQ(w->activeScene(), GetParam().scene);
  w.step(60);  // the fade back in
  // The run's players came along; the result scene's copies removed themselves.
  EXPECT_EQ(w->FindObjectsOfType<morvak::SoundScript>().size(), 1u);
  EXPECT_EQ(w->FindObjectsOfType<morvak::MusicScript>().size(), 1u);
  EXPECT_EQ(errors(), 0) << w.log();
}

INSTANTIATE_TEST_SUITE_P(Results, LevelSceneEnd,
                         ::testing::Values(ResultRow{"Won", 5, "MorvakWin"},
                                           ResultRow{"Lost", 4, "MorvakLoose"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LevelScene, TheFreeLookRigTiltsFrom45UpTo75Down) {
  Start("Snow", 1);
  auto* rig = w->FindByPath("PlayerCam")->GetComponent<morvak::FreeLookCameraRig>();
  ASSERT_NE(rig, nullptr);
  // Both limits are positive numbers, the upward one included, although its name says Min.
  EXPECT_FLOAT_EQ(rig->m_TiltMin, 45);
  EXPECT_FLOAT_EQ(rig->m_TiltMax, 75);
}

TEST_F(LevelScene, TheLoadingScenesLoad) {
  // The scenes load one after another into the same world, without Start and so without any level
  // preferences. A failed load does not stop the rest, and the frame after each lets errors from
  // its start-up reach the count at the end.
  for (const char* name : {"GameMenuLoader", "MorvakGameLoading", "MorvakWin", "MorvakLoose"}) {
    EXPECT_TRUE(w->LoadSceneNow(name)) << name << "\n" << w.log();
    w.step();
  }
  EXPECT_EQ(errors(), 0) << w.log();
}

}  // namespace
