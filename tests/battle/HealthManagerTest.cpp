/*
 * Exercises a car's health from single hits to its death, for enemies and for the player. Damage
 * to an enemy lowers its health and bar; at zero or below the car is marked for destruction, the
 * kill is stored and the controller, if there is one, is told the cause. The player takes damage
 * through a call of its own, which a shield blocks, and at zero the car is deactivated and the
 * level lost. Tests build just the parts they need, so missing controllers, screens, bars and
 * explosions are covered too.
 */
#include "battle/HealthManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/BattleFixture.h"
#include "platform/engine/Time.h"
#include "progress/Keys.h"

namespace ry::test {
namespace {

class HealthManagerTest : public BattleFixture {};

TEST_F(HealthManagerTest, AnEnemyDiesOnTheFourthOrdinaryHit) {
    w.store.SetInt(keys::KillsCount, 7);
    GameObject* enemy = EnemyCar();
    // The raw pointer cannot be used once the car is gone, so this reference is what shows that it
    // went. The destroy request is read before the frame that carries it out.
    Ref<GameObject> alive(enemy);
    HealthManager& health = Health(enemy);

    std::vector<int> left;
    std::vector<float> bars;
    for (int hit = 0; hit < 4; ++hit) {
        health.TakeDamage();
        left.push_back(health.max_health);
        bars.push_back(Bar(enemy));
    }
    EXPECT_EQ(left, (std::vector<int>{75, 50, 25, 0}));
    // The bar shows health as a share of 100, so 75 left fills it to 0.75.
    EXPECT_EQ(bars, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f}));
    EXPECT_TRUE(enemy->destroyRequested());
    EXPECT_EQ(w.store.GetInt(keys::KillsCount), 8);
    // One save for four hits: the store is written at the kill, not at each hit.
    EXPECT_EQ(w.store.SaveCount(), 1);
    w.Frames(1);
    EXPECT_FALSE(alive);
}

TEST_F(HealthManagerTest, ThreeHitsDoNotKill) {
    GameObject* enemy = EnemyCar();
    for (int hit = 0; hit < 3; ++hit) Health(enemy).TakeDamage();
    EXPECT_FALSE(enemy->destroyRequested());
    EXPECT_EQ(w.store.GetInt(keys::KillsCount), 0);
    EXPECT_EQ(w.store.SaveCount(), 0);
}

TEST_F(HealthManagerTest, PerHitDamageComesFromTheCar) {
    GameObject* enemy = EnemyCar();
    // At 40 a hit the health goes 100, 60, 20, -20. It is not clamped at zero, so the kill test
    // has to accept negative values while the bar is held at empty.
    Health(enemy).damage_mult = 40;
    Health(enemy).TakeDamage();
    Health(enemy).TakeDamage();
    EXPECT_FLOAT_EQ(Bar(enemy), 0.2f);
    Health(enemy).TakeDamage();
    EXPECT_EQ(Health(enemy).max_health, -20);
    EXPECT_FLOAT_EQ(Bar(enemy), 0.0f);  // below zero shows empty
    EXPECT_TRUE(enemy->destroyRequested());
}

struct OneBlowCase {
    const char* what;
    int healthBefore;
    bool missile;
    bool dies;
};

