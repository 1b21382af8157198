// The autoplay bot's choices, without physics: which enemy it hunts and when it fires, what
// its skill makes of them (a late reaction, wandering hands, the pick-ups it goes for), and
// its draws, its own and repeatable.
#include "app/AutoPilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "battle/HealerManager.h"
#include "battle/HealthManager.h"
#include "battle/Pickables.h"
#include "battle/UIController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

// Gives each test a player's car driven by the bot, and a canvas with the rocket button. The tests
// run no engine frames: they call FixedUpdate themselves, one call for one step of the bot, and so
// the cars stay where they were put.
class AutoPilotTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* player = w.engine.CreateGameObject("PlayerCar_1");
        player->SetTag("Player");
        car = player->AddComponent<CarController>();
        bot = player->AddComponent<AutoPilot>();
        ui = w.engine.CreateGameObject("Canvas")->AddComponent<UIController>();
        // An active button means a rocket in hand, and a test takes the rocket away by
        // deactivating it.
        ui->RocketBtn = w.engine.CreateGameObject("RocketBtn");
    }
    // An error logged by the engine fails the test even when its own checks pass.
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }

    // Needs both the tag and the car to stand for a real opponent. The engine owns the object; a
    // test that goes through several enemies destroys each one itself.
    GameObject* Enemy(Vec3 at) {
        GameObject* enemy = w.engine.CreateGameObject("Enemy");
        enemy->SetTag("Enemy");
        enemy->transform().SetPosition(at);
        enemy->AddComponent<CarController>();
        return enemy;
    }

    // A power, shield, rocket or crate pick-up; or a heal pad.
    GameObject* Pickup(Vec3 at, const char* kind) {
        // The kind serves as the object's name and also picks its flag. A misspelt kind would give
        // a pick-up with all four flags false.
        GameObject* o = w.engine.CreateGameObject(kind);
        o->transform().SetPosition(at);
        if (std::string(kind) == "heal") {
            o->AddComponent<HealerManager>();
            return o;
        }
        auto* p = o->AddComponent<Pickables>();
        p->isPower = std::string(kind) == "power";
        p->isShield = std::string(kind) == "shield";
        p->isRocket = std::string(kind) == "rocket";
        p->isCrate = std::string(kind) == "crate";
        return o;
    }

    // The steering it hands its car over `steps` fixed steps.
    std::vector<float> Steering(int steps) {
        std::vector<float> steer;
        for (int k = 0; k < steps; ++k) {
            bot->FixedUpdate();
            steer.push_back(bot->controls().steer);
        }
        return steer;
    }

    // The world's engine owns the objects behind the pointers below, so they must not be deleted
    // here.
    TestWorld w;
    CarController* car = nullptr;
    AutoPilot* bot = nullptr;
    UIController* ui = nullptr;
};

struct HuntCase {
    float first, second;  // x of the enemies, in the order they came: left is negative
    float steer;          // the side it turns to: -1 left, +1 right
};
// GoogleTest finds this by argument type and uses it to describe the case in its messages.
void PrintTo(const HuntCase& c, std::ostream* os) {
    *os << "enemies at x " << c.first << " then " << c.second;
}

// Takes WithParamInterface and not TestWithParam, because AutoPilotTest already derives from Test
// and a second Test base would be ambiguous.
class AutoPilotHuntTest : public AutoPilotTest, public ::testing::WithParamInterface<HuntCase> {};

TEST_P(AutoPilotHuntTest, HuntsTheNearestEnemy) {
    const HuntCase& c = GetParam();
    Enemy({c.first, 0, 0});
    Enemy({c.second, 0, 0});
    GameObject* target = bot->Target();
    ASSERT_NE(target, nullptr);
    // The enemy with the smaller distance from the origin is expected, whichever came first: of 40
    // and -10 it is -10.
    EXPECT_EQ(target->transform().position().x,
              std::fabs(c.first) < std::fabs(c.second) ? c.first : c.second);
    bot->FixedUpdate();
    EXPECT_EQ(car->driver(), bot);
    // The product is positive just when both signs agree, so a turn to the wrong side fails and so
    // does a wheel held straight.
    EXPECT_GT(bot->controls().steer * c.steer, 0.0f) << "it steers " << bot->controls().steer;
    EXPECT_GT(bot->controls().throttle, 0.0f);
}

