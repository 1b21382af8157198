// The battle's script commands on the real battle scene: what each one does to the cars, and
// the lines they refuse before anything happens.
#include "app/BattleCommands.h"

#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ScriptRunner.h"
#include "battle/HealthManager.h"
#include "content/BattleScene.h"
#include "platform/content/Content.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "support/TestWorld.h"

namespace ry {
namespace {

using ::testing::HasSubstr;

// The preferences come before the scene load, as the tests rely on Level_0 being the active level
// once the battle stands. The text ends in a newline, so a test can append its commands directly.
constexpr const char* kDerbyLevel0 =
    "set-pref int CurrentLevel 0\n"
    "set-pref int menuStart 1\n"
    "scene 3\n";

// Each test drives the engine through script text, as the game does. The scenes are registered
// under the SceneId numbers that the scripts load them by, 3 for the derby and 2 for the menu.
class BattleCommandsTest : public ::testing::Test {
protected:
    BattleCommandsTest() : runner(world.engine, out, err) {
        world.engine.RegisterScene(static_cast<int>(SceneId::Derby), "Derby", [this](Engine& e) {
            BuildBattleScene(e, content, GameMode::Derby);
        });
        // A bare object is enough here: the menu only has to be a scene without a vehicle camera.
        world.engine.RegisterScene(static_cast<int>(SceneId::Menu), "Menu",
                                   [](Engine& e) { e.CreateGameObject("Menu"); });
        AddBattleCommands(runner);
    }

    int Run(const std::string& script) { return runner.Run(script); }
    // The object must exist, since the result of FindPath is dereferenced. A wrecked enemy is gone
    // from the scene, so tests look for a null path then instead of calling this. The current
    // health is in max_health, which drops from 100 with the hits.
    int Health(const std::string& path) {
        return world.engine.FindPath(path)->GetComponent<HealthManager>()->max_health;
    }
    // What a ram costs the car: its per-hit damage, as its template set it.
    int PerRam(const std::string& path) {
        return world.engine.FindPath(path)->GetComponent<HealthManager>()->damage_mult;
    }

