/*
 * Checks who loses health when cars collide or a rocket explodes. Most tests build bare cars that
 * differ only in tag, AI driver and health, call a rule on them directly and read the health at
 * once, without running a frame. Others go through the package's HandleCollision, which filters
 * out soft touches first, or fire a real rocket and let time pass. A collision rule changes only
 * the car it is called on, so a full ramming takes two calls, one from each side.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/BattleFixture.h"
#include "progress/Keys.h"

namespace ry::test {
namespace {

class DamageRulesTest : public BattleFixture {
protected:
    // The base goes first to install the rules; the screen is then added because the player's
    // losses show on its HUD bar.
    void SetUp() override {
        BattleFixture::SetUp();
        ui = BattleScreen();
    }

    // A car root as the rule sees it: tag, AI driver or not, health or not.
    GameObject* Car(const std::string& tag, bool ai, bool health) {
        GameObject* car = w.engine.CreateGameObject(tag.empty() ? "Prop" : tag + "Car");
        if (!tag.empty()) car->SetTag(tag);
        car->AddComponent<CarController>();
        if (ai) car->AddComponent<AIDriver>()->SetEnabled(false);
        if (health) {
            auto* h = car->AddComponent<HealthManager>();
            // Given to player cars too, so that a test can show that a loss went to the HUD and
            // left the car's own bar full.
            h->HealthImage = w.engine.CreateGameObject("HealthImage", car)->AddComponent<Image>();
        }
        return car;
    }

    // One side's view of a collision hard enough to damage a car with default settings. The car
    // that handles it is the one that may lose health; other is the car it hit.
    CarCollision Ram(GameObject* other) const { return CarCollision{other, 3, 12.0f, 9.0f}; }

    UIController* ui = nullptr;
};

// BattleFixture also has a method called Effect. Inside a test, Effect:: still finds this enum,
// because the lookup of a name before :: ignores functions, but a plain Effect used as a type
// there would find the method.
enum class Effect { None, PlayerDamage, TakeDamage, PowerDamage };

// The car under test gets a HealthManager in every row, so there is no field for it. otherPower
// counts only with otherHealth, as the flag is stored in that component.
struct RuleCase {
    const char* what;
    const char* ownTag;
    bool ownAI;
    const char* otherTag;
    bool otherHealth;
    bool otherPower;
    Effect effect;
};

// PlayerDamage is told from TakeDamage by where it shows: the HUD bar, not the car's own.
TEST_F(DamageRulesTest, TheFirstMatchingRuleDecidesWhoLosesWhat) {
    // The rows show which inputs matter. A player loses health to an enemy even if that enemy has
    // no health component, while an enemy loses nothing to a player without one. An AI driver
    // moves the player's loss from the HUD bar to the car's own, and power changes nothing between
    // two players.
    const RuleCase cases[] = {
        {"player rammed by an enemy", "Player", false, "Enemy", true, false, Effect::PlayerDamage},
        {"player rammed by an enemy without health", "Player", false, "Enemy", false, false,
         Effect::PlayerDamage},
        {"AI-driven player car rammed by an enemy", "Player", true, "Enemy", true, false,
         Effect::TakeDamage},
        {"enemy rammed by the player", "Enemy", true, "Player", true, false, Effect::TakeDamage},
        {"enemy rammed by a powered player", "Enemy", true, "Player", true, true,
         Effect::PowerDamage},
        {"enemy without AI rammed by the player", "Enemy", false, "Player", true, false,
         Effect::TakeDamage},
        {"enemy rammed by a player without health", "Enemy", true, "Player", false, false,
         Effect::None},
        {"enemy against enemy", "Enemy", true, "Enemy", true, false, Effect::None},
        {"player against player", "Player", false, "Player", true, true, Effect::None},
        {"player against a prop", "Player", false, "", false, false, Effect::None},
        {"enemy against a prop", "Enemy", true, "", false, false, Effect::None},
        {"untagged car against the player", "", false, "Player", true, true, Effect::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share the one HUD bar; without the reset, the 0.75 left by the first rows would
        // fail the AI-driven row, which expects 1.
        ui->HealthImage->SetFillAmount(1);
        GameObject* own = Car(c.ownTag, c.ownAI, true);
        GameObject* other = Car(c.otherTag, false, c.otherHealth);
        if (c.otherHealth) Health(other).hasPowerPick = c.otherPower;
        own->GetComponent<CarController>()->ApplyDamageRule(*other);

        // Cars start at 100. A plain hit takes 25 and leaves 75, a powered one takes everything,
        // and the bar shows the same value over 100. 0.75 is exact in a float, so the bars can be
        // compared with EXPECT_EQ.
        const int expected = c.effect == Effect::None          ? 100
                             : c.effect == Effect::PowerDamage ? 0
                                                               : 75;
        EXPECT_EQ(Health(own).max_health, expected);
        EXPECT_EQ(ui->HealthImage->fillAmount(), c.effect == Effect::PlayerDamage ? 0.75f : 1.0f);
        const bool ownBar = c.effect == Effect::TakeDamage || c.effect == Effect::PowerDamage;
        EXPECT_EQ(Bar(own), ownBar ? expected / 100.0f : 1.0f);
        if (c.otherHealth) {
            EXPECT_EQ(Health(other).max_health, 100);  // only its own side
        }
        // Removes the pair at once, since no frame runs in this loop and the cars would otherwise
        // pile up from row to row.
        w.engine.DestroyImmediate(own);
        w.engine.DestroyImmediate(other);
    }
}

// Both cars carry the shield, and only the AI driver differs: the shielded car stays at 100 while
// the autopilot drops to 75, because its damage comes through the other rule, which does not look
// at the shield.
TEST_F(DamageRulesTest, TheShieldStopsRuleOneButNotAnAIDrivenPlayersHits) {
    GameObject* enemy = Car("Enemy", true, true);
    GameObject* shielded = Car("Player", false, true);
    GameObject* autopilot = Car("Player", true, true);
    Health(shielded).hasShieldPick = true;
    Health(autopilot).hasShieldPick = true;
    shielded->GetComponent<CarController>()->ApplyDamageRule(*enemy);
    autopilot->GetComponent<CarController>()->ApplyDamageRule(*enemy);
    EXPECT_EQ(Health(shielded).max_health, 100);
    EXPECT_EQ(Health(autopilot).max_health, 75);
}

TEST_F(DamageRulesTest, OwnRootIsTheCarsRootButOtherIsTheBodyItself) {
    GameObject* player = Car("Player", false, true);
    GameObject* enemy = Car("Enemy", true, true);
    // A car controller on a child still damages the car root.
    GameObject* chassis = w.engine.CreateGameObject("Chassis", player);
    chassis->AddComponent<CarController>()->ApplyDamageRule(*enemy);
    EXPECT_EQ(Health(player).max_health, 75);
    // An untagged part of the enemy is not "Enemy", whatever its root says.
    GameObject* bumper = w.engine.CreateGameObject("Bumper", enemy);
    player->GetComponent<CarController>()->ApplyDamageRule(*bumper);
    // Still the 75 left by the first hit; had the bumper counted as its enemy root, this would be
    // 50.
    EXPECT_EQ(Health(player).max_health, 75);
}

TEST_F(DamageRulesTest, ARammingThroughThePackageHurtsBothCars) {
    GameObject* player = PlayerCar();
    GameObject* enemy = EnemyCar({0, 0, 4});
    player->GetComponent<CarController>()->HandleCollision(Ram(enemy));
    enemy->GetComponent<CarController>()->HandleCollision(Ram(player));
    EXPECT_EQ(Health(player).max_health, 75);
    EXPECT_EQ(ui->HealthImage->fillAmount(), 0.75f);
    EXPECT_EQ(Health(enemy).max_health, 75);
    EXPECT_EQ(Bar(enemy), 0.75f);

    // A soft touch is no damaging collision at all.
    player->GetComponent<CarController>()->HandleCollision({enemy, 1, 2.0f, 1.0f});
    EXPECT_EQ(Health(player).max_health, 75);
}

TEST_F(DamageRulesTest, EnemiesCollidingWithEachOtherChangeNothing) {
    GameObject* a = EnemyCar({0, 0, 10});
    GameObject* b = EnemyCar({0, 0, 14});
    // At 25 a hit, five rounds would take 125 from each car, so a rule that let enemies hurt each
    // other would show both in health and in the kill count.
    for (int i = 0; i < 5; ++i) {
        a->GetComponent<CarController>()->HandleCollision(Ram(b));
        b->GetComponent<CarController>()->HandleCollision(Ram(a));
    }
    EXPECT_EQ(Health(a).max_health, 100);
    EXPECT_EQ(Health(b).max_health, 100);
    EXPECT_EQ(w.store.GetInt(keys::KillsCount), 0);
}

TEST_F(DamageRulesTest, AFreshSceneInstallsTheRulesIntoBothPackages) {
    // SetUp has already installed the rules, so they are cleared first; otherwise the checks would
    // pass even if the calls below did nothing.
    CarController::SetDamageRule(nullptr);
    Rocket::SetExplosionRule(nullptr);
    InstallBattleRules();
    InstallBattleRules();  // a reload installs them again
    EXPECT_EQ(CarController::damageRule(), &HealthManager::CollisionDamageRule);
    EXPECT_EQ(Rocket::explosionRule(), &HealthManager::ExplosionDamageRule);
}

struct BlastCase {
    const char* what;
    const char* rootTag;
    bool rootHealth;
    bool onChild;
    bool sphere;  // the hit collider's own object carries a sphere collider
    bool damaged;
};

TEST_F(DamageRulesTest, ARocketHurtsEnemyBodiesOnly) {
    const BlastCase cases[] = {
        {"enemy body", "Enemy", true, false, false, true},
        {"enemy part on a child", "Enemy", true, true, false, true},
        {"enemy wheel", "Enemy", true, true, true, false},
        {"enemy root with a sphere", "Enemy", true, false, true, false},
        {"player body", "Player", true, false, false, false},
        {"enemy without health", "Enemy", false, false, false, false},
        {"untagged prop", "", true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* root = Car(c.rootTag, true, c.rootHealth);
        GameObject* part = c.onChild ? w.engine.CreateGameObject("Part", root) : root;
        Collider* hit = part->AddComponent<BoxCollider>();
        // The rule is still given the box. The sphere only shares its object, so these rows show
        // that the rule looks at what else the hit object carries, not just at the collider it was
        // handed.
        if (c.sphere) part->AddComponent<SphereCollider>();
        HealthManager::ExplosionDamageRule(*hit);
        // A root without health has no component to read; for that row only the destroy request
        // below is checked.
        if (c.rootHealth) {
            EXPECT_EQ(Health(root).max_health, c.damaged ? 0 : 100);
        }
        EXPECT_EQ(root->destroyRequested(), c.damaged);
        w.engine.DestroyImmediate(root);
    }
}

TEST_F(DamageRulesTest, AFiredRocketKillsTheEnemyItReachesOnce) {
    GameObject* player = PlayerCar();
    GameObject* enemy = EnemyCar({0, 0, 15});
    // Four sphere wheels and a second box (the cabin): one kill, counted once.
    for (int i = 0; i < 4; ++i) {
        GameObject* wheel = w.engine.CreateGameObject("Wheel" + std::to_string(i), enemy);
        // i % 2 picks the side and i < 2 the end, so the four wheels land on the four corners:
        // wheel 0 at (-1, -0.3, 1.5), wheel 3 at (1, -0.3, -1.5).
        wheel->transform().localPosition = {i % 2 ? 1.0f : -1.0f, -0.3f, i < 2 ? 1.5f : -1.5f};
        wheel->AddComponent<SphereCollider>()->radius = 0.4f;
    }
    w.engine.CreateGameObject("Cabin", enemy)->AddComponent<BoxCollider>();
    // The enemy is gone after the wait, so the raw pointer must not be used any more; the Ref
    // turns false instead.
    Ref<GameObject> target(enemy);

    Health(player).RocketLaucher->GetComponent<LauncherController>()->Fire();
    w.Wait(1.0);
    EXPECT_FALSE(target);
    // The body and the cabin are two boxes under one enemy root, and each could report the kill; 1
    // here and a single save show that the second is not counted.
    EXPECT_EQ(w.store.GetInt(keys::KillsCount), 1);
    EXPECT_EQ(w.store.SaveCount(), 1);
    EXPECT_EQ(Health(player).max_health, 100);  // its own blast spares the shooter
}

}  // namespace
}  // namespace ry::test
