// The AI driver on real physics: it reaches the player, backs off a wall it is stuck on, and
// stops when the player it found goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "platform/vehicle/VehicleTestScene.h"

namespace ry::test {
namespace {

class AIDriverPhysicsTest : public ::testing::Test, public VehicleTestScene {
protected:
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }
};

TEST_F(AIDriverPhysicsTest, ReachesAParkedPlayer) {
    CarController* player = Car("Player", {18, 0.8f, 30}, -90, "Player");
    Hands(player).brake = true;
    CarController* enemy = Car("Enemy", {0, 0.8f, 0});
    enemy->gameObject().AddComponent<AIDriver>();
    float closest = 1e9f;
    for (int k = 0; k < 60 * 15; ++k) {
        w.Frames(1);
        closest = std::min(
            closest, Vec3::Distance(enemy->transform().position(), player->transform().position()));
    }
    // Bodies 4.2 m long touch with their centres about this close, whichever way they meet.
    EXPECT_LT(closest, 4.8f);
}

TEST_F(AIDriverPhysicsTest, BacksOffAWallBetweenItAndThePlayer) {
    Wall("Wall", {0, 1.5f, 6}, {40, 3, 1});
    Hands(Car("Player", {0, 0.8f, 20}, 0, "Player")).brake = true;
    CarController* enemy = Car("Enemy", {0, 0.8f, 0});
    enemy->gameObject().AddComponent<AIDriver>();
    bool reversed = false;
    float atWall = 0, furthestBack = 1e9f;
    for (int k = 0; k < 60 * 8; ++k) {
        w.Frames(1);
        reversed = reversed || enemy->controls().throttle < 0;
        const float z = enemy->transform().position().z;
        if (!reversed) atWall = std::max(atWall, z);
        if (reversed) furthestBack = std::min(furthestBack, z);
    }
    ASSERT_TRUE(reversed);
    EXPECT_GT(atWall, 2.5f);  // it drove up to the wall first
    EXPECT_LT(furthestBack, atWall - 1.0f);
}

TEST_F(AIDriverPhysicsTest, BacksOffAfterARamAndComesAgain) {
    // A player rolling free ahead of it: a driver that kept its nose on the bumper would push
    // it along for ever, and a push is one collision however long it lasts.
    CarController* player = Car("Player", {0, 0.8f, -60}, 0, "Player");
    CarController* enemy = Car("Enemy", {0, 0.8f, -80});
    enemy->gameObject().AddComponent<AIDriver>();
    int arrivals = 0;
    bool close = false;
    float furthestAfterFirst = 0;
    for (int k = 0; k < 60 * 12; ++k) {
        w.Frames(1);
        const float d =
            Vec3::Distance(enemy->transform().position(), player->transform().position());
        if (!close && d < 5) ++arrivals;
        close = d < 5 ? true : (d > 8 ? false : close);
        if (arrivals >= 1) furthestAfterFirst = std::max(furthestAfterFirst, d);
    }
    EXPECT_GT(furthestAfterFirst, 8.0f);  // it backed off for a run-up
    EXPECT_GE(arrivals, 2);               // and came again
}

struct IdleCase {
    float chase;  // s it drove at the player before the player went
    float after;  // s since
};
void PrintTo(const IdleCase& c, std::ostream* os) {
    *os << c.chase << " s of chase, " << c.after << " s after";
}

class AIDriverIdleTest : public AIDriverPhysicsTest,
                         public ::testing::WithParamInterface<IdleCase> {};

TEST_P(AIDriverIdleTest, APlayerThatGoesAfterItWasFoundLeavesTheEnemyBrakingToAStop) {
    const IdleCase& c = GetParam();
    CarController* player = Car("Player", {0, 0.8f, 60}, 0, "Player");
    Hands(player).brake = true;
    CarController* enemy = Car("Enemy", {0, 0.8f, 0});
    auto* ai = enemy->gameObject().AddComponent<AIDriver>();
    w.Wait(c.chase);
    ASSERT_EQ(ai->target.get(), &player->gameObject());
    player->gameObject().SetActive(false);
    w.Wait(c.after);
    EXPECT_EQ(ai->controls().throttle, 0.0f);
    EXPECT_EQ(ai->controls().steer, 0.0f);
    EXPECT_TRUE(ai->controls().brake);
    EXPECT_LT(std::fabs(Vehicles::StateOf(*enemy)->forwardSpeed), 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Chases, AIDriverIdleTest,
                         ::testing::Values(IdleCase{0.1f, 0.5f}, IdleCase{1, 1.5f},
                                           IdleCase{2.5f, 1.5f}),
                         [](const auto& info) { return std::to_string(info.index); });

// The player's side of a fight as the autoplay bot drives it: the AI's chase, at a target.
class Chaser : public Component, public CarDriver {
public:
    Ref<GameObject> goal;
    ChaseTuning tuning;

    void FixedUpdate() override {
        auto* car = gameObject().GetComponent<CarController>();
        car->SetDriver(this);
        if (goal) DriveAt(*car, *goal, tuning, state_, controls_);
    }
    CarControls NextControls(const CarController&) override { return controls_; }

private:
    ChaseState state_;
    CarControls controls_;
};

TEST_F(AIDriverPhysicsTest, TwoCarsPressedSideBySidePartAndMeetAgain) {
    // Door to door, both as sharp as each other: backing off the same way for the same time
    // kept two such cars locked together for minutes.
    CarController* player = Car("Player", {0, 0.8f, 0}, 0, "Player");
    CarController* enemy = Car("Enemy", {2.1f, 0.8f, 0.6f});
    auto* ai = enemy->gameObject().AddComponent<AIDriver>();
    ai->aggression = 0.9f;
    auto* bot = player->gameObject().AddComponent<Chaser>();
    bot->goal = &enemy->gameObject();
    bot->tuning.aggression = ai->aggression;
    float furthest = 0;
    bool metAgain = false;
    for (int k = 0; k < 60 * 20; ++k) {
        w.Frames(1);
        const float d =
            Vec3::Distance(enemy->transform().position(), player->transform().position());
        furthest = std::max(furthest, d);
        metAgain = metAgain || (furthest > 8 && d < 5);
    }
    EXPECT_GT(furthest, 8.0f);  // they came apart for a run-up
    EXPECT_TRUE(metAgain);
}

}  // namespace
}  // namespace ry::test