TEST_F(HealthManagerTest, APowerRamOrARocketTakesAHundredAtOnce) {
    // The blow takes a flat 100 whatever is left: 50 ends at -50, while 150 ends at 50 and the car
    // lives on.
    const OneBlowCase cases[] = {
        {"power ram at full health", 100, false, true},
        {"power ram at half health", 50, false, true},
        {"rocket at full health", 100, true, true},
        {"rocket on a healed-over car", 150, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* enemy = EnemyCar();
        Health(enemy).max_health = c.healthBefore;
        // The store is shared by the cases, so kills are compared with the count before each blow.
        const int kills = w.store.GetInt(keys::KillsCount);
        if (c.missile)
            Health(enemy).TakeMissileDamage(100);
        else
            Health(enemy).TakePowerDamage();
        EXPECT_EQ(Health(enemy).max_health, c.healthBefore - 100);
        EXPECT_EQ(enemy->destroyRequested(), c.dies);
        EXPECT_EQ(w.store.GetInt(keys::KillsCount), kills + (c.dies ? 1 : 0));
    }
}

TEST_F(HealthManagerTest, AnEnemyWithoutABarStillDiesAndCounts) {
    GameObject* enemy = EnemyCar();
    // A car may have no bar assigned; the damage, the kill count and the destruction must not
    // depend on it.
    Health(enemy).HealthImage = nullptr;
    Health(enemy).TakeMissileDamage(100);
    EXPECT_TRUE(enemy->destroyRequested());
    EXPECT_EQ(w.store.GetInt(keys::KillsCount), 1);
}

// The kill of the frame is counted once, whatever else reaches the wreck before it goes.
TEST_F(HealthManagerTest, HitsOnACarAlreadyAtZeroDoNothing) {
    // A total of 5 keeps the win out of the way, so a second count of the same wreck would show up
    // in the level's deaths.
    GameManager* gm = Controller(5);
    auto& level = *gm->Levels[0]->GetComponent<LevelManager>();
    GameObject* enemy = EnemyCar();
    HealthManager& health = Health(enemy);
    health.TakeMissileDamage(100);
    ASSERT_EQ(level.DeadEnemies, 1);

    health.TakeDamage();
    health.TakePowerDamage();
    health.TakeMissileDamage(100);
    health.PlayerDamage();
    // The health stays at exactly 0 because the later calls return before subtracting anything;
    // PlayerDamage, the player's own path, is held to the same rule.
    EXPECT_EQ(health.max_health, 0);
    EXPECT_EQ(level.DeadEnemies, 1);
    EXPECT_EQ(w.store.GetInt(keys::KillsCount), 1);
    EXPECT_EQ(w.store.SaveCount(), 1);
}

TEST_F(HealthManagerTest, EveryDeathReachesTheControllerWithItsCause) {
    GameObject* player = PlayerCar();
    // The controller is given the player's car because a ramming kill plays the explosion that
    // belongs to it. With a total of 3 the two kills below do not finish the level.
    GameManager* gm = Controller(3, player);
    auto& level = *gm->Levels[0]->GetComponent<LevelManager>();
    auto* boom = Health(player).ExplosionParticle->GetComponent<ParticleEffect>();

    Health(EnemyCar()).TakeMissileDamage(100);
    EXPECT_EQ(level.DeadEnemies, 1);
    EXPECT_EQ(boom->playCount(), 0);  // a rocket kill shows no explosion at the player
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(w.device.vibrations(), 1);

    Health(EnemyCar()).TakePowerDamage();
    EXPECT_EQ(level.DeadEnemies, 2);
    EXPECT_EQ(boom->playCount(), 1);
    EXPECT_EQ(Time::timeScale(), 0.5f);  // the ramming kill's slow motion
    EXPECT_EQ(w.device.vibrations(), 2);
    EXPECT_EQ(w.store.GetInt(keys::KillsCount), 2);
    EXPECT_EQ(w.store.SaveCount(), 2);
}

TEST_F(HealthManagerTest, TheLastKillStartsTheWin) {
    UIController* ui = BattleScreen();
    // A total of 1 makes the single rocket kill below the last one.
    Controller(1);
    Health(EnemyCar()).TakeMissileDamage(100);
    EXPECT_TRUE(ui->resultStarted());
}

// Adds the battle screen and a player's car away from the origin, then runs a frame so that both
// have started before a test hits the car.
class PlayerHealthTest : public HealthManagerTest {
protected:
    void SetUp() override {
        HealthManagerTest::SetUp();
        ui = BattleScreen();
        player = PlayerCar({3, 0, 4});
        w.Frames(1);
    }
    UIController* ui = nullptr;
    GameObject* player = nullptr;
};

TEST_F(PlayerHealthTest, FourHitsBlowUpThePlayerAndLoseTheLevel) {
    HealthManager& health = Health(player);
    // Fetched while the car is alive, since the death takes the explosion out from under it.
    GameObject* boom = health.ExplosionParticle;
    std::vector<float> hud;
    for (int hit = 0; hit < 3; ++hit) {
        health.PlayerDamage();
        hud.push_back(ui->HealthImage->fillAmount());
    }
    EXPECT_EQ(hud, (std::vector<float>{0.75f, 0.5f, 0.25f}));
    EXPECT_TRUE(player->activeSelf());
    EXPECT_FALSE(ui->resultStarted());

    health.PlayerDamage();
    EXPECT_EQ(ui->HealthImage->fillAmount(), 0.0f);
    EXPECT_FALSE(player->activeSelf());
    EXPECT_FALSE(player->destroyRequested());  // deactivated, not destroyed
    // The explosion stays in the world where the car was, and plays.
    EXPECT_EQ(boom->parent(), nullptr);
    EXPECT_TRUE(boom->activeInHierarchy());
    // The car stood at 3, 0, 4 and the explosion sits 1 above it. It keeps its world position on
    // being detached; left under the deactivated car it would be inactive as well.
    EXPECT_EQ(boom->transform().position(), (Vec3{3, 1, 4}));
    EXPECT_TRUE(boom->GetComponent<ParticleEffect>()->isPlaying());
    EXPECT_TRUE(ui->resultStarted());
    EXPECT_EQ(w.store.GetInt(keys::KillsCount), 0);  // the player's death is no kill

    // The loss starts with the fatal hit, but the panel is checked only after giving it time to
    // come up.
    w.Wait(3.0);
    EXPECT_TRUE(ui->LevelFailPanel->activeSelf());
}

TEST_F(PlayerHealthTest, TheShieldKeepsEveryRamOff) {
    Health(player).hasShieldPick = true;
    // Six hits of 25 would take 150, more than the full 100, so a shield that gave way part of the
    // time would show.
    for (int hit = 0; hit < 6; ++hit) Health(player).PlayerDamage();
    EXPECT_EQ(Health(player).max_health, 100);
    EXPECT_EQ(ui->HealthImage->fillAmount(), 1.0f);
    EXPECT_TRUE(player->activeSelf());
}

TEST_F(PlayerHealthTest, ALossWithoutAScreenOrExplosionStillEndsTheCar) {
    ui->gameObject().SetActive(false);  // not found by type any more
    Health(player).ExplosionParticle = nullptr;
    // Leaves exactly one hit to live, so the single PlayerDamage below is fatal with neither a
    // screen to tell nor an explosion to play.
    Health(player).max_health = 25;
    Health(player).PlayerDamage();
    EXPECT_FALSE(player->activeSelf());
    EXPECT_FALSE(ui->resultStarted());
}

}  // namespace
}  // namespace ry::test
