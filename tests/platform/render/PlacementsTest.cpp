// A scene's "placements": rows of model copies that load as the same child objects, with
// their ModelRenderer, as the same copies written out in full; a bad row is a located error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/ModelRenderer.h"
#include "platform/scene/SceneLoader.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Three copies written out one object each, as the jungle's groups were written before.
const char* kFull = R"({ "objects": [
  { "name": "Wood", "position": [1, 2, 3], "children": [
    { "name": "Stone", "components": [ { "type": "ModelRenderer", "model": "Box" } ] },
    { "name": "TreeGiant1", "position": [9.4, -0.01, -42.3], "rotation": [0, 35, 0],
      "components": [ { "type": "ModelRenderer", "model": "TreeGiant", "scale": 0.85,
                        "colour": [0.166, 0.404, 0.159, 1] } ] },
    { "name": "PalmJungle2", "position": [-39.6, 0.21, -2.9], "rotation": [0, 305, 0],
      "components": [ { "type": "ModelRenderer", "model": "PalmJungle", "scale": 1.3,
                        "colour": [0.1, 0.2, 0.3, 0.5] } ] },
    { "name": "TreeGiant3", "position": [36.5, 0.13, -0.7], "rotation": [0, 134, 0],
      "components": [ { "type": "ModelRenderer", "model": "TreeGiant", "scale": 1 } ] } ] },
  { "name": "Wall", "children": [
    { "name": "Wall1", "position": [1.9, 12.55, 137.9], "rotation": [0, 0, 0],
      "components": [ { "type": "ModelRenderer", "model": "ForestWall", "scale": 1.08 } ] } ] }
] })";

// The same in rows.
const char* kRows = R"({ "objects": [
  { "name": "Wood", "position": [1, 2, 3],
    "children": [ { "name": "Stone", "components": [ { "type": "ModelRenderer", "model": "Box" } ] } ],
    "placements": { "models": ["TreeGiant", "PalmJungle"], "rows": [
      [0, 9.4, -0.01, -42.3, 35, 0.85, 0.166, 0.404, 0.159],
      [1, -39.6, 0.21, -2.9, 305, 1.3, 0.1, 0.2, 0.3, 0.5],
      [0, 36.5, 0.13, -0.7, 134, 1] ] } },
  { "name": "Wall",
    "placements": { "models": ["ForestWall"], "prefix": "Wall", "rows": [
      [0, 1.9, 12.55, 137.9, 0, 1.08] ] } }
] })";

// Every object under the roots, depth first, as one line each: what the renderer and a
// lookup by path see of it.
std::vector<std::string> Describe(World& world) {
  // One line per object, so a mismatch between two worlds shows up as a differing string that
  // names the object's path.
  std::vector<std::string> out;
  // The lambda receives itself as `self` because it has no name of its own to recurse by; the
  // written `-> void` lets it call itself before a return type could be deduced.
  auto visit = [&](auto& self, Transform* t, const std::string& parent) -> void {
    GameObject* g = t->gameObject();
    // A root has no parent path, so "Wood" stays "Wood" and its child becomes "Wood/Stone".
    const std::string path = parent.empty() ? g->name : parent + "/" + g->name;
    // Local values leave the parent's offset out: TreeGiant1 shows x as 9.4, not 10.4, although
    // Wood stands at x = 1.
    const Vector3 p = t->localPosition(), s = t->localScale();
    const Quaternion q = t->localRotation();
    // std::to_string writes six decimals, so differences too small to show there don't count.
    std::string line = path + " at " + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                       std::to_string(p.z) + " turned " + std::to_string(q.x) + "," +
                       std::to_string(q.y) + "," + std::to_string(q.z) + "," + std::to_string(q.w) +
                       " sized " + std::to_string(s.x) + "," + std::to_string(s.y) + "," +
                       std::to_string(s.z) + " tag " + g->tag + (g->activeSelf() ? " on" : " off") +
                       ", " + std::to_string(g->components().size()) + " components";
    // An object without a renderer, such as the root "Wood", ends its line at the component count.
    if (auto* m = g->GetComponent<ModelRenderer>())
      line += ": " + m->model + " x" + std::to_string(m->scale) + " colour " +
              std::to_string(m->colour.r) + "," + std::to_string(m->colour.g) + "," +
              std::to_string(m->colour.b) + "," + std::to_string(m->colour.a) + " yaw " +
              std::to_string(m->yaw) + (m->enabled() ? " enabled" : " disabled");
    // Pushed before the children are visited, so a parent precedes them and the order of siblings
    // is part of what is compared.
    out.push_back(line);
    for (Transform* c : t->children())
      self(self, c, path);
  };
  for (GameObject* root : world.RootObjects())
    visit(visit, root->transform(), "");
  return out;
}

