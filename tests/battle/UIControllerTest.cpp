/*
 * Presses the battle screen's buttons through direct calls and checks panels, game time, camera,
 * rockets, sounds and the scene that gets loaded. A test builds a battle, runs one frame so that
 * its start steps happen, and drops the sounds made so far. The stored menuStart key decides
 * whether the battle opens with the intro or straight in play, so it has to be written before the
 * build. Scene changes and HUD counts are checked after further frames, as they do not show within
 * the call.
 */
#include "battle/UIController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "battle/BattleFixture.h"
#include "platform/engine/Time.h"
#include "platform/sound/AudioListener.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

using ::testing::ElementsAre;

// Counts objects that carry a Rocket, which shows whether a shot put one into the scene.
int RocketCount(const Engine& e) {
    int n = 0;
    for (GameObject* o : e.Objects()) n += o->GetComponent<Rocket>() ? 1 : 0;
    return n;
}

class UIControllerTest : public ::testing::Test {
protected:
    // Scenes must be registered before a button can load them. The battle scenes build a real
    // battle, so a restart can be checked down to its panels, while the menu needs just a root
    // object to be found by.
    void SetUp() override {
        w.engine.RegisterScene(static_cast<int>(SceneId::Menu), "Menu",
                               [](Engine& e) { e.CreateGameObject("MenuRoot"); });
        for (SceneId battle : {SceneId::Derby, SceneId::WhirlPool})
            w.engine.RegisterScene(static_cast<int>(battle), "Battle",
                                   [](Engine& e) { BuildBattle(e); });
    }
    // Leaves menuStart alone, so on an empty store the intro plays.
    void Begin(const BattleSetup& setup = {}) {
        b = BuildBattle(w.engine, setup);
        w.Frames(1);
        PlayedClips(w.engine);
    }
    void BeginPlaying(const BattleSetup& setup = {}) {
        w.store.SetInt(keys::menuStart, 1);
        Begin(setup);
    }

    TestWorld w;
    BattleScene b;
};

// --- start step and HUD ---------------------------------------------------------------------

TEST_F(UIControllerTest, StartTurnsTheListenerUpAndRestartsTheSong) {
    // Built by hand instead of through Begin(), so that the volume can be set to 0 between the
    // build and the first frame, whose start step has to raise it again.
    b = BuildBattle(w.engine);
    AudioListener::SetVolume(0);
    w.Frames(1);

    EXPECT_EQ(AudioListener::volume(), 1.0f);
    auto* song = b.music->gameObject().GetComponent<AudioSource>();
    EXPECT_TRUE(song->enabled());
    EXPECT_EQ(song->clip, kSongClip);
    EXPECT_TRUE(song->isPlaying());
    EXPECT_FALSE(b.ui->iscalled);
}

TEST_F(UIControllerTest, BattleWithoutAudioPlayersStillRuns) {
    BattleSetup setup;
    setup.audio = false;
    BeginPlaying(setup);
    b.ui->PauseGame();
    b.ui->ResumeGame();
    b.ui->ChangeCamera();
    b.ui->MoreGames();
    b.ui->LevelFailed();
    // Past the 2.8 s the loss panel needs, so the whole loss sequence runs without sound players.
    w.Wait(3);

    EXPECT_TRUE(b.failPanel->activeSelf());
    EXPECT_EQ(w.engine.errorCount(), 0);
}

TEST_F(UIControllerTest, HudCountsShowTheLevelFromTheNextFrame) {
    BattleSetup setup;
    setup.totalEnemies = 5;
    BeginPlaying(setup);
    EXPECT_EQ(b.totalEnemy->text, "5");
    EXPECT_EQ(b.totalKill->text, "0");

    b.gm->AnEnemyisDead(true);
    // The kill is counted at once, but the text is refreshed by the next frame.
    EXPECT_EQ(b.totalKill->text, "0");
    w.Frames(1);
    EXPECT_EQ(b.totalKill->text, "1");
}

TEST_F(UIControllerTest, HealthBarShowsTheGivenHealthOutOfAHundred) {
    BeginPlaying();
    struct Case {
        int amount;
        float fill;
    };
    // The fill is the amount divided by 100, so 75 gives 0.75, and -25 is held at 0.
    for (Case c :
         {Case{75, 0.75f}, Case{100, 1.0f}, Case{25, 0.25f}, Case{0, 0.0f}, Case{-25, 0.0f}}) {
        b.ui->DecreaseHealth(c.amount);
        EXPECT_FLOAT_EQ(b.health->fillAmount(), c.fill) << c.amount;
    }
}

// --- pause, restart, menu, camera -------------------------------------------------------------