    // The order matters: the runner holds on to the engine and the streams, and the derby's
    // builder uses the content, so the runner is declared last and destroyed first.
    ContentLibrary content;
    test::TestWorld world;
    std::ostringstream out, err;
    ScriptRunner runner;
};

// With a cost of p for the player and e for the enemy, collide leaves 100 - p and 100 - e. The hit
// then takes another e from the enemy and nothing from the player, who is only its second
// argument.
TEST_F(BattleCommandsTest, CollideDamagesBothCarsAndHitOnlyTheFirst) {
    ASSERT_EQ(
        Run(std::string(kDerbyLevel0) + "collide PlayerCar_1 DerbyEnemy_1\n"
                                        "hit DerbyEnemy_1 PlayerCar_1\n"
                                        "hit PlayerCar_1 Derby/GameManager/Level_0/Arena/Wall_0\n"),
        0)
        << err.str();
    EXPECT_EQ(Health("PlayerCar_1"), 100 - PerRam("PlayerCar_1")) << "a wall does no damage";
    EXPECT_EQ(Health("DerbyEnemy_1"), 100 - 2 * PerRam("DerbyEnemy_1"));
}

TEST_F(BattleCommandsTest, CollideTimesRamsOnceAFrameAndStopsAtTheWreck) {
    ASSERT_EQ(Run(std::string(kDerbyLevel0) + "collide PlayerCar_1 DerbyEnemy_1 3\n"), 0)
        << err.str();
    const int player = PerRam("PlayerCar_1"), enemy = PerRam("DerbyEnemy_1");
    EXPECT_EQ(Health("PlayerCar_1"), 100 - 3 * player);
    EXPECT_EQ(Health("DerbyEnemy_1"), 100 - 3 * enemy);
    // Far more rams than the enemy has health for: the ones after its wreck hit nothing.
    ASSERT_EQ(Run("collide PlayerCar_1 DerbyEnemy_1 1000\n"), 0) << err.str();
    EXPECT_EQ(world.engine.FindPath("DerbyEnemy_1"), nullptr);
    EXPECT_EQ(world.store.GetInt(keys::KillsCount), 1);
    // Rounds up to the rams that wreck an enemy from full health, the three above included. At 30
    // a ram that is (100 + 29) / 30 = 4, so the second command lands one more and the player pays
    // for four in all, not for 1003.
    const int rams = (100 + enemy - 1) / enemy;
    EXPECT_EQ(Health("PlayerCar_1"), 100 - rams * player);
}

TEST_F(BattleCommandsTest, ExplodeReachesOnlyWhatIsInItsRadius) {
    ASSERT_EQ(Run(std::string(kDerbyLevel0) + "explode 0 0 -22 3\n"), 0) << err.str();
    EXPECT_EQ(Health("DerbyEnemy_1"), 100) << "the enemy is across the arena";
    ASSERT_EQ(Run("explode 0 0 0 200\n"), 0) << err.str();
    EXPECT_EQ(world.engine.FindPath("DerbyEnemy_1"), nullptr) << "removed by the frame's end";
    EXPECT_EQ(world.store.GetInt(keys::KillsCount), 1);
    // The blast that wrecks the enemy, and counts as a kill, costs the player's car nothing.
    EXPECT_EQ(Health("PlayerCar_1"), 100);
}

TEST_F(BattleCommandsTest, EnterDeliversTheCarToTheTrigger) {
    // The hit comes first so that the healing zone has something to restore; at full health the
    // check for 100 would prove nothing.
    ASSERT_EQ(Run(std::string(kDerbyLevel0) + "hit PlayerCar_1 DerbyEnemy_1\n" +
                  "enter Derby/GameManager/Level_0/HealingZone_0 PlayerCar_1\n" +
                  "enter Derby/GameManager/Level_0/ShieldPickable_0 PlayerCar_1\n"),
              0)
        << err.str();
    EXPECT_EQ(Health("PlayerCar_1"), 100);
    EXPECT_FALSE(world.engine.FindPath("Derby/GameManager/Level_0/ShieldPickable_0")->activeSelf());
}

TEST_F(BattleCommandsTest, CameraPrintsTheModeName) {
    ASSERT_EQ(Run(std::string(kDerbyLevel0) +
                  "camera\npress Derby/Canvas/GameplayPanel/CameraBtn\ncamera\n"),
              0)
        << err.str();
    // The battle starts in third person and one press moves on to the hood. The two names must
    // follow each other directly, so the press itself prints nothing.
    EXPECT_THAT(out.str(), HasSubstr("third-person\nhood\n"));
}

// The name becomes the test's suffix, the line runs as the second of its script, and the message
// is a part of the error expected.
struct Refused {
    const char* name;
    const char* line;
    const char* message;
};

class BattleCommandsRefuseTest : public BattleCommandsTest,
                                 public ::testing::WithParamInterface<Refused> {};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's bytes.
void PrintTo(const Refused& r, std::ostream* os) {
    *os << r.name;
}

TEST_P(BattleCommandsRefuseTest, FailsTheLineAndChangesNothing) {
    ASSERT_EQ(Run(kDerbyLevel0), 0) << err.str();
    ASSERT_EQ(Run(std::string("hit PlayerCar_1 DerbyEnemy_1\n") + GetParam().line + "\n"), 1);
    EXPECT_THAT(err.str(), HasSubstr("error: line 2: "));
    EXPECT_THAT(err.str(), HasSubstr(GetParam().message));
    // The valid hit before the refused line keeps its effect: a failure stops the script but rolls
    // nothing back. Exactly one ram's cost also shows that the refused line added none.
    EXPECT_EQ(Health("PlayerCar_1"), 100 - PerRam("PlayerCar_1"));
    EXPECT_EQ(Health("DerbyEnemy_1"), 100);
    EXPECT_TRUE(world.engine.FindPath("Derby/GameManager/Level_0/ShieldPickable_0")->activeSelf());
}

// Level_3 and Level_4 exist in the tree while level 0 is played, but are inactive, so they are
// refused for that and not as missing objects. The names must be unique and alphanumeric to serve
// as test names.
INSTANTIATE_TEST_SUITE_P(
    Battle, BattleCommandsRefuseTest,
    ::testing::Values(
        Refused{"NoSuchCar", "collide PlayerCar_1 DerbyEnemy_9", "no object at \"DerbyEnemy_9\""},
        Refused{"NotACar", "collide PlayerCar_1 Derby/GameManager", "has no CarController"},
        Refused{"SameCar", "collide PlayerCar_1 PlayerCar_1", "the same car"},
        Refused{"HitByItself", "hit DerbyEnemy_1 DerbyEnemy_1", "the same object"},
        Refused{"HiddenOther", "hit DerbyEnemy_1 Derby/GameManager/Level_3",
                "inactive in hierarchy"},
        Refused{"MissingArgument", "collide PlayerCar_1", "missing B"},
        Refused{"NoRams", "collide PlayerCar_1 DerbyEnemy_1 0", "TIMES"},
        Refused{"RamsNotANumber", "hit PlayerCar_1 DerbyEnemy_1 twice", "TIMES"},
        Refused{"BadRadius", "explode 0 0 0 -1", "R"},
        Refused{"NotATrigger", "enter Derby/GameManager/Level_0/Arena/Floor PlayerCar_1",
                "has no trigger collider"},
        Refused{"NoColliderOnCar",
                "enter Derby/GameManager/Level_0/ShieldPickable_0 Derby/GameManager",
                "has no collider"},
        Refused{"TriggerOfAnotherLevel",
                "enter Derby/GameManager/Level_4/ShieldPickable_0 PlayerCar_1",
                "inactive in hierarchy"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BattleCommandsTest, CameraOutsideABattleFails) {
    EXPECT_EQ(Run("scene 2\ncamera\n"), 1);
    EXPECT_THAT(err.str(), HasSubstr("error: line 2: camera: no active vehicle camera"));
}

}  // namespace
}  // namespace ry
