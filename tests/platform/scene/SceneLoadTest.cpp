// Loading good scenes: objects, transforms, fields and references both ways, bound calls,
// waking order, and loading by name through the frame loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SceneProbes.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

using namespace platform;
using scene_test::Events;
using scene_test::FakeText;
using scene_test::Panel;
using scene_test::Probe;
using scene_test::TempAssets;
using testing_support::TestWorld;

namespace {

// Each test writes its JSON into a temporary assets folder, loads it into a fresh world, then
// looks objects up by path and compares their fields. The probes append what they do to the shared
// list behind Events(), so a test that checks order clears the list before the step it measures.
// Most tests load straight from a file or a string; those that load by name install a scene
// provider on the world first.
class SceneLoadTest : public ::testing::Test {
 protected:
  // The same name makes the written path and the path handed to the loader, so the two must keep
  // agreeing on scenes/<name>.json. The loader's result is passed back unasserted, leaving each
  // test to expect success or failure.
  bool Load(const std::string& name, const std::string& text) {
    assets.Write("scenes/" + name + ".json", text);
    return SceneLoader::LoadFile(w.world(), SceneLoader::SceneFile(name));
  }
  // Null means either no object at the path or an object without a Probe, so callers assert the
  // pointer before using it.
  Probe* ProbeAt(const std::string& path) {
    GameObject* go = w->FindByPath(path);
    return go ? go->GetComponent<Probe>() : nullptr;
  }
  // Declared before the world because members are destroyed in reverse order: the world goes
  // first, while the folder its resources came from still exists.
  TempAssets assets;
  TestWorld w;
};

// The manager names the health bar before the bar exists in the file; the bar names the
// manager back.
const char* const kHud = R"(// The HUD and its manager
{ "objects": [
  { "name": "Manager", "tag": "GameController",
    "components": [ { "type": "Probe", "label": "manager", "count": 3, "flag": true,
                      "other": "Canvas/HUD/HealthBar",      /* forward */
                      "peer": "Canvas/HUD/HealthBar#Probe",
                      "targets": ["Canvas", "Canvas/HUD", null],
                      "text": "Notes/Hello", "offset": [1, 2, 3], "tint": [1, 0, 0, 0.5],
                      "mass": 0, "mood": 1, "side": 2, "share": 1 } ] },
  { "name": "Canvas", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
    "children": [
      { "name": "HUD", "active": false, "children": [
        { "name": "HealthBar",
          "components": [ { "type": "Probe", "label": "bar", "peer": "Manager", "other": "Manager",
                            "speed": 4 },
                          { "type": "Panel", "probe": "Canvas/HUD/HealthBar", "any": "Manager#Probe",
                            "enabled": false } ] } ] } ] }
] })";

