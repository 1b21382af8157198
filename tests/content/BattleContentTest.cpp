// The shipped battle content: it loads, and its numbers make every level winnable by ramming.
// A bad value in any battle file stops the scene build with a message naming the file, the
// key and the problem.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/BattleContent.h"
#include "content/BattleScene.h"
#include "content/FrontContent.h"
#include "platform/content/Content.h"
#include "platform/render/MeshLibrary.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace ry {
namespace {

using ::testing::HasSubstr;

// Health that both sides are assumed to start with in the ramming sums below.
constexpr int kFullHealth = 100;

// Members are initialised in the order they are declared, and that order matters: content comes
// first because the loaders read from it, and enemies comes before the two modes because LoadMode
// takes it as an argument.
struct Shipped {
    ContentLibrary content;
    PlayerCarsDef cars = LoadPlayerCars(content);
    EnemiesDef enemies = LoadEnemies(content);
    ModeDef derby = LoadMode(content, 0, enemies);
    ModeDef whirlpool = LoadMode(content, 1, enemies);
};

const Shipped& Content() {
    // Loaded on the first call and then shared by the tests of this process. If a loader throws,
    // the static stays uninitialised and the next call tries again, so each test that needs the
    // content fails by itself.
    static const Shipped shipped;
    return shipped;
}

int RamsToKill(int damagePerHit) {
    // Division rounded up: 25 per hit gives 124 / 25 = 4 rams, 30 gives 129 / 30 = 4, since three
    // hits would leave 10 health. damagePerHit must be above zero.
    return (kFullHealth + damagePerHit - 1) / damagePerHit;
}

TEST(BattleContentTest, PlayerCarsTakeLessPerHitTheBetterTheyAre) {
    const auto& cars = Content().cars.cars;
    // An assertion, not an expectation: with an empty list the loop below would check nothing and
    // pass.
    ASSERT_EQ(cars.size(), static_cast<std::size_t>(kCarCount));
    for (std::size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(cars[i].name);
        for (const EnemyKindDef& enemy : Content().enemies.kinds)
            EXPECT_LT(cars[i].damageMult, enemy.damageMult);
        if (i > 0) {
            // Strictly less, so two neighbouring cars with equal damage fail; the order of cars in
            // the file is therefore their ranking.
            EXPECT_LT(cars[i].damageMult, cars[i - 1].damageMult);
        }
        EXPECT_GT(cars[i].launcher.raise.y, 0) << "the launcher tween must lift it";
    }
}

// The garage's accuracy and stability are what the car does: the more accurate keeps more of
// its lock at speed, the more stable lets its tail slide out less.
TEST(BattleContentTest, TheGaragesAccuracyAndStabilityAreHowTheCarsHandle) {
    ContentLibrary content;
    const GarageDef garage = LoadGarage(content);
    const auto& cars = Content().cars.cars;
    ASSERT_EQ(garage.cars.size(), cars.size());
    for (std::size_t i = 0; i < cars.size(); ++i)
        for (std::size_t j = 0; j < cars.size(); ++j) {
            SCOPED_TRACE(cars[i].name + " and " + cars[j].name);
            if (garage.cars[i].accuracy > garage.cars[j].accuracy) {
                EXPECT_GT(cars[i].handling.lockFadeSpeed, cars[j].handling.lockFadeSpeed);
            }
            if (garage.cars[i].stability > garage.cars[j].stability) {
                EXPECT_LT(cars[i].handling.maxSlide, cars[j].handling.maxSlide);
            }
        }
}

TEST(BattleContentTest, EveryCarSurvivesKillingOneEnemyOfEveryKindFromFullHealth) {
    // Each ram damages both cars: between two heals the player must outlast one enemy.
    // Enemies differ in how they drive, never in how much a ram takes off them.
    const int perRam = Content().enemies.kinds.at(0).damageMult;
    for (const PlayerCarDef& car : Content().cars.cars)
        for (const EnemyKindDef& enemy : Content().enemies.kinds) {
            SCOPED_TRACE(car.name + " against " + enemy.id);
            EXPECT_EQ(enemy.damageMult, perRam);
            EXPECT_LT(RamsToKill(enemy.damageMult) * car.damageMult, kFullHealth);
        }
}

// Height is ignored. A round arena is tested by distance from the centre, any other by half its
// size on each axis, where size.y is the extent along z. A point exactly on the edge counts as
// outside.
void ExpectInside(const ArenaDef& arena, Vec3 p) {
    if (arena.round) {
        EXPECT_LT(std::hypot(p.x, p.z), arena.radius) << p.x << ", " << p.z;
    } else {
        EXPECT_LT(std::fabs(p.x), arena.size.x / 2) << p.x;
        EXPECT_LT(std::fabs(p.z), arena.size.y / 2) << p.z;
    }
}

class ModeContentTest : public ::testing::TestWithParam<int> {
protected:
    const ModeDef& mode() const { return GetParam() == 0 ? Content().derby : Content().whirlpool; }
};

TEST_P(ModeContentTest, TenLevelsGrowFromOneEnemyAndPayAtLeastTheDefaultReward) {
    const auto& levels = mode().levels;
    ASSERT_EQ(levels.size(), static_cast<std::size_t>(kLevelsPerMode));
    EXPECT_EQ(levels.front().totalEnemies, 1);
    // Starts at 1 because each level is compared with the one before it. Equal neighbours are
    // allowed for both enemies and reward; only a drop fails.
    for (std::size_t i = 1; i < levels.size(); ++i) {
        EXPECT_GE(levels[i].totalEnemies, levels[i - 1].totalEnemies) << "level " << i;
        EXPECT_GE(levels[i].reward, levels[i - 1].reward) << "level " << i;
    }
    EXPECT_GE(levels.back().totalEnemies, 6);
    for (const LevelDef& level : levels) EXPECT_GE(level.reward, 1000);
}

TEST_P(ModeContentTest, EveryLevelHasItsPickupsAHealerAndAJumpInsideItsArena) {
    int index = 0;
    for (const LevelDef& level : mode().levels) {
        SCOPED_TRACE("level " + std::to_string(index));
        // Power and rocket destroy an enemy in one blow: on the first level, with its single
        // enemy, either would end the battle at the pick-up.
        const bool first = index++ == 0;
        for (PickupKind kind :
             {PickupKind::Power, PickupKind::Shield, PickupKind::Rocket, PickupKind::Crate}) {
            const bool oneBlow = kind == PickupKind::Power || kind == PickupKind::Rocket;
            // Works in both directions: a kind must be present unless it kills in one blow and
            // this is the first level, and in that case it must be absent. On level 0 that
            // requires a shield and a crate and forbids power and rocket.
            EXPECT_EQ(std::any_of(level.pickups.begin(), level.pickups.end(),
                                  [kind](const PickupDef& p) { return p.kind == kind; }),
                      !(first && oneBlow))
                << PickupKindName(kind);
        }
        // Without a healer a level of two enemies or more could not be won by ramming.
        EXPECT_GE(level.healers.size(), 1u);
        EXPECT_GE(level.jumps.size(), 1u);
        ExpectInside(level.arena, level.playerSpawn.position);
        for (const Placement& at : level.enemySpawns) ExpectInside(level.arena, at.position);
        for (const PickupDef& p : level.pickups) ExpectInside(level.arena, p.position);
        for (const ZoneDef& z : level.healers) ExpectInside(level.arena, z.position);
    }
}

TEST_P(ModeContentTest, EnemiesEnterWellAwayFromThePlayersCar) {
    // Spawn points are not tested for occupancy: one on the player's car would ram it at once.
    constexpr float kMinDistance = 15;
    int index = 0;
    for (const LevelDef& level : mode().levels) {
        SCOPED_TRACE("level " + std::to_string(index++));
        for (const Placement& at : level.enemySpawns)
            EXPECT_GE(Vec3::Distance(at.position, level.playerSpawn.position), kMinDistance);
    }
}

TEST(BattleContentTest, TheDrawnBowlEndsUnderTheWalls) {
    // The bowl's lip, scaled to each round arena, must reach past the corners of the walls'
    // inner faces (or a gap shows at their foot) and stop short of their outer faces (or a
    // band of floor shows between the walls and the yard).
    const float lip = MeshLibrary::Build("floor_bowl").Max().x;  // a unit mesh, drawn 2r across
    int index = 0;
    for (const LevelDef& level : Content().whirlpool.levels) {
        SCOPED_TRACE("level " + std::to_string(index++));
        const ArenaDef& arena = level.arena;
        ASSERT_TRUE(arena.round);
        const float reach = lip * 2 * arena.radius;
        EXPECT_GE(reach, arena.radius / std::cos(3.14159265f / static_cast<float>(arena.segments)));
        EXPECT_LE(reach, arena.radius + arena.wallThickness);
    }
}

// The parameter is the mode number given to LoadMode, and the lambda turns it into a readable
// suffix for the test name.
INSTANTIATE_TEST_SUITE_P(BothModes, ModeContentTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Derby" : "WhirlPool"; });

TEST(BattleContentTest, OnlyTheDerbyHasIntroCutScenes) {
    // The lists are checked in both modes because an empty one is valid content: it loads without
    // an error.
    EXPECT_GE(Content().derby.cutScenes.size(), 2u);
    EXPECT_TRUE(Content().whirlpool.cutScenes.empty());
    EXPECT_EQ(Content().derby.enemyName, "DerbyEnemy");
    EXPECT_EQ(Content().whirlpool.enemyName, "WhirlPoolEnemy");
}

// --- broken content ------------------------------------------------------------------------

struct BrokenCase {
    const char* name;
    const char* file;
    // Receives the parsed shipped file and changes it in place, so a case holds just its one fault
    // and follows later changes to the content.
    std::function<void(nlohmann::json&)> edit;
    const char* where;    // the file and key the message names
    const char* problem;  // and what it says is wrong
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class BrokenContentTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContentTest, StopsTheSceneBuildNamingFileKeyAndProblem) {
    const BrokenCase& c = GetParam();
    test::TempDir dir;
    const std::filesystem::path shipped = ContentLibrary::DefaultDir();
    // All six files are copied, as the library reads from the temporary directory alone. Five go
    // over byte for byte; the one named by the case is edited first.
    for (const char* name : {"cars", "enemies", "derby", "whirlpool", "battle_ui", "audio"}) {
        const std::string file = std::string(name) + ".json";
        std::string text = test::ReadBytes(shipped / file);
        if (file == std::string(c.file) + ".json") {
            auto doc = nlohmann::json::parse(text);
            c.edit(doc);
            text = doc.dump(2);
        }
        test::WriteBytes(dir / file, text);
    }
    ContentLibrary content(dir.path());
    test::TestWorld world;
    // Only whirlpool.json needs the other mode. The Derby build reads derby.json and the files
    // common to both modes, so it meets the remaining faults.
    const GameMode mode =
        std::string(c.file) == "whirlpool" ? GameMode::WhirlPool : GameMode::Derby;
    try {
        // Declared inside the try block, so the scope is closed by unwinding before the handler
        // runs.
        Engine::BuildScope scope(world.engine);
        BuildBattleScene(world.engine, content, mode);
        // FAIL returns from the test, so a build that succeeds is not mistaken for a reported
        // error.
        FAIL() << "the build went through";
    } catch (const ContentError& e) {
        // Place and problem are matched separately, which leaves the wording between them free.
        EXPECT_THAT(e.what(), HasSubstr(c.where));
        EXPECT_THAT(e.what(), HasSubstr(c.problem));
    }
}

// Array positions count from 0: erase(4) on the five cars drops the last one and leaves four,
// erase(9) leaves nine levels. The battle_ui cases pick widgets by position too, so reordering
// canvases or children in the shipped file means adjusting both the edit and the expected path
// here.
INSTANTIATE_TEST_SUITE_P(
    Battle, BrokenContentTest,
    ::testing::Values(
        BrokenCase{"FourCars", "cars", [](auto& d) { d["cars"].erase(4); }, "cars.json: cars",
                   "expected 5 cars"},
        BrokenCase{"DamageAsText", "cars", [](auto& d) { d["cars"][1]["damage_mult"] = "lots"; },
                   "cars.json: cars[1].damage_mult", "expected an integer"},
        BrokenCase{"UnknownEnemy", "derby", [](auto& d) { d["levels"][3]["enemies"][0] = "ghost"; },
                   "derby.json: levels[3].enemies[0]", "no enemy kind \"ghost\""},
        BrokenCase{"NoEnemies", "whirlpool", [](auto& d) { d["levels"][2]["total_enemies"] = 0; },
                   "whirlpool.json: levels[2].total_enemies", "an integer in 1..50"},
        BrokenCase{"UnknownPickup", "derby",
                   [](auto& d) { d["levels"][0]["pickups"][1]["kind"] = "laser"; },
                   "derby.json: levels[0].pickups[1].kind", "\"laser\""},
        BrokenCase{"NineLevels", "whirlpool", [](auto& d) { d["levels"].erase(9); },
                   "whirlpool.json: levels", "expected 10 levels"},
        BrokenCase{"WrongModeFile", "derby", [](auto& d) { d["mode"] = 1; }, "derby.json: mode",
                   "this is the file of mode 0"},
        BrokenCase{"MissingSpawn", "derby", [](auto& d) { d["levels"][5].erase("player_spawn"); },
                   "derby.json: levels[5]", "missing key \"player_spawn\""},
        BrokenCase{"SlashInName", "derby", [](auto& d) { d["enemy_name"] = "Derby/Enemy"; },
                   "derby.json: enemy_name", "object name"},
        BrokenCase{"MissingRocketButton", "battle_ui",
                   [](auto& d) { d["canvases"][1]["widgets"][0]["children"].erase(5); },
                   "battle_ui.json: canvases", "no widget named \"RocketBtn\""},
        BrokenCase{"UnknownOperation", "battle_ui",
                   [](auto& d) {
                       // Follows the same path as the expected message: second canvas, first
                       // widget, fifth child.
                       d["canvases"][1]["widgets"][0]["children"][4]["button"] = "SelfDestruct";
                   },
                   "battle_ui.json: canvases[1].widgets[0].children[4].button",
                   "no battle operation \"SelfDestruct\""},
        BrokenCase{"UnknownAnchor", "battle_ui",
                   [](auto& d) { d["canvases"][0]["widgets"][0]["anchor"] = "middle"; },
                   "battle_ui.json: canvases[0].widgets[0].anchor", "no anchor \"middle\""},
        BrokenCase{
            "UnknownFont", "battle_ui",
            [](auto& d) {
                // The label sits two levels below the canvas's first widget, and the message must
                // spell out that whole path down to the font key.
                d["canvases"][1]["widgets"][0]["children"][1]["children"][1]["text"]["font"] =
                    "comic";
            },
            "battle_ui.json: canvases[1].widgets[0].children[1].children[1].text.font",
            "no font \"comic\""},
        BrokenCase{"NoSongs", "audio",
                   [](auto& d) { d["music"]["songs"] = nlohmann::json::array(); },
                   "audio.json: music.songs", "at least one song"},
        BrokenCase{"NoFadeCanvas", "battle_ui", [](auto& d) { d["canvases"].erase(2); },
                   "battle_ui.json: canvases", "no canvas named \"Fade\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ry
