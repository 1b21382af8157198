// The autoplay bot's choices, without physics: which enemy it hunts and when it fires.
#include "app/AutoPilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "battle/UIController.h"
#include "platform/engine/GameObject.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

class AutoPilotTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* player = w.engine.CreateGameObject("PlayerCar_1");
        player->SetTag("Player");
        car = player->AddComponent<CarController>();
        bot = player->AddComponent<AutoPilot>();
        ui = w.engine.CreateGameObject("Canvas")->AddComponent<UIController>();
        ui->RocketBtn = w.engine.CreateGameObject("RocketBtn");
    }
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }

    GameObject* Enemy(Vec3 at) {
        GameObject* enemy = w.engine.CreateGameObject("Enemy");
        enemy->SetTag("Enemy");
        enemy->transform().SetPosition(at);
        enemy->AddComponent<CarController>();
        return enemy;
    }

    TestWorld w;
    CarController* car = nullptr;
    AutoPilot* bot = nullptr;
    UIController* ui = nullptr;
};

struct HuntCase {
    float first, second;  // x of the enemies, in the order they came: left is negative
    float steer;          // the side it turns to: -1 left, +1 right
};
void PrintTo(const HuntCase& c, std::ostream* os) {
    *os << "enemies at x " << c.first << " then " << c.second;
}

class AutoPilotHuntTest : public AutoPilotTest, public ::testing::WithParamInterface<HuntCase> {};

TEST_P(AutoPilotHuntTest, HuntsTheNearestEnemy) {
    const HuntCase& c = GetParam();
    Enemy({c.first, 0, 0});
    Enemy({c.second, 0, 0});
    GameObject* target = bot->Target();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->transform().position().x,
              std::fabs(c.first) < std::fabs(c.second) ? c.first : c.second);
    bot->FixedUpdate();
    EXPECT_EQ(car->driver(), bot);
    EXPECT_GT(bot->controls().steer * c.steer, 0.0f) << "it steers " << bot->controls().steer;
    EXPECT_GT(bot->controls().throttle, 0.0f);
}

// The nearer first and last, to either side.
INSTANTIATE_TEST_SUITE_P(Enemies, AutoPilotHuntTest,
                         ::testing::Values(HuntCase{-10, 40, -1}, HuntCase{40, -10, -1},
                                           HuntCase{10, -40, 1}, HuntCase{-40, 10, 1}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(AutoPilotTest, WithNoEnemyLeftItStops) {
    bot->FixedUpdate();
    EXPECT_EQ(bot->controls().throttle, 0.0f);
    EXPECT_TRUE(bot->controls().brake);
}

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
        w.engine.DestroyImmediate(enemy);
    }
}

TEST_F(AutoPilotTest, AShotTakesTheRocketAndTheNextWaits) {
    Enemy({0, 0, 30});
    bot->FixedUpdate();
    EXPECT_TRUE(bot->controls().fire);
    bot->FixedUpdate();
    EXPECT_FALSE(bot->controls().fire);  // a second a shot at the most
}

}  // namespace
}  // namespace ry::test