TEST_F(SceneLoadTest, ObjectsFieldsAndReferencesBothWays) {
  // Must be on disk before the load, because Manager's "text" field names it, without the
  // extension.
  assets.Write("resources/Notes/Hello.txt", "hello");
  ASSERT_TRUE(Load("Hud", kHud)) << w.log();

  GameObject* manager = w->FindByPath("Manager");
  GameObject* canvas = w->FindByPath("Canvas");
  GameObject* hud = w->FindByPath("Canvas/HUD");
  GameObject* bar = w->FindByPath("Canvas/HUD/HealthBar");
  ASSERT_TRUE(manager && canvas && hud && bar);
  // Only Manager and Canvas are roots; HUD and HealthBar hang below Canvas.
  EXPECT_EQ(w->RootObjects().size(), 2u);

  EXPECT_EQ(manager->tag, "GameController");
  EXPECT_EQ(canvas->tag, "Untagged");
  EXPECT_EQ(canvas->transform()->localPosition(), Vector3(1, 2, 3));
  EXPECT_NEAR(canvas->transform()->localEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(canvas->transform()->localScale(), Vector3(2, 2, 2));
  EXPECT_FALSE(hud->activeSelf());
  // The bar has no "active" entry of its own; it is inactive because its parent HUD is.
  EXPECT_FALSE(bar->activeInHierarchy());

  Probe* m = manager->GetComponent<Probe>();
  Probe* b = bar->GetComponent<Probe>();
  ASSERT_TRUE(m && b);
  EXPECT_EQ(m->label, "manager");
  EXPECT_EQ(m->count, 3);
  EXPECT_TRUE(m->flag);
  EXPECT_FLOAT_EQ(m->speed, 1.5f);  // not given: the class's default
  // A list left out of the file keeps its initial content too, rather than being emptied.
  EXPECT_EQ(m->numbers, std::vector<int>{7});
  EXPECT_EQ(m->offset, Vector3(1, 2, 3));
  EXPECT_EQ(m->tint, Color(1, 0, 0, 0.5f));
  // The ends of each allowed range.
  EXPECT_EQ(m->mass, 0.0f);
  // Enums are given by number: Calm is 0, so mood 1 is Angry, while Side starts at 1, so 2 is
  // Right.
  EXPECT_EQ(m->mood, Probe::Mood::Angry);
  EXPECT_EQ(m->side, Probe::Side::Right);
  EXPECT_EQ(m->share, 1.0f);
  EXPECT_EQ(m->other, bar);
  EXPECT_EQ(m->peer, b);
  // The null in the list keeps its place as a null entry, so the list still has three.
  EXPECT_EQ(m->targets, (std::vector<GameObject*>{canvas, hud, nullptr}));
  ASSERT_NE(m->text, nullptr);
  EXPECT_EQ(m->text->text, "hello");
  EXPECT_EQ(m->text->path, "Notes/Hello");
  EXPECT_EQ(m->text, Resources::Load<FakeText>("Notes/Hello"));  // the cached one

  EXPECT_EQ(b->peer, m);
  EXPECT_EQ(b->other, manager);
  EXPECT_FLOAT_EQ(b->speed, 4);  // an int where a float goes
  Panel* p = bar->GetComponent<Panel>();
  ASSERT_NE(p, nullptr);
  // The path has no "#Probe", yet a Probe* field gets the object's Probe. The "any" field is a
  // plain Component*, and there the file names the type.
  EXPECT_EQ(p->probe, b);
  EXPECT_EQ(p->any, m);
  EXPECT_FALSE(p->enabled());  // a property of every behaviour

  // The inactive bar has not woken; the manager has.
  EXPECT_EQ(Events(), std::vector<std::string>{"manager.Awake peer=bar"});
}

// A points at C, which comes later in the file, and A's Awake already sees it although C has not
// woken yet.
TEST_F(SceneLoadTest, EveryObjectWakesBeforeAnyStarts) {
  ASSERT_TRUE(Load("Wake", R"({ "objects": [
    { "name": "A", "components": [{"type": "Probe", "label": "a", "peer": "C"}],
      "children": [{ "name": "B", "components": [{"type": "Probe", "label": "b", "peer": "A"}] }] },
    { "name": "C", "components": [{"type": "Probe", "label": "c"}] }
  ] })"))
      << w.log();
  // Woken in file order as the load ends, each with its references already set.
  EXPECT_EQ(Events(), (std::vector<std::string>{"a.Awake peer=c", "b.Awake peer=a", "c.Awake"}));
  Events().clear();
  w.step();
  // The first frame runs all three Starts before the first Update.
  EXPECT_EQ(Events(), (std::vector<std::string>{"a.Start", "b.Start", "c.Start", "a.Update",
                                                "b.Update", "c.Update"}));
}

TEST_F(SceneLoadTest, ABoundCallFiresWithItsArgumentOrTheEvents) {
  ASSERT_TRUE(Load("Buttons", R"({ "objects": [
    { "name": "Button", "components": [{ "type": "Probe", "label": "button", "onClick": [
        {"target": "GameManager", "method": "Probe.Say", "arg": "Pause"},
        {"target": "GameManager", "method": "Probe.Scale", "arg": 2},
        {"target": "GameManager", "method": "Probe.Add"} ] }] },
    { "name": "GameManager", "components": [{"type": "Probe", "label": "manager"}] }
  ] })"))
      << w.log();
  Probe* button = ProbeAt("Button");
  Probe* manager = ProbeAt("GameManager");
  ASSERT_TRUE(button && manager);
  ASSERT_EQ(button->onClick.size(), 3u);
  EXPECT_EQ(button->onClick[0].Describe(), "GameManager#Probe.Say(Pause)");
  Events().clear();
  button->onClick[0].Invoke();
  button->onClick[1].Invoke();          // the int 2 was bound as the float the method takes
  button->onClick[2].Invoke(Value{5});  // no bound argument: the event's value goes in
  // Add leaves no event, so its effect is checked through count: 0 from the class, plus the 5
  // passed to Invoke.
  EXPECT_EQ(Events(), (std::vector<std::string>{"manager.Say(Pause)", "manager.Scale(2)"}));
  EXPECT_EQ(manager->count, 5);
}