// Loads both spellings into separate worlds and compares their descriptions. A row is model index,
// x, y, z, yaw, scale, then an optional colour: [1, -39.6, 0.21, -2.9, 305, 1.3, ...] must give
// PalmJungle2, named after its model and its place among the rows counted from 1. With a "prefix"
// that text replaces the model's name, hence Wall1.
TEST(Placements, RowsLoadAsTheSameObjectsAsWrittenOut) {
  TestWorld full, rows;
  ASSERT_TRUE(SceneLoader::LoadText(full.world(), kFull, "Full.json")) << full.log();
  ASSERT_TRUE(SceneLoader::LoadText(rows.world(), kRows, "Rows.json")) << rows.log();
  const std::vector<std::string> want = Describe(full.world());
  // Wood with four children and Wall with one make 7; without this check two empty lists would
  // pass as equal.
  ASSERT_EQ(want.size(), 7u);
  EXPECT_EQ(Describe(rows.world()), want);
  // Found by path as any child is, the written-out children first.
  ASSERT_NE(rows->FindByPath("Wood/PalmJungle2"), nullptr);
  ASSERT_NE(rows->FindByPath("Wall/Wall1"), nullptr);
  // Were the rows added first, child 0 would be TreeGiant1.
  EXPECT_EQ(rows->FindByPath("Wood")->transform()->GetChild(0)->gameObject()->name, "Stone");
}

// Loads a scene of one object with the given text as its "placements" and returns the error lines
// logged, leaving out the one that says the file was not loaded.
std::vector<std::string> ErrorsOf(const std::string& placements) {
  TestWorld w;
  // The text goes in unquoted as a JSON value, so each case must be well-formed JSON by itself;
  // the tail closes the object, the list and the scene.
  const std::string scene =
      R"({ "objects": [ { "name": "Wood", "placements": )" + placements + " } ] }";
  // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
  // function that returns one.
  EXPECT_FALSE(SceneLoader::LoadText(w.world(), scene, "assets/scenes/Bad.json"));
  EXPECT_TRUE(w->RootObjects().empty()) << "a scene with an error leaves nothing";
  std::vector<std::string> out;
  // The lines are read from Debug, not from `w`, so a caller that counts them depends on none
  // being left from an earlier load.
  for (const LogLine& l : Debug::Lines())
    if (l.level == LogLevel::Error && l.text.find(": not loaded (") == std::string::npos)
      out.push_back(l.text);
  return out;
}

TEST(Placements, ABadRowOrKeyIsALocatedError) {
  // The start shared by the expected messages: the name given to LoadText, the object, then the
  // key.
  const std::string at = "assets/scenes/Bad.json: object \"Wood\", \"placements\"";
  struct Case {
    std::string placements, error;
  };
  // Positions in the messages count from 0, unlike the names of the copies: "rows"[0][5] is the
  // first row's scale. There 1e39 is a valid JSON number but exceeds a float's largest value,
  // about 3.4e38. With two models, index 2 is just past the allowed 0 to 1.
  const Case cases[] = {
      {R"([1, 2])", at + ": expected an object with \"models\" and \"rows\", found a list of 2"},
      {R"({"models": ["Box"], "rows": [], "prefx": "A"})",
       at + ": unknown key \"prefx\" (did you mean \"prefix\"?)"},
      {R"({"rows": []})", at + ", \"models\": expected a list of model names, found none"},
      {R"({"models": ["Box", 3], "rows": []})",
       at + ", \"models\"[1]: expected a model name, found an int (3)"},
      {R"({"models": ["Box"], "prefix": "A/B", "rows": []})",
       at + ", \"prefix\": expected a name without '/', found a string (\"A/B\")"},
      {R"({"models": ["Box"], "rows": {}})", at + ", \"rows\": expected a list, found an object"},
      {R"({"models": ["Box"], "rows": [[0, 1, 2, 3, 4, 1], [0, 1, 2, 3, 4]]})",
       at + ", \"rows\"[1]: expected [model, x, y, z, yaw, scale] with [r, g, b] or [r, g, b, a] "
            "after it, found a list of 5"},
      {R"({"models": ["Box"], "rows": [[0, 1, "2", 3, 4, 1]]})",
       at + ", \"rows\"[0][2]: expected a float in range, found a string (\"2\")"},
      {R"({"models": ["Box"], "rows": [[0, 1, 2, 3, 4, 1e39]]})",
       at + ", \"rows\"[0][5]: expected a float in range, found a float (1e+39)"},
      {R"({"models": ["Box", "Tree"], "rows": [[2, 1, 2, 3, 4, 1]]})",
       at + ", \"rows\"[0][0]: expected a model's index in \"models\", from 0 to 1, found an int "
            "(2)"},
      {R"({"models": ["Box"], "rows": [[0.5, 1, 2, 3, 4, 1]]})",
       at + ", \"rows\"[0][0]: expected a model's index in \"models\", from 0 to 0, found a float "
            "(0.5)"},
      {R"({"models": ["Box"], "rows": [[0, 1, 2, 3, 4, 1, 0.5, 0.5, "green"]]})",
       at + ", \"rows\"[0][8]: expected a float in range, found a string (\"green\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placements);
    const std::vector<std::string> lines = ErrorsOf(c.placements);
    // Exactly one error per case, so one mistake must not set off further messages. ASSERT also
    // keeps lines[0] below from reading an empty list.
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
    // The whole text is compared, so rewording a loader message means changing it here too.
    EXPECT_EQ(lines[0], c.error);
  }
}

}  // namespace
