// Ramming and rockets in a whole battle scene: the packages' hooks, the health managers, the
// battle controller and the battle screen together.
#include <gtest/gtest.h>

#include <vector>

#include "battle/BattleFixture.h"
#include "battle/BattleRules.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "progress/Keys.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

class BattleDamageFlowTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        w.store.SetInt(keys::menuStart, 1);
        BattleSetup setup;
        setup.totalEnemies = 3;
        b = BuildBattle(w.engine, setup);
        w.Frames(1);
    }

    // One ramming: each car's package handles its side of the collision.
    void Ram(GameObject* enemy) {
        GameObject& player = b.playerCar();
        player.GetComponent<CarController>()->HandleCollision({enemy, 2, 15.0f, 12.0f});
        enemy->GetComponent<CarController>()->HandleCollision({&player, 2, 15.0f, 12.0f});
    }

    BattleScene b;
};

TEST_F(BattleDamageFlowTest, APoweredPlayerRamsThroughTheLevelToTheWin) {
    b.playerHealth().hasPowerPick = true;
    std::vector<float> hud;
    for (int kill = 0; kill < 3; ++kill) {
        std::vector<GameObject*> enemies = Enemies(w.engine);
        ASSERT_FALSE(enemies.empty());
        Ram(enemies.front());
        hud.push_back(b.health->fillAmount());
        w.Frames(1);
    }
    EXPECT_EQ(hud, (std::vector<float>{0.75f, 0.5f, 0.25f}));
    EXPECT_EQ(b.level().DeadEnemies, 3);
    EXPECT_EQ(b.level().CurrentEnemies, 3);  // the replacement came in after the first kill
    EXPECT_TRUE(Enemies(w.engine).empty());
    EXPECT_EQ(w.store.GetInt(keys::KillsCount), 3);
    EXPECT_TRUE(b.ui->resultStarted());
    EXPECT_TRUE(b.playerCar().activeSelf());

    w.Wait(6.5);
    EXPECT_TRUE(b.winPanel->activeSelf());
    EXPECT_FALSE(b.failPanel->activeSelf());
}

TEST_F(BattleDamageFlowTest, ALastRamThatEndsBothCarsLosesTheLevel) {
    // Two powered rams down to the last enemy, which one more ram finishes, as it finishes
    // the player.
    b.playerHealth().hasPowerPick = true;
    for (int kill = 0; kill < 2; ++kill) {
        Ram(Enemies(w.engine).front());
        w.Frames(1);
    }
    ASSERT_EQ(b.level().DeadEnemies, 2);
    b.playerHealth().hasPowerPick = false;
    GameObject* last = Enemies(w.engine).front();
    b.playerHealth().max_health = 25;
    last->GetComponent<HealthManager>()->max_health = 25;

    Ram(last);
    EXPECT_FALSE(b.playerCar().activeSelf());
    EXPECT_TRUE(last->destroyRequested());
    EXPECT_EQ(b.level().DeadEnemies, 3);
    EXPECT_EQ(w.store.GetInt(keys::KillsCount), 3);

    w.Wait(6.5);
    EXPECT_TRUE(b.failPanel->activeSelf());
    EXPECT_FALSE(b.winPanel->activeSelf());
}

TEST_F(BattleDamageFlowTest, ARocketKillIsCountedWithoutTheRammingStaging) {
    GameObject* enemy = Enemies(w.engine).front();
    enemy->AddComponent<BoxCollider>()->size = {2, 1, 4};
    const CameraMode before = b.camera->cameraMode;
    Rocket::ExplodeAt(w.engine, enemy->transform().position(), 6, &b.playerCar());
    EXPECT_TRUE(enemy->destroyRequested());
    EXPECT_EQ(b.level().DeadEnemies, 1);
    EXPECT_EQ(w.store.GetInt(keys::KillsCount), 1);
    EXPECT_EQ(b.camera->cameraMode, before);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(w.device.vibrations(), 1);
}

}  // namespace
}  // namespace ry::test
