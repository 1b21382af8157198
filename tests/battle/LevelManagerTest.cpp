/*
 * Checks how many enemies a level sends, from which templates and to which spawn points. Each test
 * builds an inactive level, switches it on for its opening wave, and may then ask for replacements
 * one at a time. The lists and the total have to be filled before activation, because the opening
 * wave is drawn from them. The draws come from the shared Random state, so the test of their order
 * seeds it just before activating.
 */
#include "battle/LevelManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "battle/BattleFixture.h"
#include "platform/engine/Random.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

// A quaternion and its negative describe the same rotation, hence the absolute value. For unit
// quaternions the product is the cosine of half the angle between them, so 0.9999 lets through
// about 1.6 degrees.
bool SameRotation(Quat a, Quat b) {
    return std::fabs(Quat::Dot(a, b)) > 0.9999f;
}

// Filled by position in the tests: {5, 2, 2} is five enemies in total, two templates and two spawn
// points. Zero is allowed for each.
struct LevelSetup {
    int total = 3;
    int templates = 2;
    int points = 2;
};

// A level object on its own, inactive as authored, with its spawn points and templates.
LevelManager* BuildLevel(Engine& e, const LevelSetup& s) {
    Engine::BuildScope scope(e);
    GameObject* level = e.CreateGameObject("Level0");
    // Switched off before the manager is added, so nothing is sent until a test activates the
    // level with its lists complete.
    level->SetActive(false);
    auto* manager = level->AddComponent<LevelManager>();
    for (int p = 0; p < s.points; ++p) {
        GameObject* point = e.CreateGameObject("EnemySpawn" + std::to_string(p), level);
        // Position and facing both follow from the index, which lets a test tell which point each
        // of them was taken from.
        point->transform().SetPositionAndRotation(EnemySpawnAt(p), EnemySpawnFacing(p));
        manager->EnemySpawnPosition.emplace_back(point);
    }
    for (int t = 0; t < s.templates; ++t) manager->Enemy.push_back(EnemyTemplate(t));
    manager->TotalEnemies = s.total;
    return manager;
}

void Activate(TestWorld& w, LevelManager& level) {
    level.gameObject().SetActive(true);
    w.Frames(1);
}

TEST(LevelManager, OpeningWaveIsTwoOrTheTotalWhenSmaller) {
    struct Case {
        int total;
        int opening;
    };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{5, 2}}) {
        SCOPED_TRACE("TotalEnemies " + std::to_string(c.total));
        TestWorld w;
        LevelManager* level = BuildLevel(w.engine, {c.total, 2, 2});
        w.Frames(1);
        EXPECT_EQ(Enemies(w.engine).size(), 0u) << "an inactive level sends nobody";

        Activate(w, *level);
        EXPECT_EQ(level->CurrentEnemies, c.opening);
        EXPECT_EQ(level->DeadEnemies, 0);
        EXPECT_EQ(static_cast<int>(Enemies(w.engine).size()), c.opening);
    }
}

TEST(LevelManager, ReplacementsStopAtTheTotal) {
    TestWorld w;
    LevelManager* level = BuildLevel(w.engine, {5, 2, 2});
    Activate(w, *level);

    // The opening wave takes two of the five, so three calls find room and the other three must
    // change nothing.
    for (int call = 0; call < 6; ++call) level->SpawnAnotherEnemy();

    EXPECT_EQ(level->CurrentEnemies, 5);
    EXPECT_EQ(Enemies(w.engine).size(), 5u);
}

TEST(LevelManager, DrawsTemplateThenPositionPointThenRotationPoint) {
    constexpr int kTemplates = 3;
    constexpr int kPoints = 4;
    // A seed whose three draws differ, so that any other order shows.
    std::uint64_t seed = 1;
    int expectTemplate = 0, expectAt = 0, expectFacing = 0;
    // Replays the three draws for one seed after another, template 0 to 2 and both points 0 to 3,
    // until all three differ. With equal values, a swapped order would pass unnoticed.
    for (;; ++seed) {
        Random::InitState(seed);
        expectTemplate = Random::Range(0, kTemplates);
        expectAt = Random::Range(0, kPoints);
        expectFacing = Random::Range(0, kPoints);
        if (expectTemplate != expectAt && expectAt != expectFacing &&
            expectTemplate != expectFacing)
            break;
    }

    TestWorld w;
    LevelManager* level = BuildLevel(w.engine, {1, kTemplates, kPoints});
    // Seeded again after the building, so the enemy's draws are the first from this state. A draw
    // added before them would shift all three.
    Random::InitState(seed);
    Activate(w, *level);

    auto enemies = Enemies(w.engine);
    ASSERT_EQ(enemies.size(), 1u);
    const Transform& car = enemies[0]->transform();
    EXPECT_EQ(enemies[0]->name(), "Enemy" + std::to_string(expectTemplate) + "_1");
    // Position and facing are drawn separately, so a car can stand at one point and face the way
    // another point does.
    EXPECT_EQ(car.position(), EnemySpawnAt(expectAt));
    EXPECT_TRUE(SameRotation(car.rotation(), EnemySpawnFacing(expectFacing)));
}

TEST(LevelManager, SingleSpawnPointAndTemplateTakeEveryEnemy) {
    TestWorld w;
    // The opening two and the two calls below make exactly four, so no request is refused.
    LevelManager* level = BuildLevel(w.engine, {4, 1, 1});
    Activate(w, *level);
    level->SpawnAnotherEnemy();
    level->SpawnAnotherEnemy();

    auto enemies = Enemies(w.engine);
    ASSERT_EQ(enemies.size(), 4u);
    for (GameObject* enemy : enemies) {
        // A backward search from position 0 can match nowhere but at the start, which makes this a
        // prefix test.
        EXPECT_EQ(enemy->name().rfind("Enemy0_", 0), 0u) << enemy->name();
        EXPECT_EQ(enemy->transform().position(), EnemySpawnAt(0));
        EXPECT_TRUE(SameRotation(enemy->transform().rotation(), EnemySpawnFacing(0)));
        EXPECT_TRUE(enemy->CompareTag("Enemy"));
    }
}

TEST(LevelManager, EmptyTemplatesOrSpawnPointsSendNobody) {
    // The total of 3 leaves room in every row, so the empty list is what stops the spawning. The
    // count must also stay at 0, since an enemy that did not appear may not use up a place.
    for (LevelSetup s : {LevelSetup{3, 0, 2}, LevelSetup{3, 2, 0}, LevelSetup{3, 0, 0}}) {
        SCOPED_TRACE(std::to_string(s.templates) + " templates, " + std::to_string(s.points) +
                     " points");
        TestWorld w;
        LevelManager* level = BuildLevel(w.engine, s);
        Activate(w, *level);
        level->SpawnAnotherEnemy();

        EXPECT_EQ(level->CurrentEnemies, 0);
        EXPECT_TRUE(Enemies(w.engine).empty());
        EXPECT_EQ(w.engine.errorCount(), 0);
    }
}

}  // namespace
}  // namespace ry::test
