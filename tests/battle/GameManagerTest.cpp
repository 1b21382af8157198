/*
 * Runs the battle controller in a complete scene built by the fixture, from the start sequence
 * through enemy deaths to the win. What the store holds when the scene is built decides the car,
 * the level and whether an intro or play comes first, so tests write their keys before building
 * and then run one frame. Deaths are either reported straight to the controller or caused through
 * an enemy's health manager, and the results are read from the level's counters, the camera, the
 * time scale and the screen. Waits are in real time, which matters once slow motion or a pause
 * changes the time scale.
 */
#include "battle/GameManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "battle/BattleFixture.h"
#include "platform/engine/Time.h"
#include "progress/Keys.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

// A quaternion and its negative are the same rotation, hence the absolute value of the dot
// product. The threshold lets through a difference of about 1.6 degrees.
bool SameRotation(Quat a, Quat b) {
    return std::fabs(Quat::Dot(a, b)) > 0.9999f;
}

// Counts each object's own active flag, not whether its parents are active.
int ActiveCount(const std::vector<GameObject*>& objects) {
    int n = 0;
    for (GameObject* o : objects) n += o->activeSelf() ? 1 : 0;
    return n;
}

class GameManagerTest : public ::testing::Test {
protected:
    // The one frame after building lets the start sequence run, so tests see its outcome rather
    // than the scene as set up.
    void Begin(const BattleSetup& setup = {}) {
        b = BuildBattle(w.engine, setup);
        w.Frames(1);
    }
    // Straight into play, as after a restart.
    void BeginPlaying(const BattleSetup& setup = {}) {
        // Has to be stored before Begin, which builds the scene and runs its first frame.
        w.store.SetInt(keys::menuStart, 1);
        Begin(setup);
    }
    // An enemy of the level is destroyed and reported, as its health manager does.
    void KillEnemy(bool isMissile) {
        // With no enemy left standing nothing is destroyed, but the death is still reported.
        // Passing false for isMissile makes it a ramming kill.
        std::vector<GameObject*> alive = Enemies(w.engine);
        if (!alive.empty()) w.engine.Destroy(alive.front());
        b.gm->AnEnemyisDead(isMissile);
    }

    TestWorld w;
    BattleScene b;
};

// --- the start sequence ---------------------------------------------------------------------