// The nearer first and last, to either side.
INSTANTIATE_TEST_SUITE_P(Enemies, AutoPilotHuntTest,
                         ::testing::Values(HuntCase{-10, 40, -1}, HuntCase{40, -10, -1},
                                           HuntCase{10, -40, 1}, HuntCase{-40, 10, 1}),
                         [](const auto& info) { return std::to_string(info.index); });

// Without a target the bot must brake as well as let go of the throttle, or the car would roll on.
TEST_F(AutoPilotTest, WithNoEnemyLeftItStops) {
    bot->FixedUpdate();
    EXPECT_EQ(bot->controls().throttle, 0.0f);
    EXPECT_TRUE(bot->controls().brake);
}

// Every refusal differs from the first case in one respect. The enemy at the side is about 32.3 m
// away and 21.8 degrees off the car's nose.
TEST_F(AutoPilotTest, FiresOnlyWithARocketInHandAtAnEnemyInRangeAhead) {
    struct Case {
        const char* what;
        Vec3 enemy;
        bool rocketInHand;
        bool fires;
    } cases[] = {
        {"dead ahead at 30 m", {0, 0, 30}, true, true},
        {"dead ahead at 50 m", {0, 0, 50}, true, false},
        {"off to the side", {12, 0, 30}, true, false},
        {"no rocket in hand", {0, 0, 30}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* enemy = Enemy(c.enemy);
        ui->RocketBtn->SetActive(c.rocketInHand);
        EXPECT_EQ(bot->HasShot(*enemy), c.fires);
        // Removed at once, so that the next case has its enemy alone in the scene.
        w.engine.DestroyImmediate(enemy);
    }
}

TEST_F(AutoPilotTest, AShotTakesTheRocketAndTheNextWaits) {
    // The enemy stays 30 m dead ahead for both steps, so aim and range cannot be why the second
    // one holds fire.
    Enemy({0, 0, 30});
    bot->FixedUpdate();
    EXPECT_TRUE(bot->controls().fire);
    bot->FixedUpdate();
    EXPECT_FALSE(bot->controls().fire);  // a second a shot at the most
}

TEST_F(AutoPilotTest, ItsHandsFollowWhatItSawAReactionLater) {
    Enemy({15, 0, 0});  // hard right: full lock
    for (BotSkill skill : {BotSkill::Expert, BotSkill::Average, BotSkill::Novice}) {
        SCOPED_TRACE(BotSkillName(skill));
        // A car of its own at the same spot, so that each skill starts from the same sight.
        GameObject* player = w.engine.CreateGameObject("PlayerCar_2");
        player->SetTag("Player");
        player->AddComponent<CarController>();
        auto* pilot = player->AddComponent<AutoPilot>();
        pilot->Play(skill, 5);
        const BotSkillTraits traits = TraitsOf(skill);
        // The reaction time as a number of fixed steps: 0.2 s at 0.02 s a step would be 10.
        // Rounding guards against a quotient that comes out just below the whole number.
        const long late = std::lround(traits.reactionSeconds / Time::fixedDeltaTime());
        EXPECT_EQ(late > 0, skill != BotSkill::Expert);
        // Steps 0 to late - 1 come before the reaction, when the wheel may stray by no more than
        // the noise. From step late on, six steps in all, it must be at full lock less the noise.
        // The 1e-4 allows for float rounding.
        for (long k = 0; k <= late + 5; ++k) {
            pilot->FixedUpdate();
            const float steer = pilot->controls().steer;
            if (k < late)
                EXPECT_LE(std::fabs(steer), traits.steerNoise + 1e-4f) << "step " << k;
            else
                EXPECT_GE(steer, 1 - traits.steerNoise - 1e-4f) << "step " << k;
        }
        w.engine.DestroyImmediate(player);
    }
}

TEST_F(AutoPilotTest, TheExpertsHandsAreSteadyAndTheOthersWanderWithinTheirSkill) {
    Enemy({0, 0, 40});  // dead ahead: a steady hand keeps the wheel straight
    for (BotSkill skill : {BotSkill::Expert, BotSkill::Average, BotSkill::Novice}) {
        SCOPED_TRACE(BotSkillName(skill));
        const float noise = TraitsOf(skill).steerNoise;
        float most = 0;
        // Eight seeds, because a single one may happen to stray very little. The limit is checked
        // at every step, while the largest stray is kept across all seeds.
        for (std::uint32_t seed = 1; seed <= 8; ++seed) {
            GameObject* player = w.engine.CreateGameObject("PlayerCar_2");
            player->SetTag("Player");
            player->AddComponent<CarController>();
            auto* pilot = player->AddComponent<AutoPilot>();
            pilot->Play(skill, seed);
            // A second at the most: the car stands still here, and a driver pushing that long
            // without moving backs off with the wheel turned.
            for (int k = 0; k < 50; ++k) {
                pilot->FixedUpdate();
                const float steer = std::fabs(pilot->controls().steer);
                EXPECT_LE(steer, noise + 1e-4f) << "seed " << seed << ", step " << k;
                most = std::max(most, steer);
            }
            w.engine.DestroyImmediate(player);
        }
        // The first stray starts after a stray's time, so a second shows part of it.
        if (noise > 0) {
            // A low bar on purpose: an eighth of the allowed noise proves that the hands move,
            // without demanding a full stray within one second.
            EXPECT_GT(most, noise / 8) << "the hands never strayed";
        }
    }
}

// Outside the fixture: each run needs an engine of its own, seeded alike.
TEST(AutoPilotDraws, RepeatFromItsSeedAndLeaveTheGamesOwnAlone) {
    // Returns the steering of 200 steps by a novice. The engine's seed is always 3 and just the
    // bot's seed varies, so a difference between two runs comes from the bot's own draws. The
    // crate gives it a pick-up to decide on as well.
    auto run = [](std::uint32_t seed) {
        TestWorld world(EngineConfig{.seed = 3});
        GameObject* player = world.engine.CreateGameObject("PlayerCar_1");
        player->SetTag("Player");
        player->AddComponent<CarController>();
        auto* pilot = player->AddComponent<AutoPilot>();
        pilot->Play(BotSkill::Novice, seed);
        GameObject* enemy = world.engine.CreateGameObject("Enemy");
        enemy->SetTag("Enemy");
        enemy->transform().SetPosition({0, 0, 40});
        enemy->AddComponent<CarController>();
        GameObject* crate = world.engine.CreateGameObject("Crate");
        crate->transform().SetPosition({4, 0, 4});
        crate->AddComponent<Pickables>()->isCrate = true;
        std::vector<float> steer;
        for (int k = 0; k < 200; ++k) {
            pilot->FixedUpdate();
            steer.push_back(pilot->controls().steer);
        }
        // The game's generator is where it would be had nobody driven.
        std::mt19937 fresh = Random::Seeded(3);
        // Works out what the first draw from seed 3 must give: the 32-bit value times the range of
        // 2^30, shifted down by 32, so a draw of 2^31 becomes 2^29. Had the bot taken even one
        // number from the game's generator, this call would return a later draw. The product needs
        // up to 62 bits, hence the 64-bit type.
        EXPECT_EQ(Random::Range(0, 1 << 30),
                  static_cast<int>((std::uint64_t{fresh()} << 30) >> 32));
        return steer;
    };
    // Exact equality of floats is right here, since the same seed must repeat the same
    // calculations.
    EXPECT_EQ(run(21), run(21));
    EXPECT_NE(run(21), run(22));
}

struct ErrandCase {
    const char* what;
    BotSkill skill;
    std::vector<std::pair<const char*, Vec3>> pickups;
    int health;
    bool holdsShield;
    // Counts in the order of pickups above, so a case that adds or reorders them must adjust this
    // too.
    int goal;  // the index of the pick-up it drives at; -1 the enemy
};
void PrintTo(const ErrandCase& c, std::ostream* os) {
    *os << c.what;
}

class AutoPilotErrandTest : public AutoPilotTest,
                            public ::testing::WithParamInterface<ErrandCase> {};

TEST_P(AutoPilotErrandTest, GoesForWhatIsWorthHavingAsItsSkillSays) {
    const ErrandCase& c = GetParam();
    Enemy({0, 0, 30});
    auto* health = car->gameObject().AddComponent<HealthManager>();
    // The case's health goes in as max_health. At 30 the bot makes for the heal pad, at 60 it
    // leaves the pad alone.
    health->max_health = c.health;
    health->hasShieldPick = c.holdsShield;
    std::vector<GameObject*> pickups;
    for (const auto& [kind, at] : c.pickups) pickups.push_back(Pickup(at, kind));
    // The seed is fixed, and every case plays the expert, who takes each pick-up worth having, so
    // chance has no part in the result.
    bot->Play(c.skill, 1);
    bot->FixedUpdate();
    ASSERT_NE(bot->Goal(), nullptr);
    EXPECT_EQ(bot->Goal(), c.goal < 0 ? bot->Target() : pickups[static_cast<std::size_t>(c.goal)])
        << "it drives at " << bot->Goal()->name();
}

// The distances decide several cases. Of the two pick-ups the crate is about 14.4 m away and the
// power 8.5 m, so index 1 wins; 25 m is out of reach, yet the pad at 56.6 m is not when health is
// low. The rocket case relies on the fixture's button being active.
INSTANTIATE_TEST_SUITE_P(
    Errands, AutoPilotErrandTest,
    ::testing::Values(
        ErrandCase{"the expert takes a power pick-up close by",
                   BotSkill::Expert,
                   {{"power", {5, 0, 5}}},
                   100,
                   false,
                   0},
        ErrandCase{"and the nearer of two",
                   BotSkill::Expert,
                   {{"crate", {-12, 0, 8}}, {"power", {6, 0, -6}}},
                   100,
                   false,
                   1},
        ErrandCase{
            "but not one out of reach", BotSkill::Expert, {{"power", {25, 0, 0}}}, 100, false, -1},
        ErrandCase{"nor a rocket while it holds one",
                   BotSkill::Expert,
                   {{"rocket", {5, 0, 0}}},
                   100,
                   false,
                   -1},
        ErrandCase{"nor a shield while it holds one",
                   BotSkill::Expert,
                   {{"shield", {5, 0, 0}}},
                   100,
                   true,
                   -1},
        ErrandCase{"low, it heals, however far the pad",
                   BotSkill::Expert,
                   {{"power", {5, 0, 5}}, {"heal", {-40, 0, -40}}},
                   30,
                   false,
                   1},
        ErrandCase{
            "healthy, a pad is no errand", BotSkill::Expert, {{"heal", {3, 0, 3}}}, 60, false, -1}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(AutoPilotTest, OfManyPickupsTheAverageGoesForAboutHalfAndTheNoviceFewer) {
    Enemy({0, 0, 200});
    // The part of 400 tries in which the bot goes for a crate 5 m ahead. Each try has a new crate
    // and seeds the bot with its own number, so it is a separate decision, and the outcome is the
    // same on every run.
    auto share = [&](BotSkill skill) {
        int taken = 0;
        constexpr int kTries = 400;
        for (int k = 0; k < kTries; ++k) {
            GameObject* crate = Pickup({0, 0, 5}, "crate");
            bot->Play(skill, static_cast<std::uint32_t>(k));
            bot->FixedUpdate();
            if (bot->Goal() == crate) ++taken;
            // Without this the crates would pile up on the same spot, and the goal might be one
            // left from an earlier try.
            w.engine.DestroyImmediate(crate);
        }
        return static_cast<float>(taken) / kTries;
    };
    // For a chance of one half, 400 tries have a standard deviation of 0.025, so 0.08 allows a
    // little over three of them.
    EXPECT_NEAR(share(BotSkill::Average), TraitsOf(BotSkill::Average).pickupChance, 0.08f);
    EXPECT_NEAR(share(BotSkill::Novice), TraitsOf(BotSkill::Novice).pickupChance, 0.08f);
    // Exact, because the expert must take all 400 crates and 400 / 400 is 1 without rounding.
    EXPECT_EQ(share(BotSkill::Expert), 1.0f);
}

}  // namespace
}  // namespace ry::test
