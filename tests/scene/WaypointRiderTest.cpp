/*
 * Checks how a WaypointRider follows the children of the object named "Waypoints": its speed, when
 * it counts as arrived, how it turns and when it is removed. Build sets up a route and a rider and
 * lets Start run, after which Step calls FixedUpdate directly, so that a test controls the exact
 * number of physics steps. The whole-route test and the two without a usable route let the engine
 * run the steps through Wait instead.
 */
#include "scene/WaypointRider.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

class WaypointRiderTest : public ::testing::Test {
protected:
    // A route of waypoints under "Waypoints" and a rider at `start`; Start has run, no
    // physics step yet.
    void Build(Vec3 start, const std::vector<Vec3>& points) {
        {
            Engine::BuildScope scope(w.engine);
            GameObject* route = w.engine.CreateGameObject("Waypoints");
            // Points become children in the order given, so a `_targetWaypoint` of 1 means
            // points[1].
            for (std::size_t i = 0; i < points.size(); ++i)
                w.engine.CreateGameObject("Point" + std::to_string(i), route)
                    ->transform()
                    .SetPosition(points[i]);
            riderObject = w.engine.CreateGameObject("Rider");
            riderObject->transform().SetPosition(start);
            rider = riderObject->AddComponent<WaypointRider>();
        }
        w.engine.Frame(0);  // runs Start, and no fixed step
    }
    // One physics step, as the engine makes it.
    void Step() { rider->FixedUpdate(); }
    Vec3 Position() const { return riderObject->transform().position(); }

    TestWorld w;
    GameObject* riderObject = nullptr;
    WaypointRider* rider = nullptr;
};

TEST_F(WaypointRiderTest, FindsTheRouteByName) {
    Build({0, 0, 0}, {{0, 0, 5}});
    ASSERT_TRUE(rider->_waypoints);
    EXPECT_EQ(rider->_waypoints->name(), "Waypoints");
}

TEST_F(WaypointRiderTest, CoversSpeedTimesTheFixedStepEachStep) {
    Build({0, 0, 0}, {{0, 0, 5}});
    // The distances below rest on this step: 3 units a second times 0.02 s is 0.06 a step, 0.12
    // after two.
    ASSERT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    Step();
    EXPECT_NEAR(Position().z, 0.06f, 1e-6f);
    Step();
    EXPECT_NEAR(Position().z, 0.12f, 1e-6f);
    EXPECT_EQ(Position().x, 0.0f);
}

TEST_F(WaypointRiderTest, WithinReachAdvancesToTheNextWithoutMoving) {
    // The rider starts 0.05 from the first point, inside the 0.1 reach, so the first step only
    // changes the target; the move toward x = 3 begins with the second step.
    Build({0, 0, 0.05f}, {{0, 0, 0}, {3, 0, 0}});
    Step();
    EXPECT_EQ(rider->_targetWaypoint, 1);
    EXPECT_EQ(Position(), (Vec3{0, 0, 0.05f}));

    Step();
    EXPECT_GT(Position().x, 0.0f);
}

// Arrival needs a distance strictly below 0.1. At exactly 0.1 the rider still moves its 0.06 and
// keeps its target, even though this is the last waypoint.
TEST_F(WaypointRiderTest, ExactlyTheReachIsNotYetArrival) {
    Build({0, 0, 0}, {{0.1f, 0, 0}});
    Step();
    EXPECT_EQ(rider->_targetWaypoint, 0);
    EXPECT_NEAR(Position().x, 0.06f, 1e-6f);
    EXPECT_FALSE(riderObject->destroyRequested());
}

TEST_F(WaypointRiderTest, ArrivingAtTheLastWaypointRemovesTheRider) {
    Build({0, 0, 0}, {{0, 0, 0.2f}});
    // A Ref turns false once its object is gone, whereas the raw riderObject would dangle after
    // the removal.
    Ref<GameObject> kept(riderObject);
    Step();
    Step();
    // Two steps bring it to 0.12 of 0.2, and the second began 0.14 away, still out of reach.
    EXPECT_FALSE(riderObject->destroyRequested());
    Step();  // 0.08 short of it: within reach
    EXPECT_TRUE(riderObject->destroyRequested());
    // Arrival only requests the removal; the object goes away during the next frame.
    w.engine.Frame(0);
    EXPECT_FALSE(kept);
}

TEST_F(WaypointRiderTest, TurnsHalfwayTowardItsHeadingEachStep) {
    Build({0, 0, 0}, {{5, 0, 0}});
    const Quat heading = Quat::LookRotation({1, 0, 0});
    Step();
    const Quat once = riderObject->transform().rotation();
    // A dot product near 1 means the two rotations agree. Each step halves the angle that is left:
    // from 0 toward 90 degrees it gives 45, then 67.5.
    EXPECT_NEAR(Quat::Dot(once, Quat::Lerp(Quat::identity(), heading, 0.5f)), 1.0f, 1e-5f);
    Step();
    EXPECT_NEAR(Quat::Dot(riderObject->transform().rotation(), Quat::Lerp(once, heading, 0.5f)),
                1.0f, 1e-5f);
}

TEST_F(WaypointRiderTest, StandingOnAWaypointTurnsTowardIdentity) {
    // The first point lies exactly under the rider, so there is no direction to look along. The
    // second keeps this arrival from being the last, which would remove the rider.
    Build({0, 0, 0}, {{0, 0, 0}, {0, 0, 9}});
    const Quat start = Quat::Euler(0, 90, 0);
    riderObject->transform().SetRotation(start);
    Step();
    EXPECT_NEAR(
        Quat::Dot(riderObject->transform().rotation(), Quat::Lerp(start, Quat::identity(), 0.5f)),
        1.0f, 1e-5f);
}

TEST_F(WaypointRiderTest, WalksTheWholeRouteUnderTheEngine) {
    Build({0, 0, 0}, {{0, 0, 1}, {1, 0, 1}});
    Ref<GameObject> kept(riderObject);
    // At 3 units a second, a quarter second covers at most about 0.75, short of the 0.9 at which
    // the first point comes within reach.
    w.Wait(0.25);
    EXPECT_EQ(rider->_targetWaypoint, 0);
    w.Wait(2);
    EXPECT_FALSE(kept) << "two units at three a second take under a second";
}

// Built without the fixture, because Build would create a route. One second would carry a moving
// rider 3 units, so an unchanged position shows that it stood still.
TEST(WaypointRider, WithoutARouteNeverMoves) {
    TestWorld w;
    GameObject* o = w.engine.CreateGameObject("Rider");
    o->transform().SetPosition({1, 2, 3});
    auto* rider = o->AddComponent<WaypointRider>();
    w.Wait(1);
    EXPECT_FALSE(rider->_waypoints);
    EXPECT_EQ(o->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(w.engine.errorCount(), 0);
}

// Here the route object exists but has no children, so there is no waypoint to aim at.
TEST(WaypointRider, EmptyRouteNeverMoves) {
    TestWorld w;
    w.engine.CreateGameObject("Waypoints");
    GameObject* o = w.engine.CreateGameObject("Rider");
    o->AddComponent<WaypointRider>();
    w.Wait(1);
    EXPECT_EQ(o->transform().position(), Vec3::zero());
    EXPECT_EQ(w.engine.errorCount(), 0);
}

}  // namespace
}  // namespace ry::test