TEST(GameManagerStart, EachStoredHandOverGivesItsSituation) {
    // An empty optional leaves the key out of the store, which is a different situation from a
    // stored 0. With both flags false the scene must stay as it was built.
    struct Case {
        const char* name;
        std::optional<int> menuStart;
        std::optional<int> mode;
        bool introShown;  // one cut scene and the fade, HUD, overlay and car hidden
        bool playShown;   // HUD, overlay, gameplay camera and car shown
    };
    const Case cases[] = {
        {"from the menu in mode 0", std::nullopt, std::nullopt, true, false},
        {"restart in mode 0", 1, 0, false, true},
        {"next level in mode 1", 1, 1, false, true},
        {"from the menu in mode 1", 0, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world, so keys stored for one cannot leak into the next.
        TestWorld w;
        if (c.menuStart) w.store.SetInt(keys::menuStart, *c.menuStart);
        if (c.mode) w.store.SetInt(keys::CurrentMode, *c.mode);
        BattleScene b = BuildBattle(w.engine);
        w.Frames(1);

        ASSERT_TRUE(b.gm->PlayerCar);
        if (c.introShown) {
            EXPECT_FALSE(b.hud->activeSelf());
            EXPECT_FALSE(b.offConves->activeSelf());
            EXPECT_TRUE(b.fade->activeSelf());
            EXPECT_FALSE(b.playerCar().activeSelf());
            EXPECT_FALSE(b.cameraObject->activeSelf());
            ASSERT_EQ(ActiveCount(b.cutScenes), 1);
            // RandomNumber is the index of the cut scene that was picked; together with the count
            // of one, this shows that no other scene is running.
            EXPECT_TRUE(b.cutScenes.at(static_cast<std::size_t>(b.gm->RandomNumber))->activeSelf());
        } else if (c.playShown) {
            EXPECT_TRUE(b.hud->activeSelf());
            EXPECT_TRUE(b.offConves->activeSelf());
            EXPECT_FALSE(b.fade->activeSelf());
            EXPECT_TRUE(b.cameraObject->activeSelf());
            EXPECT_TRUE(b.playerCar().activeSelf());
            EXPECT_EQ(ActiveCount(b.cutScenes), 0);
        } else {
            // Neither the intro nor the start of play touched what the author set up.
            EXPECT_TRUE(b.hud->activeSelf());
            EXPECT_TRUE(b.offConves->activeSelf());
            EXPECT_FALSE(b.fade->activeSelf());
            EXPECT_FALSE(b.cameraObject->activeSelf());
            EXPECT_TRUE(b.playerCar().activeSelf());
            EXPECT_EQ(ActiveCount(b.cutScenes), 0);
            // The camera is handed its car when play starts, so here it must still have none.
            EXPECT_EQ(b.camera->playerCar.get(), nullptr);
        }
        EXPECT_EQ(w.engine.errorCount(), 0);
    }
}

TEST_F(GameManagerTest, EmptyStoreSpawnsCarZeroAtLevelZerosSpawnPoint) {
    // Builds the scene directly instead of through Begin, so that a leftover time scale of 0.25
    // can be set before the first frame. That frame must bring it back to 1.
    b = BuildBattle(w.engine);
    Time::SetTimeScale(0.25f);
    w.Frames(1);

    EXPECT_EQ(GameManager::intance, b.gm);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(b.gm->CurrentCar, 0);
    EXPECT_EQ(b.gm->CurrentLevel, 0);
    EXPECT_TRUE(b.levels[0]->activeSelf());
    EXPECT_FALSE(b.levels[1]->activeSelf());
    ASSERT_TRUE(b.gm->PlayerCar);
    EXPECT_EQ(b.playerCar().name(), "PlayerCar0_1");
    EXPECT_EQ(b.playerCar().transform().position(), PlayerSpawnAt(0));
    EXPECT_TRUE(SameRotation(b.playerCar().transform().rotation(), PlayerSpawnFacing(0)));
    // Activating the level sent in its opening wave.
    EXPECT_EQ(b.levelManagers[0]->CurrentEnemies, 2);
    // The second level was never activated, so no wave of its own may have been sent in.
    EXPECT_EQ(b.levelManagers[1]->CurrentEnemies, 0);
}

TEST_F(GameManagerTest, StoredCarAndLevelAreTheOnesPlayed) {
    w.store.SetInt(keys::CurrentCar, 1);
    w.store.SetInt(keys::CurrentLevel, 1);
    Begin();

    EXPECT_EQ(b.playerCar().name(), "PlayerCar1_1");
    EXPECT_EQ(b.playerCar().transform().position(), PlayerSpawnAt(1));
    EXPECT_TRUE(SameRotation(b.playerCar().transform().rotation(), PlayerSpawnFacing(1)));
    EXPECT_FALSE(b.levels[0]->activeSelf());
    EXPECT_TRUE(b.levels[1]->activeSelf());
}

TEST(GameManagerStart, StoredIndicesOutsideTheSceneFallBackToZero) {
    struct Case {
        int car;
        int level;
    };
    // The first four cases put one index out of range, above or below, while the other is a valid
    // 0. The last has both at 2, just past the indices 0 and 1 used elsewhere in these tests.
    for (Case c : {Case{7, 0}, Case{-1, 0}, Case{0, 42}, Case{0, -3}, Case{2, 2}}) {
        SCOPED_TRACE("car " + std::to_string(c.car) + ", level " + std::to_string(c.level));
        TestWorld w;
        w.store.SetInt(keys::CurrentCar, c.car);
        w.store.SetInt(keys::CurrentLevel, c.level);
        w.store.SetInt(keys::menuStart, 1);
        BattleScene b = BuildBattle(w.engine);
        w.Frames(1);

        EXPECT_EQ(b.gm->CurrentCar, 0);
        EXPECT_EQ(b.gm->CurrentLevel, 0);
        ASSERT_TRUE(b.gm->PlayerCar);
        EXPECT_EQ(b.playerCar().name(), "PlayerCar0_1");
        EXPECT_TRUE(b.levels[0]->activeSelf());
        EXPECT_EQ(w.engine.errorCount(), 0);
    }
}

TEST(GameManagerStart, OwnLauncherIsRaisedAndItsButtonShownAtSpawn) {
    // Car 1 is the one played. Its own rocket key must hold exactly the unlock marker: one less
    // does not count, nor does the marker under car 0's key.
    struct Case {
        const char* name;
        std::optional<int> rocketOfCar1;
        std::optional<int> rocketOfCar0;
        bool raised;
    };
    const Case cases[] = {
        {"owned", keys::kUnlockMarker, std::nullopt, true},
        {"another value", keys::kUnlockMarker - 1, std::nullopt, false},
        {"absent", std::nullopt, std::nullopt, false},
        {"only another car owns one", std::nullopt, keys::kUnlockMarker, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        w.store.SetInt(keys::CurrentCar, 1);
        w.store.SetInt(keys::menuStart, 1);
        if (c.rocketOfCar1) w.store.SetInt(keys::CarRocket(1), *c.rocketOfCar1);
        if (c.rocketOfCar0) w.store.SetInt(keys::CarRocket(0), *c.rocketOfCar0);
        BattleScene b = BuildBattle(w.engine);
        w.Frames(1);

        // The play count shows that the launcher is raised once at spawn, not merely that it ends
        // up raised.
        EXPECT_EQ(b.launcherTween().playCount(), c.raised ? 1 : 0);
        EXPECT_EQ(b.rocketBtn->activeSelf(), c.raised);
    }
}

TEST_F(GameManagerTest, IntroEndsInPlayWithTheCameraOnTheSpawnedCar) {
    Begin();
    ASSERT_TRUE(b.fade->activeSelf());
    // Remembered before the intro ends, so the check below looks at the scene that was actually on
    // show.
    const int shown = b.gm->RandomNumber;

    b.gm->CutSceneOff();

    EXPECT_TRUE(b.hud->activeSelf());
    EXPECT_TRUE(b.offConves->activeSelf());
    EXPECT_FALSE(b.cutScenes.at(static_cast<std::size_t>(shown))->activeSelf());
    EXPECT_FALSE(b.fade->activeSelf());
    EXPECT_TRUE(b.cameraObject->activeSelf());
    EXPECT_TRUE(b.playerCar().activeSelf());
    ASSERT_NE(b.camera->playerCar.get(), nullptr);
    // The camera must follow the controller of the spawned car, not just any car.
    EXPECT_EQ(b.camera->playerCar.get(), b.playerCar().GetComponent<CarController>());
}

TEST_F(GameManagerTest, DerbySceneWithoutCutScenesStartsPlayAtOnce) {
    BattleSetup setup;
    // The store is empty, which would normally lead to the intro. With no cut scene to show, play
    // has to begin without waiting for one to end.
    setup.cutScenes = 0;
    Begin(setup);

    EXPECT_TRUE(b.hud->activeSelf());
    EXPECT_TRUE(b.cameraObject->activeSelf());
    EXPECT_TRUE(b.playerCar().activeSelf());
    EXPECT_FALSE(b.fade->activeSelf());
    EXPECT_EQ(w.engine.errorCount(), 0);
}

// --- enemy deaths ---------------------------------------------------------------------------

TEST(GameManagerDeaths, EachDeathBringsAReplacementUntilTheTotalThenTheWin) {
    struct Case {
        int total;
        std::vector<int> spawnedAfterDeaths;  // [0] is the opening wave
    };
    // With a total of 5 the opening wave is 2 and each of the first three deaths adds one car,
    // giving 3, 4 and 5. The last two deaths add none, as 5 have been spawned. With a total of 1
    // the opening wave itself is cut to 1.
    for (const Case& c : {Case{5, {2, 3, 4, 5, 5, 5}}, Case{1, {1, 1}}, Case{2, {2, 2, 2}}}) {
        SCOPED_TRACE("TotalEnemies " + std::to_string(c.total));
        TestWorld w;
        w.store.SetInt(keys::menuStart, 1);
        BattleSetup setup;
        setup.totalEnemies = c.total;
        BattleScene b = BuildBattle(w.engine, setup);
        w.Frames(1);
        LevelManager& level = b.level();

        for (std::size_t death = 0; death < c.spawnedAfterDeaths.size(); ++death) {
            SCOPED_TRACE("after " + std::to_string(death) + " deaths");
            EXPECT_EQ(level.DeadEnemies, static_cast<int>(death));
            EXPECT_EQ(level.CurrentEnemies, c.spawnedAfterDeaths[death]);
            // Cars standing are those spawned less those dead: after two deaths of five that is 4
            // - 2 = 2.
            EXPECT_EQ(static_cast<int>(Enemies(w.engine).size()),
                      level.CurrentEnemies - level.DeadEnemies);
            // The win starts with the last death and not a moment before.
            EXPECT_EQ(b.ui->resultStarted(), static_cast<int>(death) == c.total);
            // The last entry is the state after the final death. No enemy is left then, so going
            // on would fail the assertion below.
            if (death + 1 == c.spawnedAfterDeaths.size()) break;
            std::vector<GameObject*> alive = Enemies(w.engine);
            ASSERT_FALSE(alive.empty());
            // The car is destroyed before its death is reported, and the frame that follows
            // removes it, so the next count of enemies no longer includes it.
            w.engine.Destroy(alive.front());
            b.gm->AnEnemyisDead(true);
            w.Frames(1);
        }
    }
}

TEST_F(GameManagerTest, LevelWithoutEnemiesIsNeverWon) {
    BattleSetup setup;
    // Zero deaths already equal a total of zero, so a bare comparison of the two would win at
    // once. The ten-second wait also catches a win that comes late.
    setup.totalEnemies = 0;
    BeginPlaying(setup);
    w.Wait(10);

    EXPECT_EQ(b.level().CurrentEnemies, 0);
    EXPECT_FALSE(b.ui->resultStarted());
    EXPECT_FALSE(b.winPanel->activeSelf());
}

TEST(GameManagerDeaths, RammingKillIsStagedAndARocketKillIsNot) {
    for (bool isMissile : {false, true}) {
        SCOPED_TRACE(isMissile ? "rocket" : "ramming");
        TestWorld w;
        w.store.SetInt(keys::menuStart, 1);
        BattleScene b = BuildBattle(w.engine);
        w.Frames(1);
        auto* boom = b.playerHealth().ExplosionParticle->GetComponent<ParticleEffect>();

        // Only the report is made here; no car is destroyed. The level still counts one death and
        // sends one replacement on top of its opening two, which gives the 3 below.
        b.gm->AnEnemyisDead(isMissile);

        EXPECT_EQ(b.level().DeadEnemies, 1);
        EXPECT_EQ(b.level().CurrentEnemies, 3);
        EXPECT_EQ(w.device.vibrations(), 1);
        EXPECT_EQ(boom->playCount(), isMissile ? 0 : 1);
        if (isMissile) {
            EXPECT_EQ(b.camera->cameraMode, CameraMode::ThirdPerson);
            EXPECT_EQ(b.camera->cameraSwitchCount(), 0);
            EXPECT_EQ(Time::timeScale(), 1.0f);
            // ResetCamera is the delayed call that gives the player's view back, so it may be
            // pending only after a staged kill.
            EXPECT_FALSE(b.gm->IsInvoking("ResetCamera"));
        } else {
            // The kill in the cinematic view; the player's own choice of mode stays as it was.
            EXPECT_EQ(b.camera->cameraMode, CameraMode::Cinematic);
            EXPECT_EQ(b.camera->cameraSwitchCount(), 0);
            EXPECT_EQ(Time::timeScale(), 0.5f);
            EXPECT_TRUE(b.gm->IsInvoking("ResetCamera"));
        }
    }
}

TEST_F(GameManagerTest, LastEnemyRammedStartsTheWinAndIsStillStaged) {
    BattleSetup setup;
    // With a single enemy the same report is both the last death and a ramming kill; starting the
    // win must not cut the staging short.
    setup.totalEnemies = 1;
    BeginPlaying(setup);

    KillEnemy(false);

    EXPECT_TRUE(b.ui->resultStarted());
    EXPECT_EQ(b.camera->cameraMode, CameraMode::Cinematic);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(w.device.vibrations(), 1);
}

TEST_F(GameManagerTest, EnemiesDestroyedByTheirHealthAreCountedHere) {
    BattleSetup setup;
    setup.totalEnemies = 2;
    BeginPlaying(setup);
    std::vector<GameObject*> enemies = Enemies(w.engine);
    ASSERT_EQ(enemies.size(), 2u);

    // Four ordinary hits of 25 use up the full 100. The health manager reports the death itself,
    // so KillEnemy is not needed.
    for (int hit = 0; hit < 4; ++hit) enemies[0]->GetComponent<HealthManager>()->TakeDamage();
    EXPECT_EQ(b.level().DeadEnemies, 1);
    EXPECT_EQ(b.camera->cameraMode, CameraMode::Cinematic);
    EXPECT_FALSE(b.ui->resultStarted());

    // Set directly rather than through ChangeCamera, which keeps the switch count at 0 and gives
    // the rocket kill a mode it could visibly disturb.
    b.camera->cameraMode = CameraMode::Top;
    enemies[1]->GetComponent<HealthManager>()->TakeMissileDamage(100);
    EXPECT_EQ(b.level().DeadEnemies, 2);
    EXPECT_EQ(b.camera->cameraMode, CameraMode::Top) << "a rocket kill leaves the camera";
    EXPECT_EQ(b.camera->cameraSwitchCount(), 0);
    EXPECT_TRUE(b.ui->resultStarted());
    EXPECT_EQ(w.device.vibrations(), 2);
}

// The player has chosen the wheel camera when an enemy is rammed to death.
class GameManagerCameraTest : public GameManagerTest {
protected:
    void SetUp() override {
        BeginPlaying();
        // Two switches by the player lead to the wheel camera and leave the switch count at 2,
        // which the tests below build on.
        b.camera->ChangeCamera();
        b.camera->ChangeCamera();
        ASSERT_EQ(b.camera->cameraMode, CameraMode::Wheel);
        KillEnemy(false);
        ASSERT_EQ(b.camera->cameraMode, CameraMode::Cinematic);
    }
};

TEST_F(GameManagerCameraTest, TheKillIsShownForFourSecondsThenThePlayersModeComesBack) {
    // The slow motion stretches the first half second of real time.
    w.Wait(3.9);
    // Half a second at half speed is only 0.25 s of game time, so 3.9 real seconds are 3.65 s in
    // the game, short of four. After 4.5 real seconds it is 4.25 s, and the view has gone back.
    EXPECT_EQ(b.camera->cameraMode, CameraMode::Cinematic);
    w.Wait(0.6);
    EXPECT_EQ(b.camera->cameraMode, CameraMode::Wheel);
    // Still the player's own two switches: neither the cinematic view nor the return from it is
    // counted.
    EXPECT_EQ(b.camera->cameraSwitchCount(), 2);
}

TEST_F(GameManagerCameraTest, SwitchedAwayByThePlayerIsLeftAlone) {
    // The player's press during the cinematic view is the third counted switch. The reset still
    // due from the kill must not pull the camera back to the wheel.
    b.ui->ChangeCamera();
    ASSERT_EQ(b.camera->cameraMode, CameraMode::Fixed);
    w.Wait(4.5);
    EXPECT_EQ(b.camera->cameraMode, CameraMode::Fixed);
    EXPECT_EQ(b.camera->cameraSwitchCount(), 3);
}

TEST_F(GameManagerCameraTest, ASecondKillIsShownForItsOwnFourSeconds) {
    w.Wait(2);
    KillEnemy(false);
    w.Wait(2.5);  // the first kill's time is up
    EXPECT_EQ(b.camera->cameraMode, CameraMode::Cinematic);
    // Now 4.5 real seconds after the second kill, or 4.25 s of game time with its own slow motion.
    // The view returns to the wheel, so the second kill must not have recorded the cinematic mode
    // as the player's choice.
    w.Wait(2.0);
    EXPECT_EQ(b.camera->cameraMode, CameraMode::Wheel);
}

TEST_F(GameManagerTest, SlowMotionLastsHalfASecondOfRealTime) {
    BeginPlaying();
    KillEnemy(false);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    // The two checks, at 0.45 s and 0.55 s, close in on the half second. Measured in game time at
    // half speed, the delay would last a full second and the second check would fail.
    w.Wait(0.45);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    w.Wait(0.1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameManagerTest, PausePressedDuringSlowMotionStaysPaused) {
    BeginPlaying();
    KillEnemy(false);
    // The pause falls inside the slow motion, whose end then comes during the wait below.
    // Restoring the speed at that point would undo the pause; resuming must give full speed, not
    // the half speed from before.
    w.Wait(0.2);
    b.ui->PauseGame();
    w.Wait(1.0);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    b.ui->ResumeGame();
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameManagerTest, DestroyingAnotherControllerKeepsTheCurrentOne) {
    BeginPlaying();
    GameObject* second = w.engine.CreateGameObject("SecondGameManager");
    // The newer controller takes over the static pointer. Destroying the older one must not clear
    // it, whereas destroying the current one must leave null and not a dangling pointer.
    auto* other = second->AddComponent<GameManager>();
    w.Frames(1);
    ASSERT_EQ(GameManager::intance, other);

    w.engine.Destroy(&b.gm->gameObject());
    w.Frames(1);
    EXPECT_EQ(GameManager::intance, other);

    w.engine.Destroy(second);
    w.Frames(1);
    EXPECT_EQ(GameManager::intance, nullptr);
}

}  // namespace
}  // namespace ry::test
