// Templates: instances in scenes with overrides, copies made from code, templates inside
// templates, and the references of each copy staying inside that copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneProbes.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/Template.h"
#include "support/TestWorld.h"

using namespace platform;
using scene_test::Events;
using scene_test::Panel;
using scene_test::Probe;
using scene_test::TempAssets;
using testing_support::TestWorld;

namespace {

// The head refers to its own deer by the template's root name, whatever the copy is called.
const char* const kDeer = R"({ "objects": [
  { "name": "Deer", "tag": "Enemy", "scale": [2, 2, 2],
    "components": [{"type": "Probe", "label": "deer", "other": "Deer/Head", "peer": "Deer/Head#Probe"}],
    "children": [{ "name": "Head", "position": [0, 1, 0],
                   "components": [{"type": "Probe", "label": "head", "other": "Deer"}] }] }
] })";

// Each test starts with the deer template on disk but not yet loaded. As the assets outlive the
// world, the template resource stays valid for as long as the world's objects do.
class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override { assets.Write("resources/Animals/Deer.json", kDeer); }
  Probe* ProbeAt(const std::string& path) {
    GameObject* go = w->FindByPath(path);
    return go ? go->GetComponent<Probe>() : nullptr;
  }
  TempAssets assets;
  TestWorld w;
};

// Two instances of one template share a scene with an outside object, so a reference that leaks
// from one copy to the other shows up as a wrong pointer.
TEST_F(TemplateTest, InstancesInASceneTakeOverridesAndKeepTheirReferencesInside) {
  assets.Write("scenes/Forest.json", R"({ "objects": [
    { "template": "Animals/Deer", "name": "Deer1", "tag": "Prey", "position": [3, 0, 4],
      "components": [{"type": "Panel", "probe": "Deer1/Head"}] },   // added; scene paths
    { "template": "Animals/Deer" },
    { "name": "Hunter", "components": [{"type": "Probe", "label": "hunter", "other": "Deer1/Head"}] }
  ] })");
  ASSERT_TRUE(SceneLoader::LoadFile(w.world(), SceneLoader::SceneFile("Forest"))) << w.log();

  GameObject* deer1 = w->FindByPath("Deer1");
  // This instance really is called "Deer", the same name the template uses for its own root, which
  // makes it the likely wrong target for Deer1's references.
  GameObject* deer2 = w->FindByPath("Deer");  // not renamed: the template root's name
  ASSERT_TRUE(deer1 && deer2);
  EXPECT_EQ(deer1->tag, "Prey");
  // The override on Deer1 applies to that instance alone; this one keeps the template's tag.
  EXPECT_EQ(deer2->tag, "Enemy");
  EXPECT_EQ(deer1->transform()->localPosition(), Vector3(3, 0, 4));
  EXPECT_EQ(deer1->transform()->localScale(), Vector3(2, 2, 2));  // from the template
  // The instance's own "components" entry adds a Panel without disturbing the template's child or
  // its Probe.
  EXPECT_EQ(deer1->transform()->childCount(), 1);

  GameObject* head1 = w->FindByPath("Deer1/Head");
  GameObject* head2 = w->FindByPath("Deer/Head");
  ASSERT_TRUE(head1 && head2);
  // The template says "Deer/Head". Looked up across the scene, that path would give head2; it has
  // to be read inside the copy, where "Deer" means the root even after it was renamed to Deer1.
  EXPECT_EQ(ProbeAt("Deer1")->other, head1);
  EXPECT_EQ(ProbeAt("Deer1")->peer, ProbeAt("Deer1/Head"));
  EXPECT_EQ(ProbeAt("Deer1/Head")->other, deer1);
  EXPECT_EQ(ProbeAt("Deer")->other, head2);
  EXPECT_EQ(ProbeAt("Deer/Head")->other, deer2);

  Panel* added = deer1->GetComponent<Panel>();
  ASSERT_NE(added, nullptr);
  // A component added in the scene follows the scene's names instead, so its path starts with
  // "Deer1".
  EXPECT_EQ(added->probe, ProbeAt("Deer1/Head"));
  // Objects outside an instance can reach into it by the same scene path.
  EXPECT_EQ(ProbeAt("Hunter")->other, head1);
}

TEST_F(TemplateTest, InstantiateMakesACopyWokenAsOneBatch) {
  Template* deer = Resources::Load<Template>("Animals/Deer");
  ASSERT_NE(deer, nullptr) << w.log();
  // A second load returns the cached template, so the pointers are equal.
  EXPECT_EQ(deer, Resources::Load<Template>("Animals/Deer"));
  EXPECT_EQ(deer->rootName(), "Deer");
  EXPECT_EQ(deer->path, "Animals/Deer");
  // The file is given relative to the assets folder's parent, although the test's folder lies in
  // the temporary directory. Messages about the template begin with this form.
  EXPECT_EQ(deer->file(), "assets/resources/Animals/Deer.json");

  GameObject* herd = w->CreateGameObject("Herd");
  // Moves the parent away from the origin so that world and local positions differ.
  herd->transform()->SetPosition({10, 0, 0});
  GameObject* d = Instantiate(deer, {1, 2, 3}, Quaternion::Euler(0, 90, 0), herd->transform());
  ASSERT_NE(d, nullptr) << w.log();
  EXPECT_EQ(d->transform()->parent(), herd->transform());
  // The position passed to Instantiate is in world space, even with a parent. Taken as local, it
  // would put the deer at (11, 2, 3) under a parent at x = 10.
  EXPECT_NEAR((d->transform()->position() - Vector3(1, 2, 3)).magnitude(), 0, 1e-4);
  EXPECT_NEAR(d->transform()->eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(d->tag, "Enemy");
  Probe* head = d->transform()->Find("Head")->gameObject()->GetComponent<Probe>();
  // The head names "Deer", which resolves to the root of this copy.
  EXPECT_EQ(head->other, d);
  // Both existed, the head with its label set, before the deer woke.
  EXPECT_EQ(Events(), (std::vector<std::string>{"deer.Awake peer=head", "head.Awake"}));

  // Without a parent argument the copy becomes a root object.
  GameObject* second = Instantiate(deer, {}, Quaternion::identity());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->transform()->parent(), nullptr);
  // The second copy must point to its own head, not to the first copy's.
  EXPECT_NE(second->GetComponent<Probe>()->other, d->transform()->Find("Head")->gameObject());
}

