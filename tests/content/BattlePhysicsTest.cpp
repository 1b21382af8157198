// The battle scenes on real physics: whatever the cars do for a while, none falls through an
// arena's floor or leaves it.
#include <gtest/gtest.h>

#include <cmath>

#include "content/BattleScene.h"
#include "platform/content/Content.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/Vehicles.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

struct Case {
    GameMode mode;
    int level;
    float reach;  // m from the centre that the arena's walls enclose, in x and z
};

class BattlePhysicsTest : public ::testing::TestWithParam<Case> {};

TEST_P(BattlePhysicsTest, NoCarFallsThroughTheArenaOrLeavesIt) {
    const Case c = GetParam();
    TestWorld w;
    PhysicsWorld physics(w.engine);
    Vehicles::Install(physics);
    ContentLibrary content;
    const auto scene =
        static_cast<int>(c.mode == GameMode::Derby ? SceneId::Derby : SceneId::WhirlPool);
    w.engine.RegisterScene(scene, "Battle",
                           [&](Engine& e) { BuildBattleScene(e, content, c.mode); });
    w.store.SetInt(keys::CurrentMode, static_cast<int>(c.mode));
    w.store.SetInt(keys::CurrentLevel, c.level);
    w.store.SetInt(keys::menuStart, 1);
    w.engine.LoadSceneNow(scene);
    // Nobody dies: the enemies go on ramming the whole time.
    CarController::SetDamageRule(nullptr);
    int cars = 0;
    for (int second = 0; second < 40; ++second) {
        w.Wait(1);
        cars = 0;
        for (CarController* car : w.engine.FindObjectsOfType<CarController>()) {
            ++cars;
            const Vec3 p = car->transform().position();
            ASSERT_GT(p.y, -0.5f) << car->gameObject().name() << " at " << second << " s";
            ASSERT_LT(std::fabs(p.x), c.reach) << car->gameObject().name();
            ASSERT_LT(std::fabs(p.z), c.reach) << car->gameObject().name();
        }
    }
    EXPECT_GE(cars, 2);
    EXPECT_EQ(w.engine.errorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Arenas, BattlePhysicsTest,
                         ::testing::Values(Case{GameMode::Derby, 0, 31},
                                           Case{GameMode::Derby, 5, 40},
                                           Case{GameMode::WhirlPool, 0, 31},
                                           Case{GameMode::WhirlPool, 5, 40}));

}  // namespace
}  // namespace ry::test
