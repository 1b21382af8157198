// The battle scenes as built from the shipped content: the screen and the controller are wired
// to the objects named after their fields, every level of both modes starts, and a level is
// won and lost the way a player would, through the scene's own objects.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "battle/EnemyIndicators.h"
#include "battle/GameManager.h"
#include "battle/HealthManager.h"
#include "battle/LevelManager.h"
#include "battle/Pickables.h"
#include "battle/UIController.h"
#include "content/BattleContent.h"
#include "content/BattleScene.h"
#include "platform/content/Content.h"
#include "platform/engine/Time.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/Tween.h"
#include "platform/physics/Collider.h"
#include "platform/render/AssetCatalogue.h"
#include "platform/render/MeshRenderer.h"
#include "platform/sound/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIInput.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/weapon/Rocket.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"
#include "support/TestWorld.h"

namespace ry {
namespace {

// Every test starts with Play, which writes the player's choices to the store and builds a battle
// scene from them. The helpers then find objects by path in that scene and act on them directly,
// and the checks read the scene's own components and the store.
class BattleSceneTest : public ::testing::Test {
protected:
    BattleSceneTest() {
        // The builders run only when a scene is loaded, so each keeps this for the content and
        // takes its own copy of mode, which is gone once the loop ends.
        for (GameMode mode : {GameMode::Derby, GameMode::WhirlPool})
            world.engine.RegisterScene(
                static_cast<int>(BattleSceneFor(static_cast<int>(mode))), "battle",
                [this, mode](Engine& e) { BuildBattleScene(e, content, mode); });
        // The menu needs an id but no objects, because the test that leaves the battle only checks
        // that a load is pending.
        world.engine.RegisterScene(static_cast<int>(SceneId::Menu), "menu", [](Engine&) {});
    }

    // The keys go into the store before the load, because the scene takes its mode, level, car and
    // intro choice from there while it starts. With menuStart at 1 play begins at once; at 0 a
    // Derby battle opens with its intro. Calling Play again replaces the scene, so references into
    // the old one must not be kept.
    void Play(GameMode mode, int level, int car = 0, int menuStart = 1) {
        world.store.SetInt(keys::CurrentMode, static_cast<int>(mode));
        world.store.SetInt(keys::CurrentLevel, level);
        world.store.SetInt(keys::CurrentCar, car);
        world.store.SetInt(keys::menuStart, menuStart);
        world.engine.LoadSceneNow(static_cast<int>(BattleSceneFor(static_cast<int>(mode))));
        world.Frames(1);
        // Scene() puts this name in front of its paths, so it finds nothing useful before the
        // first Play and follows the mode of the latest one.
        root_ = mode == GameMode::Derby ? "Derby" : "WhirlPool";
    }

    // Takes a full path from the top of the world. The cars, rockets and wrecks are found this way
    // because they do not stand under the scene's root.
    GameObject& At(const std::string& path) { return world.At(path); }
    GameObject& Scene(const std::string& path) { return At(root_ + "/" + path); }
    // Clicks the component itself, so whether a finger could reach the button is left to the
    // raycast test. The assertion ends only this helper on failure; the calling test goes on.
    void Press(const std::string& path) {
        auto* button = Scene(path).GetComponent<Button>();
        ASSERT_NE(button, nullptr) << path;
        EXPECT_TRUE(button->Click()) << path;
    }
    // Both cars' rules, as the vehicle package runs them after a damaging collision.
    void Ram(const std::string& enemy) {
        GameObject& player = At("PlayerCar_1");
        GameObject& other = At(enemy);
        // Both rules run before the frame, so one collision is settled for both cars before the
        // world moves on. Each car loses its own damage_mult, whatever the other car's value is.
        player.GetComponent<CarController>()->ApplyDamageRule(other);
        other.GetComponent<CarController>()->ApplyDamageRule(player);
        world.Frames(1);
    }
    // Ordinary rams that take an enemy at full health down to nothing.
    int RamsToKill(const std::string& enemy) {
        const int perRam = At(enemy).GetComponent<HealthManager>()->damage_mult;
        // Division rounded up, since a last ram that takes more than is left still kills. At 30 a
        // ram, (100 + 29) / 30 gives 4, and at 25, 124 / 25 also gives 4. The enemy must still
        // exist and its damage_mult must be above zero.
        return (100 + perRam - 1) / perRam;
    }
    void Enter(const std::string& trigger) {
        // The trigger event is handed to the zone with the player's collider as the visitor, so
        // the car neither has to be driven there nor moves. The frame afterwards lets the effects
        // show.
        DeliverTriggerEnter(*Scene(trigger).GetComponent<Collider>(),
                            *At("PlayerCar_1").GetComponent<Collider>());
        world.Frames(1);
    }
    // Looked up afresh on each call, because every Play builds a new canvas and a kept reference
    // would point into the old scene.
    UIController& Ui() { return *Scene("Canvas").GetComponent<UIController>(); }
    HealthManager& PlayerHealth() { return *At("PlayerCar_1").GetComponent<HealthManager>(); }