TEST_F(TemplateTest, TemplatesInsideTemplatesAndVariants) {
  // Two levels of names meet here. The follower uses the outer template's path,
  // "Herd/Leader/Head", while the deer inside still says "Deer/Head" and means its own root, now
  // called Leader.
  assets.Write("resources/Animals/Herd.json", R"({ "objects": [
    { "name": "Herd", "children": [ { "template": "Animals/Deer", "name": "Leader" },
                                    { "name": "Follower",
                                      "components": [{"type": "Probe", "label": "follower", "other": "Herd/Leader/Head"}] } ] }
  ] })");
  // A variant: a template whose root is an instance of another.
  assets.Write("resources/Animals/Fawn.json", R"({ "objects": [
    { "template": "Animals/Deer", "name": "Fawn", "scale": [1, 1, 1] } ] })");

  GameObject* herd =
      Instantiate(Resources::Load<Template>("Animals/Herd"), {}, Quaternion::identity());
  ASSERT_NE(herd, nullptr) << w.log();
  GameObject* leaderHead = w->FindByPath("Herd/Leader/Head");
  ASSERT_NE(leaderHead, nullptr);
  // The inner and the outer reference must arrive at the same head, each by its own naming rule.
  EXPECT_EQ(ProbeAt("Herd/Leader")->other, leaderHead);
  EXPECT_EQ(ProbeAt("Herd/Follower")->other, leaderHead);

  GameObject* fawn =
      Instantiate(Resources::Load<Template>("Animals/Fawn"), {}, Quaternion::identity());
  ASSERT_NE(fawn, nullptr) << w.log();
  EXPECT_EQ(fawn->name, "Fawn");
  // The variant overrides only name and scale; the tag comes through from the deer template. Its
  // scale of 1 replaces the template's 2.
  EXPECT_EQ(fawn->tag, "Enemy");
  EXPECT_EQ(fawn->transform()->localScale(), Vector3(1, 1, 1));
  // The root is called Fawn now, yet the inherited "Deer/Head" still finds its child.
  EXPECT_EQ(ProbeAt("Fawn")->other, w->FindByPath("Fawn/Head"));
}

TEST_F(TemplateTest, ABadTemplateIsNotInstantiatedAndLeavesNothing) {
  // The field name is known but its value has the wrong type. That is found when a copy is made,
  // not when the template is loaded.
  assets.Write("resources/Animals/Lame.json", R"({ "objects": [
    { "name": "Lame", "children": [{ "name": "Leg", "components": [{"type": "Probe", "count": "four"}] }] } ] })");
  Template* lame = Resources::Load<Template>("Animals/Lame");  // its form is fine
  ASSERT_NE(lame, nullptr);
  EXPECT_EQ(Instantiate(lame, {}, Quaternion::identity()), nullptr);
  EXPECT_TRUE(
      w.logged("assets/resources/Animals/Lame.json: object \"Lame/Leg\", component Probe, "
               "field \"count\": expected an int, found a string (\"four\")"))
      << w.log();
  // A summary follows the detailed message and counts the errors.
  EXPECT_TRUE(w.logged("Instantiate: \"Animals/Lame\" was not instantiated (1 error)"));
  // Instantiating is all or nothing: one bad field deep in the tree leaves neither the root nor
  // the leg in the world, and no probe has woken.
  EXPECT_TRUE(w->AllObjects().empty());
  EXPECT_TRUE(Events().empty());

  // A null template, such as a failed load returns, gives null and a log line.
  EXPECT_EQ(Instantiate(nullptr, {}, Quaternion::identity()), nullptr);
  EXPECT_TRUE(w.logged("Instantiate: the template is null"));
}

// The counterpart of the test above: an unknown field name already stops the template from
// loading, so there is nothing to instantiate.
TEST_F(TemplateTest, ATemplateWithErrorsOfFormDoesNotLoad) {
  assets.Write("resources/Animals/Odd.json", R"({ "objects": [
    { "name": "Odd", "components": [{"type": "Probe", "colour": [1, 1, 1, 1]}] } ] })");
  EXPECT_EQ(Resources::Load<Template>("Animals/Odd"), nullptr);
  EXPECT_TRUE(
      w.logged("assets/resources/Animals/Odd.json: object \"Odd\", component Probe: "
               "unknown field \"colour\""))
      << w.log();
  // The loader's exact complaint comes with a general one from the resource cache, which names the
  // resource by its path without folder or extension.
  EXPECT_TRUE(
      w.logged("Resources.Load: the Template resource \"Animals/Odd\" could not be loaded"));
}

}  // namespace
