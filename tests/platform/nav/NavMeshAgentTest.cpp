// Agents walking the mesh: around obstacles, braking to their stopping distance, turning,
// standing when disabled, and moving in game time.
#include <gtest/gtest.h>

#include <string>

#include "NavFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace nav_test {
namespace {

// Builds small scenes, bakes a mesh over them and watches agents walk it frame by frame. The usual
// order is ground and boxes first, then Build, then SetDestination, because a destination is
// refused while there is no mesh or the agent is too far from it. Progress is read from the
// position and from remainingDistance, which runs along the path and ends at zero. The
// parameterised suites cover stopping distances and goals off the mesh. The helper here counts
// logged errors containing a text, for checks that a problem is reported just once.
int ErrorsContaining(const std::string& text) {
  int n = 0;
  for (const auto& l : Debug::Lines())
    if (l.level == LogLevel::Error && l.text.find(text) != std::string::npos) ++n;
  return n;
}

TEST_F(NavTest, WalksAroundABoxToItsDestination) {
  Ground();
  Box("Wall", {0, 0, 0}, {2, 2, 12});  // from z = -6 to 6, across the straight line
  NavMeshAgent* a = Agent({-8, 0, 0});
  ASSERT_TRUE(nav().Build());
  const Vector3 goal{8, 0, 0};
  ASSERT_TRUE(a->SetDestination(goal));
  EXPECT_TRUE(a->hasPath());
  EXPECT_FALSE(a->pathPending());
  // Around the wall's end is farther than straight through it.
  const float first = a->remainingDistance();
  // Straight through would be 16. Keeping 0.5 from the wall, the agent passes its corners near
  // (-1.5, 6.5) and (1.5, 6.5): 9.2 + 3 + 9.2 is about 21.4, so the bound of 20 tells a detour
  // from a straight line.
  EXPECT_GT(first, 16.0f + 4.0f);

  float last = first;
  for (int frame = 1; frame <= 60 * 20; ++frame) {
    tw.step();
    const Vector3 p = a->transform()->position();
    // Tests the agent's centre against the wall's footprint, which reaches 1 unit in x and 6 in z
    // from the origin.
    ASSERT_FALSE(std::fabs(p.x) < 1.0f && std::fabs(p.z) < 6.0f)
        << "inside the wall at frame " << frame;
    // Compared twice a second: the distance left may stand still but not grow by more than
    // rounding, which would mean the agent had turned back or changed its route.
    if (frame % 30 == 0) {
      const float now = a->remainingDistance();
      EXPECT_LE(now, last + 1e-3f) << "frame " << frame;
      last = now;
    }
  }
  EXPECT_LT(Flat(a->transform()->position(), goal), 0.1f);
  EXPECT_EQ(a->remainingDistance(), 0.0f);
  EXPECT_LT(a->velocity().magnitude(), 0.01f);
}

TEST_F(NavTest, ReachesItsTopSpeedAtItsAcceleration) {
  Ground();
  NavMeshAgent* a = Agent({-15, 0, 0});
  a->speed = 4;
  a->acceleration = 8;
  ASSERT_TRUE(nav().Build());
  // The goal is 30 units away, so braking has not begun when the two seconds are up.
  ASSERT_TRUE(a->SetDestination({15, 0, 0}));
  tw.advance(2.0f);
  // Half a second to reach 4 units/s (1 unit covered), then 1.5 s at full speed.
  EXPECT_NEAR(a->velocity().magnitude(), 4.0f, 0.05f);
  // Speeding up covers 4 * 4 / (2 * 8) = 1 unit, and 1.5 s at 4 units a second covers 6, which
  // puts the agent near x = -8.
  EXPECT_NEAR(a->transform()->position().x, -15.0f + 1.0f + 6.0f, 0.3f);
}

// One row of the stopping test. The upper bound is the stopping distance itself, or a small
// tolerance when that is zero; the lower bound limits how far the agent may slide past it.
struct StopCase {
  const char* name;
  float stoppingDistance;
  float nearest, farthest;  // where it may come to rest, world units from the goal
};

// Joins the navigation world with gtest's parameter access, so a TEST_P body can use both GetParam
// and the scene helpers.
class NavStopping : public NavTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(NavStopping, ComesToRestWithinItsStoppingDistanceButNotOnThePoint) {
  const StopCase& c = GetParam();
  Ground();
  NavMeshAgent* a = Agent({-12, 0, 0});
  a->speed = 6;
  a->stoppingDistance = c.stoppingDistance;
  ASSERT_TRUE(nav().Build());
  const Vector3 goal{10, 0, 0};
  ASSERT_TRUE(a->SetDestination(goal));
  // Settle ignores the speed during the first frames, when the agent has hardly started, and gives
  // up after 20 s. The checks below therefore also catch an agent that never came to rest.
  Settle(a);
  const float d = Flat(a->transform()->position(), goal);
  EXPECT_GE(d, c.nearest);
  EXPECT_LE(d, c.farthest);
  // The distance left reads zero once the agent is on the point. When it stops short on purpose,
  // the remaining gap is still reported.
  EXPECT_NEAR(a->remainingDistance(), d < 0.05f ? 0.0f : d, 0.05f);
  // Arriving does not drop the path, so hasPath alone cannot tell whether the agent is still
  // walking.
  EXPECT_TRUE(a->hasPath());
}

// The last argument turns each row's name into the test's name, so the names must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, NavStopping,
                         ::testing::Values(StopCase{"OnThePoint", 0, 0, 0.06f},
                                           StopCase{"Two", 2, 1.6f, 2},
                                           StopCase{"Five", 5, 4.6f, 5}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(NavTest, ADisabledAgentStandsStillAndForgetsItsPath) {
  Ground();
  NavMeshAgent* a = Agent({0, 0, 0});
  ASSERT_TRUE(nav().Build());
  ASSERT_TRUE(a->SetDestination({10, 0, 0}));
  tw.step(5);
  const Vector3 at = a->transform()->position();
  a->SetEnabled(false);
  tw.advance(2.0f);
  EXPECT_EQ(a->transform()->position(), at);
  EXPECT_FALSE(a->isActiveAndEnabled());
  EXPECT_FALSE(a->hasPath());
  // A disabled agent refuses a destination and says so in the log, rather than storing it for
  // later.
  EXPECT_FALSE(a->SetDestination({-10, 0, 0}));
  EXPECT_TRUE(tw.logged("disabled or inactive"));

  a->SetEnabled(true);
  tw.advance(1.0f);
  // Switching the agent back on does not resume the old walk, because the path was dropped when it
  // was disabled. It moves again only after a new destination.
  EXPECT_LT(Flat(a->transform()->position(), at), 1e-3f);
  EXPECT_TRUE(a->SetDestination({10, 0, 0}));
  tw.advance(1.0f);
  EXPECT_GT(a->transform()->position().x, at.x + 1.0f);
}

TEST_F(NavTest, AnAgentOnAnInactiveObjectStandsStill) {
  Ground();
  NavMeshAgent* a = Agent({0, 0, 0});
  ASSERT_TRUE(nav().Build());
  ASSERT_TRUE(a->SetDestination({10, 0, 0}));
  // No frame runs between setting the destination and this line, so the agent must still be
  // exactly at its start.
  a->gameObject()->SetActive(false);
  tw.advance(1.0f);
  EXPECT_EQ(a->transform()->position(), (Vector3{0, 0, 0}));
}

struct OffMeshCase {
  const char* name;
  Vector3 asked;
  Vector3 reached;  // the nearest mesh point (the ground ends at x = 20, kept 0.5 from the edge)
};

class NavOffMesh : public NavTest, public ::testing::WithParamInterface<OffMeshCase> {};

TEST_P(NavOffMesh, ADestinationOffTheMeshGoesToTheNearestPointOnIt) {
  const OffMeshCase& c = GetParam();
  Ground();
  Box("Block", {0, 0, 10}, {4, 4, 4});
  NavMeshAgent* a = Agent({0, 0, -10});
  a->speed = 8;
  ASSERT_TRUE(nav().Build());
  // A goal off the mesh is accepted, not refused. The agent's destination then holds the point it
  // was moved to instead of the one asked for.
  ASSERT_TRUE(a->SetDestination(c.asked));
  EXPECT_LT(Flat(a->destination(), c.reached), 0.3f);
  Settle(a);
  EXPECT_LT(Flat(a->transform()->position(), c.reached), 0.3f);
  EXPECT_EQ(a->remainingDistance(), 0.0f);
}

// The block spans z from 8 to 12, so the point at 11.5 lies nearest its far side, and 0.5 of
// clearance gives 12.5. Likewise the ground's edge at 20 gives 19.5. Heights do not count in the
// comparison, as Flat looks only at x and z.
INSTANTIATE_TEST_SUITE_P(Cases, NavOffMesh,
                         ::testing::Values(OffMeshCase{"PastTheEdge", {30, 0, 0}, {19.5f, 0, 0}},
                                           OffMeshCase{"HighAbove", {0, 8, 0}, {0, 0, 0}},
                                           OffMeshCase{
                                               "InsideABlock", {0, 0, 11.5f}, {0, 0, 12.5f}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(NavTest, AnUnreachableDestinationEndsAtTheNearestReachablePoint) {
  Ground();
  // A closed pen: its inside is mesh that cannot be reached from outside.
  Box("North", {0, 0, 4}, {8, 2, 1});
  // The walls overlap at the corners: this one reaches x = 4 while the side walls begin at 3.5, so
  // no gap is left to slip through.
  Box("South", {0, 0, -4}, {8, 2, 1});
  Box("East", {4, 0, 0}, {1, 2, 8});
  Box("West", {-4, 0, 0}, {1, 2, 8});
  NavMeshAgent* a = Agent({-12, 0, 0});
  ASSERT_TRUE(nav().Build());
  ASSERT_TRUE(a->SetDestination({0, 0, 0}));
  // The call above still returns true; this flag is what tells the caller that the path ends short
  // of the goal.
  EXPECT_TRUE(a->isPathPartial());
  EXPECT_GT(a->remainingDistance(), 0.0f);
  EXPECT_LT(a->remainingDistance(), 20.0f);
  Settle(a);
  const Vector3 p = a->transform()->position();
  // Outside the pen at least one coordinate is 4.5 or more, so the sum is above 4.4, whereas the
  // goal in the middle has a sum of 0.
  EXPECT_GT(std::fabs(p.x) + std::fabs(p.z), 4.4f);  // outside the pen
  // The farthest spot beside the pen is off a corner, near (5, 5) with clearance, which is 7.1
  // from the centre.
  EXPECT_LT(Flat(p, {0, 0, 0}), 7.5f);               // next to it
  // Measured to the end of the partial path, not to the goal asked for, so it reaches zero
  // although the goal was never reached.
  EXPECT_EQ(a->remainingDistance(), 0.0f);
}

TEST_F(NavTest, TurnsTowardsItsDirectionOfTravelAtItsAngularSpeed) {
  Ground();
  NavMeshAgent* a = Agent({0, 0, 0});
  a->angularSpeed = 120;
  ASSERT_TRUE(nav().Build());
  ASSERT_NEAR(Yaw(a->transform()), 0.0f, 1e-3f);  // facing +z
  ASSERT_TRUE(a->SetDestination({10, 0, 0}));     // towards +x
  // A quarter of a second at 120 degrees a second is 30 degrees. The full 90 take 0.75 s, which
  // the next wait more than covers.
  tw.advance(0.25f);
  EXPECT_NEAR(Yaw(a->transform()), 30.0f, 2.5f);
  tw.advance(1.0f);
  EXPECT_NEAR(Yaw(a->transform()), 90.0f, 1.0f);
  // Pitch and roll are left alone; only the heading turns.
  EXPECT_NEAR(a->transform()->up().y, 1.0f, 1e-4f);
}

TEST_F(NavTest, TheTimeScaleSlowsItDown) {
  Ground();
  NavMeshAgent* fast = Agent({-10, 0, -5}, "Fast");
  ASSERT_TRUE(nav().Build());
  ASSERT_TRUE(fast->SetDestination({10, 0, -5}));
  tw.advance(1.0f);
  const float normal = fast->transform()->position().x + 10;

  NavMeshAgent* slow = Agent({-10, 0, 5}, "Slow");
  // The first agent is switched off so that only the second one walks during the slowed second.
  fast->SetEnabled(false);
  ASSERT_TRUE(slow->SetDestination({10, 0, 5}));
  Time::SetTimeScale(0.001f);
  // At this scale one second of frames is a thousandth of a second of game time, too short to
  // cover a visible distance.
  tw.advance(1.0f);
  const float paused = slow->transform()->position().x + 10;
  Time::SetTimeScale(1);
  EXPECT_GT(normal, 2.0f);
  EXPECT_LT(paused, 0.001f);
}

TEST_F(NavTest, WithoutAMeshAnAgentLogsOneErrorAndStands) {
  NavMeshAgent* a = Agent({3, 0, 3});
  NavMeshAgent* b = Agent({5, 0, 5}, "Other");
  EXPECT_FALSE(a->SetDestination({10, 0, 0}));
  EXPECT_FALSE(b->SetDestination({10, 0, 0}));
  tw.step(30);
  // Two agents ask in vain and 30 frames pass, yet the log holds a single error: the report is
  // shared, not made per agent or per frame.
  EXPECT_EQ(ErrorsContaining("no navigation mesh"), 1) << tw.log();
  EXPECT_EQ(a->transform()->position(), (Vector3{3, 0, 3}));
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_EQ(a->remainingDistance(), 0.0f);
}

TEST_F(NavTest, IsStoppedHoldsTheAgentAndKeepsItsPath) {
  Ground();
  NavMeshAgent* a = Agent({-10, 0, 0});
  ASSERT_TRUE(nav().Build());
  ASSERT_TRUE(a->SetDestination({10, 0, 0}));
  tw.advance(1.0f);
  a->isStopped = true;
  tw.advance(1.0f);  // brakes, then stands
  const Vector3 held = a->transform()->position();
  tw.advance(1.0f);
  EXPECT_LT(Flat(a->transform()->position(), held), 1e-4f);
  EXPECT_TRUE(a->hasPath());
  // Clearing the flag is enough to go on, since the path was kept and no new destination is
  // needed.
  a->isStopped = false;
  Settle(a);
  EXPECT_LT(Flat(a->transform()->position(), {10, 0, 0}), 0.1f);
}

TEST_F(NavTest, ResetPathDropsThePathAndTheAgentComesToRest) {
  Ground();
  NavMeshAgent* a = Agent({-10, 0, 0});
  ASSERT_TRUE(nav().Build());
  ASSERT_TRUE(a->SetDestination({10, 0, 0}));
  tw.advance(1.0f);
  a->ResetPath();
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->remainingDistance(), 0.0f);
  // Dropping the path does not freeze the agent on the spot; it still has speed to lose, so the
  // test waits for it to stand.
  Settle(a);
  EXPECT_LT(a->transform()->position().x, 0.0f);  // well short of the old goal
}

TEST_F(NavTest, FollowsADestinationSetEveryFrame) {
  Ground();
  Box("Rock", {0, 0, 0}, {3, 2, 3});
  NavMeshAgent* a = Agent({-10, 0, -10});
  a->speed = 5;
  a->stoppingDistance = 1;
  ASSERT_TRUE(nav().Build());
  // The target walks around the rock at 2 units per second.
  Vector3 target;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    float t = static_cast<float>(frame) / 60.0f;
    // The angle grows by a third of a radian a second, and on a radius of 6 that is the 2 units a
    // second mentioned above.
    target = {6.0f * std::cos(t / 3.0f), 0, 6.0f * std::sin(t / 3.0f)};
    // A new destination every frame must not cost the agent its speed, or it would never catch up
    // with the moving target.
    ASSERT_TRUE(a->SetDestination(target));
    tw.step();
    const Vector3 p = a->transform()->position();
    ASSERT_FALSE(std::fabs(p.x) < 1.5f && std::fabs(p.z) < 1.5f)
        << "inside the rock at frame " << frame;
  }
  // The stopping distance of 1 plus half a unit for trailing behind a target that is still moving.
  EXPECT_LT(Flat(a->transform()->position(), target), 1.5f);
}

TEST_F(NavTest, MovingTheObjectByHandPlacesTheAgentThereAndKeepsItsDestination) {
  Ground();
  NavMeshAgent* a = Agent({-10, 0, 0});
  ASSERT_TRUE(nav().Build());
  ASSERT_TRUE(a->SetDestination({10, 0, 0}));
  tw.advance(0.5f);
  a->transform()->SetPosition({5, 0, 8});
  // One frame is enough for the agent to take over the new position. Were it to keep its own, it
  // would pull the object back towards the old path.
  tw.step();
  EXPECT_LT(Flat(a->transform()->position(), {5, 0, 8}), 0.2f);
  Settle(a);
  EXPECT_LT(Flat(a->transform()->position(), {10, 0, 0}), 0.1f);
}

TEST_F(NavTest, WarpMovesToTheNearestMeshPointAndDropsThePath) {
  Ground();
  NavMeshAgent* a = Agent({0, 0, 0});
  a->baseOffset = 0.5f;
  ASSERT_TRUE(nav().Build());
  ASSERT_TRUE(a->SetDestination({10, 0, 0}));
  EXPECT_TRUE(a->Warp({-5, 1.2f, 5}));
  EXPECT_FALSE(a->hasPath());
  EXPECT_NEAR(a->transform()->position().x, -5.0f, 1e-3f);
  // The height asked for, 1.2, is not kept: the mesh lies at about 0, and baseOffset adds 0.5.
  EXPECT_NEAR(a->transform()->position().y, 0.5f, 0.15f);  // on the ground, raised by baseOffset
  // A target with no mesh near it fails and must leave the agent where the first warp put it.
  EXPECT_FALSE(a->Warp({500, 0, 500}));
  tw.advance(1.0f);
  // A second passes without movement, which shows that the destination set before the warp is not
  // taken up again.
  EXPECT_NEAR(a->transform()->position().x, -5.0f, 1e-3f);
}

TEST_F(NavTest, AnAgentFarFromTheMeshWarnsOnceAndStands) {
  Ground();
  // The ground ends at 20, so the agent stands 80 units beyond it on both axes and cannot be
  // placed on the mesh.
  NavMeshAgent* a = Agent({100, 0, 100});
  ASSERT_TRUE(nav().Build());
  EXPECT_FALSE(a->SetDestination({0, 0, 0}));
  tw.advance(1.0f);
  EXPECT_EQ(a->transform()->position(), (Vector3{100, 0, 100}));
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_TRUE(tw.logged("not close enough to the navigation mesh"));
}

TEST_F(NavTest, TwoAgentsPassingHeadOnKeepApartAndBothArrive) {
  Ground();
  NavMeshAgent* a = Agent({-10, 0, 0}, "A");
  NavMeshAgent* b = Agent({10, 0, 0}, "B");
  ASSERT_TRUE(nav().Build());
  // The goals are shifted by 0.2 to opposite sides. On straight lines the two would pass only
  // about 0.2 apart in the middle, so the distance checked below requires them to steer around
  // each other.
  ASSERT_TRUE(a->SetDestination({10, 0, 0.2f}));
  ASSERT_TRUE(b->SetDestination({-10, 0, -0.2f}));
  float closest = 100;
  for (int i = 0; i < 60 * 12; ++i) {
    tw.step();
    closest = std::min(closest, Flat(a->transform()->position(), b->transform()->position()));
  }
  // Two circles of radius 0.5 touch at 1.0, so this bound tolerates a brief overlap of up to 0.3.
  EXPECT_GT(closest, 0.7f);  // radius 0.5 each
  EXPECT_LT(Flat(a->transform()->position(), {10, 0, 0.2f}), 0.2f);
  EXPECT_LT(Flat(b->transform()->position(), {-10, 0, -0.2f}), 0.2f);
}

TEST_F(NavTest, RebuildingKeepsEveryAgentsDestination) {
  Ground();
  NavMeshAgent* a = Agent({-10, 0, 0});
  ASSERT_TRUE(nav().Build());
  ASSERT_TRUE(a->SetDestination({10, 0, 0}));
  tw.advance(0.5f);
  Box("NewWall", {0, 0, 0}, {2, 2, 12});
  // The mesh is replaced under a walking agent with no new SetDestination call, so the agent has
  // to find its way round the new wall from the destination it remembers.
  ASSERT_TRUE(nav().Build());
  EXPECT_TRUE(a->hasPath());
  EXPECT_GT(a->remainingDistance(), 16.0f);
  Settle(a);
  EXPECT_LT(Flat(a->transform()->position(), {10, 0, 0}), 0.1f);
}

TEST_F(NavTest, AgentsAddedToAFullCrowdKeepWalking) {
  Ground(-60, -60, 120);
  ASSERT_TRUE(nav().Build());
  // Added one by one while the first ones walk: the crowd grows under them.
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 150; ++i) {
    // Lays the agents out in rows of 15, 3 units apart. Number 17, for example, is in column 2 of
    // row 1, at (-44, 0, -47). The goals, 40 units further along x, reach at most x = 32 and stay
    // on the ground.
    const Vector3 at{-50.0f + static_cast<float>(i % 15) * 3, 0,
                     -50.0f + static_cast<float>(i / 15) * 3};
    agents.push_back(Agent(at));
    ASSERT_TRUE(agents.back()->SetDestination(at + Vector3{40, 0, 0}));
    // A frame runs at every tenth agent, so earlier ones are already under way when later ones
    // join.
    if (i % 10 == 0) tw.step();
  }
  Settle(agents.front(), 30);
  // Settle watches only the first agent, so the others get ten more seconds to arrive.
  tw.advance(10.0f);
  for (NavMeshAgent* a : agents) {
    ASSERT_TRUE(a->isOnNavMesh());
    // A loose bound of one unit, because arriving agents may crowd each other slightly off their
    // points.
    EXPECT_LT(a->remainingDistance(), 1.0f) << a->gameObject()->name;
  }
}

}  // namespace
}  // namespace nav_test
