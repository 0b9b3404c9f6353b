// The agent as scene files see it: its type name and fields in the class registry.
#include <gtest/gtest.h>

#include <string>

#include "NavFixture.h"
#include "platform/reflect/Registry.h"

namespace nav_test {
namespace {

// An agent is created through its registry entry, then its fields are set by name and read back
// from the C++ object. Numeric fields go through a table, while the two flags are checked
// separately afterwards.
TEST(NavRegistration, TheAgentAndItsFieldsAreSettableByName) {
  const ClassInfo* info = Registry::Get().Find("NavMeshAgent");
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->factory);
  testing_support::TestWorld tw;
  GameObject* go = tw->CreateGameObject("Deer");
  // The cast holds because the factory came from the entry found under the agent's own type name.
  auto* agent = static_cast<NavMeshAgent*>(go->AddComponent(info->factory(), info->hooks));

  struct Case {
    const char* field;
    Value value;
    // Reading through a member pointer bypasses the registry, so a name bound to the wrong field
    // is caught.
    float NavMeshAgent::*member;
  };
  const Case cases[] = {
      {"speed", 6.5f, &NavMeshAgent::speed},
      {"angularSpeed", 240.0f, &NavMeshAgent::angularSpeed},
      {"acceleration", 12.0f, &NavMeshAgent::acceleration},
      {"stoppingDistance", 2, &NavMeshAgent::stoppingDistance},  // an int widens
      {"radius", 0.8f, &NavMeshAgent::radius},
      {"height", 1.5f, &NavMeshAgent::height},
      {"baseOffset", 0.25f, &NavMeshAgent::baseOffset},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const FieldInfo* f = info->FindField(c.field);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->set(*agent, c.value));
    float want = 0;
    // The expected number goes through the float conversion as well, so the int 2 given for
    // stoppingDistance is compared as 2.0f.
    FieldIO<float>::FromValue(c.value, want);
    EXPECT_EQ(agent->*c.member, want);
  }
  const FieldInfo* stopped = info->FindField("isStopped");
  ASSERT_NE(stopped, nullptr);
  ASSERT_TRUE(stopped->set(*agent, true));
  EXPECT_TRUE(agent->isStopped);

  const FieldInfo* enabled = info->FindField("enabled");
  ASSERT_NE(enabled, nullptr);
  ASSERT_TRUE(enabled->set(*agent, false));
  // Unlike isStopped, this flag is read through an accessor, and its text form is checked too.
  EXPECT_FALSE(agent->enabled());
  EXPECT_EQ(enabled->format(*agent), "false");
}

}  // namespace
}  // namespace nav_test
