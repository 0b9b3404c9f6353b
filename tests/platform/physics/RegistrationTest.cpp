// The physics components as scene files see them: type names, fields, and the collider
// hierarchy in the class registry.
#include <gtest/gtest.h>

#include <string>

#include "PhysicsFixture.h"
#include "platform/reflect/Registry.h"

namespace physics_test {
namespace {

// Checks that the listed names exist; a registered field that is absent from the table goes
// unnoticed.
TEST(PhysicsRegistration, EveryComponentAndFieldIsRegistered) {
  struct Case {
    const char* type;
    std::vector<const char*> fields;
  };
  const Case cases[] = {
      {"BoxCollider", {"enabled", "isTrigger", "center", "size"}},
      {"SphereCollider", {"enabled", "isTrigger", "center", "radius"}},
      {"CapsuleCollider", {"enabled", "isTrigger", "center", "radius", "height", "direction"}},
      {"TerrainCollider", {"enabled", "isTrigger", "center"}},
      {"Terrain", {"enabled", "size", "resolution", "heights"}},
      {"Rigidbody",
       {"enabled", "isKinematic", "useGravity", "mass", "drag", "angularDrag", "constraints",
        "velocity", "angularVelocity"}},
  };
  const ClassInfo* collider = Registry::Get().Find("Collider");
  ASSERT_NE(collider, nullptr);
  // Without a factory the type can be looked up and used as a base, but not created by name.
  EXPECT_FALSE(collider->factory);  // abstract
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const ClassInfo* info = Registry::Get().Find(c.type);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->factory);
    for (const char* f : c.fields)
      EXPECT_NE(info->FindField(f), nullptr) << f;
    // The expected answer comes from the name: TerrainCollider contains "Collider" and must derive
    // from it, Terrain and Rigidbody must not.
    EXPECT_EQ(info->IsA(collider), std::string(c.type).find("Collider") != std::string::npos);
  }
}

TEST(PhysicsRegistration, FieldsAreSetAndReadByName) {
  testing_support::TestWorld w;
  GameObject* go = w->CreateGameObject("Gate");
  // Created through the registry and held as a plain Component, so the fields below are reached by
  // name alone.
  Component* c = go->AddComponent(Registry::Get().Find("BoxCollider")->factory());
  const ClassInfo* info = c->classInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->FindField("isTrigger")->set(*c, Value{true}));
  EXPECT_TRUE(static_cast<BoxCollider*>(c)->isTrigger);
  // Nothing has set size, so this is the default as text.
  EXPECT_EQ(info->FindField("size")->format(*c), "(1, 1, 1)");
  EXPECT_TRUE(info->FindField("enabled")->set(*c, Value{false}));
  // Setting "enabled" by name must have the effect of SetEnabled: changing the flag alone would
  // leave the collider in the physics world.
  EXPECT_EQ(w->GetService<PhysicsWorld>().colliders().size(), 0u);
}

}  // namespace
}  // namespace physics_test
