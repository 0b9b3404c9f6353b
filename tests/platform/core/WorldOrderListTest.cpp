// The world-ordered component list: components added in any order come out in the order of
// their objects in the world; a second add is ignored; removals leave gaps that reading skips
// and that are swept out without disturbing the order.
#include "platform/core/WorldOrderList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "support/TestWorld.h"

using namespace platform;

namespace {

class Tag : public Behaviour {};

std::string Names(const WorldOrderList<Tag>& list) {
  std::string out;
  for (const Ref<Tag>& r : list.items())
    if (Tag* t = r.get()) out += t->gameObject()->name;
  return out;
}

TEST(WorldOrderList, KeepsTheWorldsOrderThroughAddsAndRemoves) {
  testing_support::TestWorld w;
  std::vector<Tag*> tags;
  for (const char* name : {"a", "b", "c", "d", "e", "f"})
    tags.push_back(w->CreateGameObject(name)->AddComponent<Tag>());
  WorldOrderList<Tag> list;
  for (int i : {3, 0, 5, 1, 4, 2, 3, 0})  // out of order, two of them twice
    list.Add(tags[static_cast<size_t>(i)]);
  EXPECT_EQ(Names(list), "abcdef");
  list.Remove(tags[1]);
  list.Remove(tags[4]);
  EXPECT_EQ(Names(list), "acdf");
  list.Remove(tags[0]);
  list.Remove(tags[5]);  // past half of the list: the gaps are swept out
  EXPECT_EQ(list.items().size(), 2u);
  EXPECT_EQ(Names(list), "cd");
  list.Add(tags[4]);
  list.Add(tags[0]);
  list.Add(tags[1]);
  EXPECT_EQ(Names(list), "abcde");
  // A component that is gone reads as a gap until it is removed.
  w->DestroyImmediate(tags[2]->gameObject());
  EXPECT_EQ(Names(list), "abde");
}

}  // namespace