    // Declared before the world so that it is destroyed after it: the scene builders registered in
    // the world read from this library.
    ContentLibrary content;
    test::TestWorld world;
    std::string root_;
};

TEST_F(BattleSceneTest, ScreenFieldsPointAtTheWidgetsNamedAfterThem) {
    Play(GameMode::Derby, 0);
    UIController& ui = Ui();
    // Each pair holds the object a field really points at and the path where it should be.
    // Addresses are compared, so a widget with the right name in the wrong panel still fails.
    // Fields that hold a component are compared through the object it sits on. The spellings are
    // those of the scene's objects and must match them letter for letter.
    const std::vector<std::pair<GameObject*, std::string>> fields{
        {ui.GameplayPanel.get(), "Canvas/GameplayPanel"},
        {ui.PausePanel.get(), "Canvas/PausePanel"},
        {ui.LevelCompletePanel.get(), "Canvas/LevelCompletePanel"},
        {ui.LevelFailPanel.get(), "Canvas/LevelFailPanel"},
        {ui.TreasireCompletePanel.get(), "Canvas/TreasireCompletePanel"},
        {ui.Victory.get(), "Canvas/Victory"},
        {ui.TreasureCompleteSystem.get(), "Canvas/TreasureCompleteSystem"},
        {ui.PopupPanel.get(), "Canvas/PopupPanel"},
        {&ui.HealthImage->gameObject(), "Canvas/GameplayPanel/HealthBar/HealthImage"},
        {&ui.TotalEnemyTxt->gameObject(), "Canvas/GameplayPanel/EnemyCounter/TotalEnemyTxt"},
        {&ui.TotalKillTxt->gameObject(), "Canvas/GameplayPanel/EnemyCounter/TotalKillTxt"},
        {&ui.EnemyDestroyTxt->gameObject(), "Canvas/LevelCompletePanel/EnemyDestroyTxt"},
        {&ui.TotalHitTxt->gameObject(), "Canvas/LevelCompletePanel/TotalHitTxt"},
        {&ui.TotalRewardTxt->gameObject(), "Canvas/LevelCompletePanel/TotalRewardTxt"},
        {&ui.EnemyDestroyTxt1->gameObject(), "Canvas/LevelFailPanel/EnemyDestroyTxt1"},
        {&ui.TotalHitTxt1->gameObject(), "Canvas/LevelFailPanel/TotalHitTxt1"},
        {&ui.TotalRewardTxt1->gameObject(), "Canvas/LevelFailPanel/TotalRewardTxt1"},
        {ui.X2CoinsBtn.get(), "Canvas/LevelCompletePanel/X2CoinsBtn"},
        {ui.RocketBtn.get(), "Canvas/GameplayPanel/RocketBtn"},
    };
    for (const auto& [field, path] : fields) EXPECT_EQ(field, &Scene(path)) << path;
    EXPECT_EQ(ui.Gm.get(), Scene("GameManager").GetComponent<GameManager>());

    GameManager& gm = *Scene("GameManager").GetComponent<GameManager>();
    EXPECT_EQ(gm.CamreaOn.get(), &Scene("CamreaOn"));
    EXPECT_EQ(gm.Fade.get(), &Scene("Fade"));
    EXPECT_EQ(gm.OffConves.get(), &Scene("OffConves"));
    // Asserted rather than expected, because the loop below indexes all ten entries.
    ASSERT_EQ(gm.Levels.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(gm.Levels[i].get(), &Scene("GameManager/Level_" + std::to_string(i)));
    EXPECT_EQ(gm.PlayerCars.size(), 5u);
    ASSERT_EQ(gm.CutScene.size(), 2u);
    EXPECT_EQ(gm.CutScene[1].get(), &Scene("CutScene_1"));

    // Only the HUD shows in play; the rocket button waits for a launcher.
    EXPECT_TRUE(ui.GameplayPanel->activeInHierarchy());
    for (GameObject* hidden :
         {ui.PausePanel.get(), ui.LevelCompletePanel.get(), ui.LevelFailPanel.get(),
          ui.TreasireCompletePanel.get(), ui.Victory.get(), ui.TreasureCompleteSystem.get(),
          ui.PopupPanel.get(), ui.RocketBtn.get()})
        EXPECT_FALSE(hidden->activeInHierarchy()) << hidden->name();
}

// A player's press lands where the button is drawn; nothing drawn over it may take the press,
// on the reference screen and on a wider phone.
TEST_F(BattleSceneTest, EveryButtonOfEveryPanelTakesAPressAtItsCentre) {
    Play(GameMode::Derby, 0);
    UIController& ui = Ui();
    // This save owns no launcher, so the rocket button would stay hidden. It is switched on to be
    // checked along with the rest of the HUD.
    ui.RocketBtn->SetActive(true);
    const std::vector<GameObject*> panels{ui.GameplayPanel.get(),         ui.PausePanel.get(),
                                          ui.LevelCompletePanel.get(),    ui.LevelFailPanel.get(),
                                          ui.TreasireCompletePanel.get(), &Scene("Fade")};
    // The first size is 16:9 and the second 20:9, so widgets anchored to the sides move apart
    // while the height stays the same.
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{2400, 1080}}) {
        for (GameObject* shown : panels) {
            // Exactly one panel is shown at a time, as otherwise a panel drawn later would take
            // the presses meant for this one.
            for (GameObject* panel : panels) panel->SetActive(panel == shown);
            int buttons = 0;
            for (Button* button : world.engine.FindObjectsOfType<Button>()) {
                if (!button->gameObject().IsChildOf(*shown)) continue;
                ++buttons;
                const Rect r = RectTransform::ScreenRectOf(button->gameObject(), w, h);
                EXPECT_GE(r.x, 0) << button->name();
                EXPECT_LE(r.x + r.width, static_cast<float>(w)) << button->name();
                // The point is the middle of the button in screen pixels: a button at x 100 and
                // 200 wide is pressed at x 200. The hit may be a label or icon inside the button,
                // so the check below climbs from it to the button that owns it.
                GameObject* hit =
                    UI::Raycast(world.engine, r.x + r.width / 2, r.y + r.height / 2, w, h);
                ASSERT_NE(hit, nullptr) << shown->name() << "/" << button->name();
                EXPECT_EQ(hit->GetComponentInParent<Button>(), button)
                    << shown->name() << "/" << button->name() << " is covered by " << hit->name();
            }
            // Without this a panel whose buttons were not found would pass with nothing checked.
            EXPECT_GT(buttons, 0) << shown->name();
        }
    }
}

TEST_F(BattleSceneTest, HudButtonsRunTheScreensOperations) {
    Play(GameMode::Derby, 0);
    Press("Canvas/GameplayPanel/PauseBtn");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Scene("Canvas/PausePanel").activeInHierarchy());
    EXPECT_FALSE(Scene("Canvas/GameplayPanel").activeInHierarchy());
    Press("Canvas/PausePanel/ResumeBtn");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(Scene("Canvas/GameplayPanel").activeInHierarchy());