TEST_F(UIControllerTest, PauseStopsGameTimeAndResumeBringsItBack) {
    BeginPlaying();

    b.ui->PauseGame();
    EXPECT_FALSE(b.hud->activeSelf());
    EXPECT_TRUE(b.pausePanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Game time must read exactly the same after a real second, as nothing is added at scale 0.
    const double paused = Time::time();
    w.Wait(1);
    EXPECT_EQ(Time::time(), paused);

    b.ui->ResumeGame();
    EXPECT_TRUE(b.hud->activeSelf());
    EXPECT_FALSE(b.pausePanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_THAT(PlayedClips(w.engine), ElementsAre(kClickClip, kClickClip));
}

TEST_F(UIControllerTest, RestartInDerbyReloadsItsSceneStraightIntoPlay) {
    Begin();
    ASSERT_TRUE(b.fade->activeSelf()) << "came from the menu: the intro plays";

    b.ui->Restart();
    EXPECT_EQ(w.store.GetInt(keys::menuStart), 1);
    EXPECT_THAT(PlayedClips(w.engine), ElementsAre(kClickClip));
    w.Frames(2);

    EXPECT_EQ(w.engine.activeScene(), static_cast<int>(SceneId::Derby));
    // The pointers in b belong to the battle that was replaced, so the new objects are looked up
    // by type.
    auto* gm = FindObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->PlayerCar->activeSelf());
    EXPECT_TRUE(FindObjectOfType<UIController>()->GameplayPanel->activeSelf());
    EXPECT_FALSE(gm->Fade->activeSelf());
}

TEST(UIControllerRestart, WhirlPoolReloadsItsSceneAndLeavesMenuStart) {
    // Covers an absent key and a stored 0, which both read as 0; HasKey tells them apart and shows
    // that the restart did not write the key.
    for (std::optional<int> menuStart : {std::optional<int>{}, std::optional<int>{0}}) {
        SCOPED_TRACE(menuStart ? "menuStart 0" : "menuStart absent");
        TestWorld w;
        w.engine.RegisterScene(static_cast<int>(SceneId::WhirlPool), "WhirlPool",
                               [](Engine& e) { BuildBattle(e); });
        w.store.SetInt(keys::CurrentMode, static_cast<int>(GameMode::WhirlPool));
        if (menuStart) w.store.SetInt(keys::menuStart, *menuStart);
        BattleScene b = BuildBattle(w.engine);
        w.Frames(1);

        b.ui->Restart();
        w.Frames(1);

        EXPECT_EQ(w.engine.activeScene(), static_cast<int>(SceneId::WhirlPool));
        EXPECT_EQ(w.store.HasKey(keys::menuStart), menuStart.has_value());
        EXPECT_EQ(w.store.GetInt(keys::menuStart), 0);
    }
}

TEST_F(UIControllerTest, MenuButtonLoadsTheMenu) {
    BeginPlaying();
    b.ui->Go_Menu();
    EXPECT_THAT(PlayedClips(w.engine), ElementsAre(kClickClip));
    w.Frames(1);
    EXPECT_EQ(w.engine.activeScene(), static_cast<int>(SceneId::Menu));
    EXPECT_NE(w.engine.Find("MenuRoot"), nullptr);
}

TEST_F(UIControllerTest, CameraButtonStepsTheCamera) {
    BeginPlaying();
    b.ui->ChangeCamera();
    EXPECT_EQ(b.camera->cameraMode, CameraMode::Hood);
    b.ui->ChangeCamera();
    EXPECT_EQ(b.camera->cameraMode, CameraMode::Wheel);
    EXPECT_THAT(PlayedClips(w.engine), ElementsAre(kClickClip, kClickClip));
}

TEST_F(UIControllerTest, MoreGamesWithoutAnAdManagerOnlyClicks) {
    BeginPlaying();
    b.ui->MoreGames();
    EXPECT_THAT(PlayedClips(w.engine), ElementsAre(kClickClip));
    EXPECT_EQ(w.engine.errorCount(), 0);
}

// --- the rocket button ------------------------------------------------------------------------

TEST_F(UIControllerTest, OwnLauncherFiresOnEveryPressAndKeepsItsButton) {
    w.store.SetInt(keys::CurrentCar, 1);
    w.store.SetInt(keys::CarRocket(1), keys::kUnlockMarker);
    BeginPlaying();
    // Time for the launcher of a car that owns one to rise fully.
    w.Wait(0.5);
    ASSERT_TRUE(b.rocketBtn->activeSelf());
    ASSERT_EQ(b.launcherTween().progress(), 1.0f);

    b.ui->ShootRocket();
    // Fired again without a wait, and both shots count. The following second outlasts the 0.75 s
    // after which a picked-up launcher would be lowered.
    b.ui->ShootRocket();
    w.Wait(1);

    EXPECT_EQ(b.playerHealth().RocketLaucher->GetComponent<LauncherController>()->shotsFired, 2);
    EXPECT_TRUE(b.rocketBtn->activeSelf());
    EXPECT_EQ(b.launcherTween().progress(), 1.0f) << "the launcher stays up";
    EXPECT_TRUE(PlayedClips(w.engine).empty()) << "firing is not a button click";
}

TEST_F(UIControllerTest, PickedUpRocketFiresOnceAndTheLauncherLowersLater) {
    BeginPlaying();
    // What a rocket pick-up leaves: the launcher raised and the button shown.
    b.launcherTween().Play();
    b.rocketBtn->SetActive(true);
    w.Wait(0.5);

    b.ui->ShootRocket();
    EXPECT_EQ(b.playerHealth().RocketLaucher->GetComponent<LauncherController>()->shotsFired, 1);
    EXPECT_EQ(RocketCount(w.engine), 1);
    EXPECT_FALSE(b.rocketBtn->activeSelf());

    // 0.7 s and 0.8 s lie on either side of the 0.75 s delay. The launcher stays fully up until
    // then, while the button goes with the shot.
    w.Wait(0.7);
    EXPECT_EQ(b.launcherTween().progress(), 1.0f);
    w.Wait(0.1);
    EXPECT_EQ(b.launcherTween().progress(), 0.0f);
}

TEST_F(UIControllerTest, RocketButtonWithoutALauncherDoesNothing) {
    BeginPlaying();
    // The button is shown by hand although the launcher is off, so the press has to check the
    // launcher itself and leave the button as it was.
    b.playerHealth().RocketLaucher->SetActive(false);
    b.rocketBtn->SetActive(true);

    b.ui->ShootRocket();

    EXPECT_TRUE(b.rocketBtn->activeSelf());
    EXPECT_EQ(RocketCount(w.engine), 0);
    EXPECT_EQ(w.engine.errorCount(), 0);
}

}  // namespace
}  // namespace ry::test
