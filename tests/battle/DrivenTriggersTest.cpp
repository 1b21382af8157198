// Pick-ups and healing zones taken by driving through them on the physics, not by a seam.
#include <gtest/gtest.h>

#include "battle/HealerManager.h"
#include "battle/HealthManager.h"
#include "battle/Pickables.h"
#include "platform/vehicle/VehicleTestScene.h"

namespace ry::test {
namespace {

// Puts real cars from the vehicle scene on the physics and lets them drive. The tear-down check
// makes an engine error raised during the drive fail the test, even if its other expectations
// hold.
class DrivenTriggersTest : public ::testing::Test, public VehicleTestScene {
protected:
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }

    GameObject* Zone(const char* name, Vec3 at) {
        GameObject* o = w.engine.CreateGameObject(name);
        o->transform().SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {4, 2, 3};
        return o;
    }
};

TEST_F(DrivenTriggersTest, DrivingThroughAHealingZoneAndAPickUpTakesThem) {
    // The healing zone and the shield lie on x 0, in the player's lane, while the power pick-up
    // lies on x 20, in the enemy's.
    GameObject* healer = Zone("HealingZone", {0, 1, 10});
    healer->AddComponent<HealerManager>();
    GameObject* shield = Zone("ShieldPickable", {0, 1, 22});
    shield->AddComponent<Pickables>()->isShield = true;
    GameObject* enemyOnly = Zone("PowerPickable", {20, 1, 10});
    enemyOnly->AddComponent<Pickables>()->isPower = true;

    CarController* player = Car("Player", {0, 0.8f, 0}, 0, "Player");
    auto* health = player->gameObject().AddComponent<HealthManager>();
    // Starting below full is what makes the heal visible: 40 has to become 100.
    health->max_health = 40;
    CarController* enemy = Car("Enemy", {20, 0.8f, 0}, 0, "Enemy");
    enemy->gameObject().AddComponent<HealthManager>();
    Hands(player).throttle = Hands(enemy).throttle = 1;
    w.Wait(4);

    // The shield stands at z 22, so this shows the car got past it; otherwise a failed pick-up
    // could just be a short drive.
    EXPECT_GT(player->transform().position().z, 25.0f);
    EXPECT_EQ(health->max_health, 100);
    EXPECT_TRUE(healer->activeSelf());  // zones stay
    EXPECT_TRUE(health->hasShieldPick);
    EXPECT_FALSE(shield->activeSelf());
    // An enemy driving through a pick-up leaves it where it is.
    EXPECT_GT(enemy->transform().position().z, 12.0f);
    EXPECT_TRUE(enemyOnly->activeSelf());
}

}  // namespace
}  // namespace ry::test