    Press("Canvas/GameplayPanel/CameraBtn");
    // One press is enough to go from the starting view to the hood.
    EXPECT_EQ(Scene("CamreaOn").GetComponent<VehicleCamera>()->cameraMode, CameraMode::Hood);

    Press("Canvas/GameplayPanel/PauseBtn");
    Press("Canvas/PausePanel/MenuBtn");
    // The press only asks for the menu. The test ends while the load is still waiting, so no menu
    // content is needed.
    EXPECT_TRUE(world.engine.sceneLoadPending());
}

TEST_F(BattleSceneTest, EveryLevelOfBothModesStartsItsOpeningWaveAtItsSpawnPoints) {
    // The expected values are read from the same content the scene is built from, so retuning a
    // level does not break this test.
    const EnemiesDef enemies = LoadEnemies(content);
    for (GameMode mode : {GameMode::Derby, GameMode::WhirlPool}) {
        const ModeDef def = LoadMode(content, static_cast<int>(mode), enemies);
        for (int level = 0; level < kLevelsPerMode; ++level) {
            SCOPED_TRACE(def.enemyName + " level " + std::to_string(level));
            Play(mode, level);
            world.Frames(2);
            EXPECT_EQ(world.engine.errorCount(), 0);
            // Exactly one level object may be on; a second active one would run its own enemies
            // beside the chosen level's.
            for (int other = 0; other < kLevelsPerMode; ++other)
                EXPECT_EQ(Scene("GameManager/Level_" + std::to_string(other)).activeSelf(),
                          other == level);

            const LevelDef& want = def.levels[level];
            auto* manager =
                Scene("GameManager/Level_" + std::to_string(level)).GetComponent<LevelManager>();
            EXPECT_EQ(manager->TotalEnemies, want.totalEnemies);
            EXPECT_EQ(manager->levelReward, want.reward);
            // A level opens with two enemies, or with one if it has no more: a total of 5 gives 2
            // and a total of 1 gives 1. Their names are numbered from 1, which the loop and the
            // check after it depend on.
            const int wave = std::min(2, want.totalEnemies);
            EXPECT_EQ(manager->CurrentEnemies, wave);
            for (int n = 1; n <= wave; ++n) {
                GameObject& enemy = At(def.enemyName + "_" + std::to_string(n));
                EXPECT_TRUE(enemy.CompareTag("Enemy"));
                EXPECT_NE(enemy.GetComponent<AIDriver>(), nullptr);
                // Each enemy must drive the image on its own bar; a shared one would show another
                // car's health.
                EXPECT_EQ(enemy.GetComponent<HealthManager>()->HealthImage.get(),
                          At(enemy.name() + "/HealthBar/HealthImage").GetComponent<Image>());
                // The bar stands just over the roof, not up in the sky.
                const float roof = enemy.GetComponent<BoxCollider>()->size.y / 2;
                GameObject& bar = At(enemy.name() + "/HealthBar");
                // Height of the bar's lower edge above the roof, taking the collider as centred on
                // the car and the bar as one unit high before scaling. With a collider 1.4 high,
                // and a bar at 1.2 scaled to 0.4, it is 1.2 - 0.2 - 0.7 = 0.3, which lies within
                // the limits.
                const float lower =
                    bar.transform().localPosition.y - bar.transform().localScale.y / 2 - roof;
                EXPECT_GT(lower, 0.1f);
                EXPECT_LT(lower, 0.6f);
            }
            // The next number must not exist yet, which shows that the rest of the enemies are
            // held back.
            EXPECT_EQ(world.engine.FindPath(def.enemyName + "_" + std::to_string(wave + 1)),
                      nullptr);

            GameObject& player = At("PlayerCar_1");
            // Only x and z are compared; the car's height is left out.
            const Vec3 spawn = want.playerSpawn.position;
            EXPECT_FLOAT_EQ(player.transform().position().x, spawn.x);
            EXPECT_FLOAT_EQ(player.transform().position().z, spawn.z);
            EXPECT_EQ(Scene("CamreaOn").GetComponent<VehicleCamera>()->playerCar.get(),
                      player.GetComponent<CarController>());
        }
    }
}