TEST_F(SceneLoadTest, LoadTextNamesItsSourceInMessages) {
  // The third argument stands where a file's path would in the message. The object's name could
  // not be read, so the message calls it "GameObject".
  EXPECT_FALSE(SceneLoader::LoadText(w.world(), R"({"objects": [{"name": 3}]})", "inline"));
  EXPECT_TRUE(
      w.logged("inline: object \"GameObject\": \"name\": expected a string, found an int (3)"))
      << w.log();
  // An empty object list is a valid scene, not an error.
  EXPECT_TRUE(SceneLoader::LoadText(w.world(), R"({"objects": []})", "empty"));
}

TEST_F(SceneLoadTest, ScenesLoadByNameAtTheEndOfALaterFrameAndKeepSurvivors) {
  InstallSceneProvider(w.world());
  assets.Write("scenes/First.json", R"({ "objects": [
    { "name": "Music", "components": [{"type": "Probe", "label": "music"}] },
    { "name": "Old", "components": [{"type": "Probe", "label": "old"}] } ] })");
  assets.Write("scenes/Second.json", R"({ "objects": [
    { "name": "New", "components": [{"type": "Probe", "label": "new"}] } ] })");
  EXPECT_TRUE(w->sceneProvider()->HasScene("Second"));
  EXPECT_FALSE(w->sceneProvider()->HasScene("Third"));

  ASSERT_TRUE(w->LoadSceneNow("First")) << w.log();
  EXPECT_EQ(w->activeScene(), "First");
  GameObject* music = w->FindByPath("Music");
  // Without this Music would go with the rest of First, as Old does.
  DontDestroyOnLoad(music);
  // Uses up the Starts of First's objects, so the next frame shows only their Updates.
  w.step();

  Events().clear();
  // The call only queues the switch: until the step below, the operation is unfinished and Old is
  // still there.
  auto op = w->LoadSceneAsync("Second");
  EXPECT_FALSE(op->isDone);
  EXPECT_NE(w->FindByPath("Old"), nullptr);
  w.step();
  // The old scene ran its frame; the switch came at its end.
  EXPECT_EQ(Events(), (std::vector<std::string>{"music.Update", "old.Update", "new.Awake"}));
  EXPECT_TRUE(op->isDone);
  EXPECT_FALSE(op->failed);
  EXPECT_EQ(w->activeScene(), "Second");
  EXPECT_EQ(w->FindByPath("Old"), nullptr);
  EXPECT_EQ(w->FindByPath("Music"), music);
  EXPECT_NE(w->FindByPath("New"), nullptr);

  Events().clear();
  w.step();
  // New starts before any Update, but Music, the survivor, updates ahead of it.
  EXPECT_EQ(Events(), (std::vector<std::string>{"new.Start", "music.Update", "new.Update"}));

  // A name with no scene fails at once, without waiting for a frame.
  auto missing = w->LoadSceneAsync("Third");
  EXPECT_TRUE(missing->isDone);
  EXPECT_TRUE(missing->failed);
}

// A scene name is a name: one that leaves scenes/ is no scene, even where a file is there
// (a template is not a scene).
TEST_F(SceneLoadTest, ANameThatIsAPathIsNoScene) {
  InstallSceneProvider(w.world());
  assets.Write("resources/Deer.json", R"({ "objects": [ { "name": "Deer" } ] })");
  assets.Write("scenes/Sub/Inner.json", R"({ "objects": [ { "name": "Inner" } ] })");
  // The first two lead to files written above, so only the rule on names can refuse them. The
  // explicit length 5 keeps the zero character after "Deer", which a plain literal would lose.
  for (const std::string& name :
       std::vector<std::string>{"../resources/Deer", "Sub/Inner", "..\\resources\\Deer",
                                std::string("Deer\0", 5), std::string()}) {
    EXPECT_FALSE(SceneLoader::IsSceneName(name)) << name;
    EXPECT_FALSE(w->sceneProvider()->HasScene(name)) << name;
    EXPECT_FALSE(w->LoadSceneNow(name)) << name;
    EXPECT_TRUE(w->AllObjects().empty()) << name;
  }
  // No such file is written here: the check looks at the name alone, not at what exists.
  EXPECT_TRUE(SceneLoader::IsSceneName("MorvakGame"));
  EXPECT_TRUE(
      w.logged("Scene '../resources/Deer' couldn't be loaded: there is no scene of that "
               "name"))
      << w.log();
}

}  // namespace
