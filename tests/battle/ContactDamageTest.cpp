// The damage rule's gating through real contacts: cars driven into each other on the physics,
// with the game's rule installed.
#include <gtest/gtest.h>

#include <string>

#include "battle/BattleRules.h"
#include "battle/HealthManager.h"
#include "content/BattleContent.h"
#include "platform/content/Content.h"
#include "platform/vehicle/VehicleTestScene.h"
#include "platform/weapon/Rocket.h"

namespace ry::test {
namespace {

// The cars' damaging threshold as the game ships it: a slow touch must stay under it.
float ShippedThreshold() {
    static const float threshold = [] {
        ContentLibrary content;
        return LoadPlayerCars(content).minCollisionForce;
    }();
    return threshold;
}

struct Case {
    const char* name;
    const char* tagA;
    const char* tagB;  // "" for a wall instead of a second car
    float topSpeed;
    float gap;  // m between the two cars' centres, or to the wall's
    int healthA, healthB;
};

class ContactDamageTest : public ::testing::TestWithParam<Case>, public VehicleTestScene {
protected:
    void SetUp() override { InstallBattleRules(); }
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }
    CarController* Racer(const std::string& name, Vec3 at, float yaw, const std::string& tag) {
        CarController* car = Car(name, at, yaw, tag);
        car->gameObject().AddComponent<HealthManager>();
        if (tag == "Enemy") car->gameObject().AddComponent<AIDriver>()->SetEnabled(false);
        car->maxSpeed = GetParam().topSpeed;
        car->minCollisionForce = ShippedThreshold();
        Hands(car).throttle = 1;
        return car;
    }
};

TEST_P(ContactDamageTest, OnlyAHardHitBetweenThePlayerAndAnEnemyDamages) {
    const Case& c = GetParam();
    CarController* a = Racer("A", {0, 0.8f, 0}, 0, c.tagA);
    CarController* b = nullptr;
    if (*c.tagB)
        b = Racer("B", {0, 0.8f, c.gap}, 180, c.tagB);
    else
        Wall("Wall", {0, 1.5f, c.gap}, {20, 3, 1});
    w.Wait(5);
    // They met: the bodies (4.2 m long) were pushed together.
    if (b) {
        EXPECT_LT(b->transform().position().z - a->transform().position().z, 4.6f) << c.name;
    }
    EXPECT_EQ(a->gameObject().GetComponent<HealthManager>()->max_health, c.healthA) << c.name;
    if (b) {
        EXPECT_EQ(b->gameObject().GetComponent<HealthManager>()->max_health, c.healthB) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Collisions, ContactDamageTest,
    ::testing::Values(Case{"a hard head-on hit damages both", "Player", "Enemy", 14, 30, 75, 75},
                      Case{"a slow touch does nothing", "Player", "Enemy", 1.5f, 7, 100, 100},
                      Case{"enemy against enemy does nothing", "Enemy", "Enemy", 14, 30, 100, 100},
                      Case{"a wall does nothing", "Player", "", 14, 20, 100, 0}),
    [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace ry::test