TEST_F(BattleSceneTest, SpawnedCarCarriesItsGarageValuesAndItsOwnLauncherRises) {
    const PlayerCarsDef cars = LoadPlayerCars(content);
    // The launcher is marked as owned before Play, so that the car is already spawned with it.
    world.store.SetInt(keys::CarRocket(3), keys::kUnlockMarker);
    Play(GameMode::Derby, 2, /*car=*/3);
    HealthManager& health = PlayerHealth();
    EXPECT_EQ(health.damage_mult, cars.cars[3].damageMult);
    EXPECT_EQ(health.ExplosionParticle.get(), &At("PlayerCar_1/ExplosionParticle"));
    EXPECT_NE(health.HealParticle.get(), nullptr);
    EXPECT_NE(health.PowerPickUp.get(), nullptr);
    EXPECT_NE(health.ShieldPickUp.get(), nullptr);
    for (const char* wheel : {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"})
        EXPECT_NE(At(std::string("PlayerCar_1/") + wheel).GetComponent<SphereCollider>(), nullptr);

    EXPECT_TRUE(Ui().RocketBtn->activeInHierarchy());
    // The extra tenth of a second lets the rise finish, whatever fraction of a frame it ends on.
    world.Wait(cars.cars[3].launcher.duration + 0.1);
    // The raise is added to the resting offset, so the launcher ends at the sum of the two and not
    // at the raise itself.
    const Vec3 raised = cars.cars[3].launcher.offset + cars.cars[3].launcher.raise;
    EXPECT_NEAR(health.RocketLaucher->transform().localPosition.y, raised.y, 1e-4);
}

TEST_F(BattleSceneTest, ARocketFromTheLauncherDestroysAnEnemyAtFullHealth) {
    world.store.SetInt(keys::CarRocket(0), keys::kUnlockMarker);
    Play(GameMode::Derby, 0);
    GameObject& enemy = At("DerbyEnemy_1");
    // Straight ahead of the player's car, well inside the rocket's range.
    enemy.transform().SetPosition(At("PlayerCar_1").transform().position() + Vec3{0, 0, 12});
    Press("Canvas/GameplayPanel/RocketBtn");
    EXPECT_NE(world.engine.FindPath("Rocket_1"), nullptr);
    // One second is ample for the rocket to cover the 12 m, hit and have the kill counted.
    world.Wait(1);
    EXPECT_EQ(world.engine.FindPath("DerbyEnemy_1"), nullptr);
    EXPECT_EQ(world.store.GetInt(keys::KillsCount), 1);
    // Despite its name, max_health is the health the car has now: rams lower it and healing brings
    // it back to 100.
    EXPECT_EQ(PlayerHealth().max_health, 100) << "the blast spares the car that fired";
    EXPECT_TRUE(Ui().RocketBtn->activeSelf()) << "an owned launcher keeps firing";
}

TEST_F(BattleSceneTest, TheHudPointsAtEnemiesOutOfThePictureWithItsNumberedMarkers) {
    Play(GameMode::Derby, 1);
    GameObject& holder = Scene("Canvas/GameplayPanel/EnemyIndicators");
    auto* indicators = holder.GetComponent<EnemyIndicators>();
    ASSERT_NE(indicators, nullptr);
    // The loop below indexes four markers, so a different count has to stop the test here.
    ASSERT_EQ(indicators->markers.size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(indicators->markers[static_cast<std::size_t>(k)].get(),
                  &Scene("Canvas/GameplayPanel/EnemyIndicators/EnemyMarker_" + std::to_string(k)));
    // The second enemy of the wave behind the player's car: it is marked.
    ASSERT_TRUE(world.engine.FindPath("DerbyEnemy_2"));
    const Vec3 car = At("PlayerCar_1").transform().position();
    // Subtracting the car's forward direction puts the enemy 12 m behind it, whichever way the
    // spawn point faces.
    At("DerbyEnemy_2").transform().SetPosition(car - At("PlayerCar_1").transform().forward() * 12);
    world.Frames(2);
    EXPECT_TRUE(indicators->markers[0]->activeSelf());
}

TEST_F(BattleSceneTest, ARammedEnemyLeavesItsWreckWhileTheKillIsShownAndTheCameraFramesIt) {
    Play(GameMode::Derby, 1);
    // Copied by value while the enemy is still there, since the last ram removes it and the wreck
    // is compared with this place.
    const Vec3 where = At("DerbyEnemy_1").transform().position();
    // RamsToKill is called once, in the loop's first part. In the condition it would be evaluated
    // again after the last ram, when there is no enemy left to ask.
    for (int i = RamsToKill("DerbyEnemy_1"); i > 0; --i) Ram("DerbyEnemy_1");
    ASSERT_EQ(world.engine.FindPath("DerbyEnemy_1"), nullptr);
    GameObject& wreck = At("DerbyEnemy_1_Wreck");
    EXPECT_LT(Vec3::Distance(wreck.transform().position(), where), 0.01f);
    auto* body = wreck.GetComponent<MeshRenderer>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mesh, "car_brawler");
    // White would add up to 3, so a sum below 0.5 means the body is nearly black.
    EXPECT_LT(body->color.r + body->color.g + body->color.b, 0.5f) << "burnt";
    EXPECT_EQ(wreck.GetComponentInChildren<Collider>(), nullptr) << "nothing runs into it";
    EXPECT_EQ(wreck.GetComponentInChildren<ParticleEffect>()->isPlaying(), true);
    auto* camera = world.engine.FindObjectOfType<VehicleCamera>();
    EXPECT_EQ(camera->cameraMode, CameraMode::Cinematic);
    EXPECT_EQ(camera->cinematicSubject.get(), &wreck);

    world.Wait(4.4);  // the kill has been shown, the slow motion stretching it a little
    ASSERT_NE(world.engine.FindPath("DerbyEnemy_1_Wreck"), nullptr);
    // The camera goes back to the player while the wreck is still there. The wreck has a longer
    // life than the shot and is gone by the second check, 6.9 s after the kill.
    EXPECT_EQ(camera->cameraMode, CameraMode::ThirdPerson);
    world.Wait(2.5);
    EXPECT_EQ(world.engine.FindPath("DerbyEnemy_1_Wreck"), nullptr) << "sunk and gone";
}

TEST_F(BattleSceneTest, TwoEnemiesAreBeatenByRammingWithAHealBetween) {
    Play(GameMode::Derby, 1);
    const int rams = RamsToKill("DerbyEnemy_1");
    // Starting at 1 makes one ram fewer than needed: if 4 kill, this loop makes 3. The enemy must
    // survive these and fall to the next one.
    for (int i = 1; i < rams; ++i) Ram("DerbyEnemy_1");
    EXPECT_NE(world.engine.FindPath("DerbyEnemy_1"), nullptr) << "one ram short";
    Ram("DerbyEnemy_1");
    EXPECT_EQ(world.engine.FindPath("DerbyEnemy_1"), nullptr);
    // The player pays for every ram too. With 4 rams at 10 each, 60 would be left, and the bar
    // would be filled to 0.6.
    const int left = 100 - rams * PlayerHealth().damage_mult;
    // The content has to let the player outlive the first enemy, or the rest of this fight means
    // nothing.
    ASSERT_GT(left, 0);
    EXPECT_EQ(PlayerHealth().max_health, left);
    EXPECT_FLOAT_EQ(Ui().HealthImage->fillAmount(), static_cast<float>(left) / 100);

    Enter("GameManager/Level_1/HealingZone_0");
    EXPECT_EQ(PlayerHealth().max_health, 100);
    EXPECT_FLOAT_EQ(Ui().HealthImage->fillAmount(), 1.0f);
    // A healing zone stays in the arena after use, while the shield below is taken away once
    // picked up.
    EXPECT_TRUE(Scene("GameManager/Level_1/HealingZone_0").activeInHierarchy());

    Enter("GameManager/Level_1/ShieldPickable_0");
    EXPECT_FALSE(Scene("GameManager/Level_1/ShieldPickable_0").activeSelf());
    EXPECT_TRUE(PlayerHealth().hasShieldPick);
    for (int i = RamsToKill("DerbyEnemy_2"); i > 0; --i) Ram("DerbyEnemy_2");
    EXPECT_EQ(PlayerHealth().max_health, 100) << "shielded";

    // Gives the win sequence time to run, as the complete panel does not come up at the moment of
    // the last kill.
    world.Wait(6);
    EXPECT_TRUE(Ui().LevelCompletePanel->activeInHierarchy());
    // The save began with no coins, so the balance equals the reward the panel shows below.
    EXPECT_EQ(world.store.GetInt(keys::PlayerCurrentCoins), 1100);
    EXPECT_EQ(world.store.GetInt(keys::KillsCount), 2);
    EXPECT_EQ(Ui().TotalRewardTxt->text, "1100");
}

TEST_F(BattleSceneTest, TheIntroPlaysOneCutSceneThenHandsOverToPlay) {
    const ModeDef derby = LoadMode(content, 0, LoadEnemies(content));
    Play(GameMode::Derby, 0, 0, /*menuStart=*/0);
    GameManager& gm = *Scene("GameManager").GetComponent<GameManager>();
    // The cut scene is picked at random, so the test follows the number drawn and passes with
    // either one.
    GameObject& cut = *gm.CutScene[gm.RandomNumber];
    EXPECT_TRUE(cut.activeInHierarchy());
    EXPECT_TRUE(Scene("Fade").activeInHierarchy());
    EXPECT_FALSE(Scene("OffConves").activeInHierarchy());
    EXPECT_FALSE(At("PlayerCar_1").activeSelf());
    EXPECT_FALSE(Ui().GameplayPanel->activeInHierarchy());

    const float duration = derby.cutScenes[gm.RandomNumber].duration;
    // The two waits stand half a second either side of the end: for a 5 s cut scene the checks
    // fall at about 4.5 s and 5.5 s. The player's car, the HUD and OffConves must all change over
    // between them.
    world.Wait(duration - 0.5);
    EXPECT_TRUE(cut.activeInHierarchy());
    world.Wait(1);
    EXPECT_FALSE(cut.activeInHierarchy());
    EXPECT_FALSE(Scene("Fade").activeInHierarchy());
    EXPECT_TRUE(Scene("OffConves").activeInHierarchy());
    EXPECT_TRUE(At("PlayerCar_1").activeSelf());
    EXPECT_TRUE(Ui().GameplayPanel->activeInHierarchy());
    EXPECT_EQ(Scene("CamreaOn").GetComponent<VehicleCamera>()->playerCar.get(),
              At("PlayerCar_1").GetComponent<CarController>());
}

TEST_F(BattleSceneTest, TheSkipButtonEndsTheIntroAtOnceAndOnlyOnce) {
    Play(GameMode::Derby, 0, 0, /*menuStart=*/0);
    // Fade lies beside the Canvas under the scene's root, so this path does not start with Canvas.
    Press("Fade/SkipBtn");
    world.Frames(1);
    EXPECT_TRUE(Ui().GameplayPanel->activeInHierarchy());
    EXPECT_TRUE(At("PlayerCar_1").activeSelf());
    // The cut scene's own end must not hand over a second time: a HUD hidden since (as the
    // win sequence hides it) stays hidden.
    Ui().GameplayPanel->SetActive(false);
    // This must outlast the cut scene's full length, or its own end would not have come and the
    // check below would prove nothing.
    world.Wait(6);
    EXPECT_FALSE(Ui().GameplayPanel->activeInHierarchy());
}

TEST_F(BattleSceneTest, WhirlPoolFromTheMenuHasNoIntroButTheCameraFollowsTheCar) {
    Play(GameMode::WhirlPool, 4, 1, /*menuStart=*/0);
    EXPECT_FALSE(Scene("Fade").activeInHierarchy());
    EXPECT_TRUE(Ui().GameplayPanel->activeInHierarchy());
    EXPECT_TRUE(At("PlayerCar_1").activeInHierarchy());
    EXPECT_EQ(Scene("CamreaOn").GetComponent<VehicleCamera>()->playerCar.get(),
              At("PlayerCar_1").GetComponent<CarController>());
    // The camera holds the car's controller and the body it follows in separate fields, and both
    // must be set when no intro hands the car over.
    EXPECT_EQ(Scene("CamreaOn").GetComponent<VehicleCamera>()->followedBody.get(),
              &At("PlayerCar_1"));
    EXPECT_NE(world.engine.FindPath("WhirlPoolEnemy_2"), nullptr);
}

// An effect without a look, or a car without a shade, would simply not show: every car
// stands on a shade and every effect in the arena, the rockets' blast included, is drawn in a
// look the catalogue has.
TEST_F(BattleSceneTest, EveryCarHasAContactShadeAndEveryEffectALookOfTheCatalogue) {
    for (GameMode mode : {GameMode::Derby, GameMode::WhirlPool}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Play(mode, 3);
        const auto cars = world.engine.FindObjectsOfType<CarController>();
        // At least the player and one enemy, so that both kinds of car are looked at.
        ASSERT_GT(cars.size(), 1u);
        for (CarController* car : cars) {
            auto* body = car->gameObject().GetComponent<MeshRenderer>();
            ASSERT_NE(body, nullptr) << car->name();
            EXPECT_GT(body->contactShade.x, 0) << car->name();
            EXPECT_GT(body->contactShade.y, 0) << car->name();
        }
        // Set off far below the arena with a tiny radius, so it harms no car but leaves its effect
        // in the world for the scan below.
        Rocket::ExplodeAt(world.engine, {0, -50, 0}, 0.1f);
        int effects = 0;
        for (GameObject* o : world.engine.Objects()) {
            // Effects on the screen panels are left out; only those in the arena are counted and
            // checked.
            if (o->GetComponentInParent<Canvas>()) continue;
            for (ParticleEffect* fx : o->GetComponents<ParticleEffect>()) {
                ++effects;
                EXPECT_NE(AssetCatalogue::Effect(fx->look), nullptr)
                    << Engine::PathOf(*o) << " \"" << fx->look << '"';
            }
        }
        EXPECT_GE(effects, 5);  // the player car's four and the blast
    }
}

TEST_F(BattleSceneTest, ABattleEnteredFirstBringsTheAudioPlayersOnceForEveryLaterScene) {
    Play(GameMode::Derby, 0);
    world.engine.events().Clear();
    Press("Canvas/GameplayPanel/PauseBtn");
    // Kept across the two later loads on purpose: the players outlive a scene, and the last check
    // needs the first one's address.
    auto* sound = At("SoundManager").GetComponent<AudioSource>();
    EXPECT_EQ(sound->clip, "sfx/button_click");
    EXPECT_EQ(At("MusicManager").GetComponent<AudioSource>()->clip, "music/arena_theme");

    Play(GameMode::WhirlPool, 0);
    Play(GameMode::Derby, 1);
    EXPECT_EQ(world.engine.FindObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_EQ(world.engine.FindObjectsOfType<MusicManager>().size(), 1u);
    // A count of one would also hold if each scene replaced the player with a new one. Comparing
    // addresses shows that it is still the first.
    EXPECT_EQ(&At("SoundManager").GetComponent<AudioSource>()->gameObject(), &sound->gameObject());
}

}  // namespace
}  // namespace ry
