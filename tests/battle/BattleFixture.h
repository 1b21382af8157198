/*
 * Puts a test battle into an Engine and hands back plain pointers into it, so that a test can act
 * on the cars and then read health, bars, panels and played clips. BuildBattle only lays out
 * objects and templates; the player's car is not there until the GameManager has had a frame to
 * run, so a test builds, runs a frame, and then uses the BattleScene accessors. BattleFixture's
 * own helpers instead place finished cars, on which the rules can be called directly. Both ways
 * borrow objects that belong to the engine.
 */
#pragma once
// The battle tests' one fixture. BuildBattle makes a small battle scene wired the way a scene
// author wires the real one: the battle screen with its panels and texts, the two audio
// players, the gameplay camera, the levels with their spawn points and enemy templates, the
// player car templates and the intro cut scenes; usable directly or as the builder of a
// registered scene. BattleFixture adds the single cars, zones and screen pieces that the
// damage, health and pick-up tests need, with the damage rules installed as a battle scene
// installs them (a new Engine starts without them, so nothing is restored afterwards).
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "battle/BattleRules.h"
#include "battle/GameManager.h"
#include "battle/HealthManager.h"
#include "battle/LevelManager.h"
#include "battle/UIController.h"
#include "platform/engine/Engine.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/Tween.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/weapon/Rocket.h"
#include "support/SoundPlayers.h"
#include "support/TestWorld.h"

namespace ry::test {

// BuildBattle puts each name into one sound slot, so a name found by PlayedClips tells which slot
// was played.
inline constexpr const char* kClickClip = "click";
inline constexpr const char* kWinClip = "win";
inline constexpr const char* kLoseClip = "lose";
inline constexpr const char* kSongClip = "song0";

// By default a level has 3 enemies but only 2 spawn points, and the whole-battle test relies on
// the third coming in as a replacement after the first kill. The numbers of levels, spawn points,
// templates, cars and cut scenes are plain loop bounds in BuildBattle, so 0 leaves that list
// empty.
struct BattleSetup {
    int levels = 2;
    int totalEnemies = 3;  // of every level
    int spawnPoints = 2;   // of every level
    int enemyTemplates = 2;
    int cars = 2;
    int cutScenes = 2;
    int levelReward = 1000;
    bool audio = true;
};

// Where the spawn points of level `level` stand; distinct for every level and point.
inline Vec3 PlayerSpawnAt(int level) {
    // Level 0 gives (0, 0, 5) and level 1 gives (10, 0, 5), so a car put at another level's spawn
    // is at least 10 units off.
    return {10.0f * static_cast<float>(level), 0, 5};
}
inline Quat PlayerSpawnFacing(int level) {
    // Level 0 already turns by 30 degrees and level 1 by 120, so a rotation left at identity
    // cannot pass for a spawn facing. The facings repeat every four levels: level 4 gives 390
    // degrees, the same as 30.
    return Quat::Euler(0, 30.0f + 90.0f * static_cast<float>(level), 0);
}
inline Vec3 EnemySpawnAt(int point) {
    // Depends on the point alone: point 0 is at x = -20 and point 1 at x = -13 in every level, so
    // a position tells the point but not the level.
    return {-20.0f + 7.0f * static_cast<float>(point), 0, 40};
}
inline Quat EnemySpawnFacing(int point) {
    return Quat::Euler(0, 180.0f + 20.0f * static_cast<float>(point), 0);
}

// Only the name depends on the index; every car built from these templates has the same parts. The
// car has no collider, so a test that sends it through a trigger zone adds one first, as the jump
// timing does.
inline Prefab PlayerCarTemplate(int index) {
    // The builder captures nothing and takes the engine from the root it is given, so a stored
    // template does not depend on anything in the scene that was being built when it was made.
    return {"PlayerCar" + std::to_string(index), [](GameObject& root) {
                Engine& e = root.engine();
                root.SetTag("Player");
                root.AddComponent<CarController>();
                auto* health = root.AddComponent<HealthManager>();
                GameObject* boom = e.CreateGameObject("ExplosionParticle", &root);
                boom->AddComponent<ParticleEffect>();
                health->ExplosionParticle = boom;
                GameObject* launcher = e.CreateGameObject("RocketLaucher", &root);
                auto* raise = launcher->AddComponent<Tween>();
                raise->by = Vec3{0, 0.5f, 0};
                raise->duration = 0.3f;
                launcher->AddComponent<LauncherController>();
                health->RocketLaucher = launcher;
            }};
}

// Has neither a collider, nor an AI driver, nor a health bar of its own. A blast test therefore
// adds a box to the spawned enemy, and Bar() cannot be used on it because HealthImage stays unset.
inline Prefab EnemyTemplate(int index) {
    return {"Enemy" + std::to_string(index), [](GameObject& root) {
                root.SetTag("Enemy");
                root.AddComponent<CarController>();
                root.AddComponent<HealthManager>();
            }};
}

// Everything a test may want to reach in the built scene. The pointers do not own their objects or
// keep them alive, and sound and music stay null when the setup turns audio off.
struct BattleScene {
    UIController* ui = nullptr;
    GameManager* gm = nullptr;
    VehicleCamera* camera = nullptr;
    SoundManager* sound = nullptr;
    MusicManager* music = nullptr;

    GameObject* hud = nullptr;
    GameObject* pausePanel = nullptr;
    GameObject* winPanel = nullptr;
    GameObject* failPanel = nullptr;
    GameObject* cratePanel = nullptr;
    GameObject* crateSystem = nullptr;
    GameObject* victory = nullptr;
    GameObject* x2Coins = nullptr;
    GameObject* rocketBtn = nullptr;
    Image* health = nullptr;
    Text* enemyDestroy = nullptr;
    Text* totalHit = nullptr;
    Text* totalReward = nullptr;
    Text* enemyDestroy1 = nullptr;
    Text* totalHit1 = nullptr;
    Text* totalReward1 = nullptr;
    Text* totalEnemy = nullptr;
    Text* totalKill = nullptr;

    GameObject* cameraObject = nullptr;
    GameObject* fade = nullptr;
    GameObject* offConves = nullptr;
    std::vector<GameObject*> cutScenes;
    std::vector<GameObject*> levels;
    std::vector<LevelManager*> levelManagers;

    // Follows the controller's CurrentLevel at the time of the call, so the result changes when
    // the battle moves to another level. An index outside the built levels, a negative one
    // included, makes at() throw instead of reading past the vector.
    LevelManager& level() const {
        return *levelManagers.at(static_cast<std::size_t>(gm->CurrentLevel));
    }
    // BuildBattle fills the controller's PlayerCars templates but not PlayerCar, so this and the
    // two accessors below dereference a pointer that is set only after the controller has run.
    GameObject& playerCar() const { return *gm->PlayerCar; }
    HealthManager& playerHealth() const { return *gm->PlayerCar->GetComponent<HealthManager>(); }
    Tween& launcherTween() const { return *playerHealth().RocketLaucher->GetComponent<Tween>(); }
};

// Creates the screen first, then sound, camera, levels and last the controller, because each later
// part is given pointers to earlier ones. It runs no frame itself; what the caller gets is the
// scene before play.
inline BattleScene BuildBattle(Engine& e, const BattleSetup& s = {}) {
    // Lives until the function returns, so every object is created and every field is wired inside
    // the one scope. A field assigned after the return would be outside it.
    Engine::BuildScope scope(e);
    BattleScene b;
    // Sets the active flag at creation because the tests read it as the result: a panel that
    // started active would make a check such as winPanel->activeSelf() pass without a win.
    auto panel = [&](const char* name, GameObject* parent, bool active) {
        GameObject* o = e.CreateGameObject(name, parent);
        o->SetActive(active);
        return o;
    };
    auto text = [&](const char* name, GameObject* parent) {
        return e.CreateGameObject(name, parent)->AddComponent<Text>();
    };

    GameObject* canvas = e.CreateGameObject("Canvas");
    b.hud = panel("GameplayPanel", canvas, true);
    b.health = e.CreateGameObject("HealthImage", b.hud)->AddComponent<Image>();
    b.totalEnemy = text("TotalEnemyTxt", b.hud);
    b.totalKill = text("TotalKillTxt", b.hud);
    b.rocketBtn = panel("RocketBtn", b.hud, false);
    b.pausePanel = panel("PausePanel", canvas, false);
    b.winPanel = panel("LevelCompletePanel", canvas, false);
    b.enemyDestroy = text("EnemyDestroyTxt", b.winPanel);
    b.totalHit = text("TotalHitTxt", b.winPanel);
    b.totalReward = text("TotalRewardTxt", b.winPanel);
    b.x2Coins = panel("X2CoinsBtn", b.winPanel, true);
    b.failPanel = panel("LevelFailPanel", canvas, false);
    b.enemyDestroy1 = text("EnemyDestroyTxt1", b.failPanel);
    b.totalHit1 = text("TotalHitTxt1", b.failPanel);
    b.totalReward1 = text("TotalRewardTxt1", b.failPanel);
    b.cratePanel = panel("TreasireCompletePanel", canvas, false);
    b.crateSystem = panel("TreasureCompleteSystem", canvas, false);
    b.victory = panel("Victory", canvas, false);

    // Added once the panels and texts exist, so each field can be filled at once. The same
    // pointers go into the screen and into b, which lets a test watch exactly the objects the
    // screen changes.
    b.ui = canvas->AddComponent<UIController>();
    b.ui->GameplayPanel = b.hud;
    b.ui->PausePanel = b.pausePanel;
    b.ui->LevelCompletePanel = b.winPanel;
    b.ui->LevelFailPanel = b.failPanel;
    b.ui->TreasireCompletePanel = b.cratePanel;
    b.ui->Victory = b.victory;
    b.ui->TreasureCompleteSystem = b.crateSystem;
    b.ui->HealthImage = b.health;
    b.ui->EnemyDestroyTxt = b.enemyDestroy;
    b.ui->TotalHitTxt = b.totalHit;
    b.ui->TotalRewardTxt = b.totalReward;
    b.ui->EnemyDestroyTxt1 = b.enemyDestroy1;
    b.ui->TotalHitTxt1 = b.totalHit1;
    b.ui->TotalRewardTxt1 = b.totalReward1;
    b.ui->X2CoinsBtn = b.x2Coins;
    b.ui->RocketBtn = b.rocketBtn;
    b.ui->TotalEnemyTxt = b.totalEnemy;
    b.ui->TotalKillTxt = b.totalKill;

    if (s.audio) {
        b.sound = test::AddSoundPlayer(e);
        b.sound->ButtonSound = kClickClip;
        b.sound->LevelCompleteSound = kWinClip;
        b.sound->LevelFailedSound = kLoseClip;
        b.music = test::AddMusicPlayer(e, {kSongClip});
    }

    // The camera component sits on an object that starts inactive; the controller gets that object
    // through CamreaOn, while tests read the camera's mode through b.camera.
    b.cameraObject = panel("CamreaOn", nullptr, false);
    b.camera = b.cameraObject->AddComponent<VehicleCamera>();
    b.fade = panel("Fade", nullptr, false);
    b.offConves = panel("OffConves", nullptr, true);
    for (int i = 0; i < s.cutScenes; ++i)
        b.cutScenes.push_back(panel(("CutScene" + std::to_string(i)).c_str(), nullptr, false));

    // Every level starts inactive and gets the same enemy count, templates and reward; only its
    // name and the player's spawn differ.
    for (int i = 0; i < s.levels; ++i) {
        GameObject* level = panel(("Level" + std::to_string(i)).c_str(), nullptr, false);
        auto* manager = level->AddComponent<LevelManager>();
        GameObject* spawn = e.CreateGameObject("PlayerSpawn", level);
        spawn->transform().SetPositionAndRotation(PlayerSpawnAt(i), PlayerSpawnFacing(i));
        manager->PlayerSpawnPosition = spawn;
        for (int p = 0; p < s.spawnPoints; ++p) {
            GameObject* point = e.CreateGameObject("EnemySpawn" + std::to_string(p), level);
            point->transform().SetPositionAndRotation(EnemySpawnAt(p), EnemySpawnFacing(p));
            manager->EnemySpawnPosition.emplace_back(point);
        }
        for (int t = 0; t < s.enemyTemplates; ++t) manager->Enemy.push_back(EnemyTemplate(t));
        manager->TotalEnemies = s.totalEnemies;
        manager->levelReward = s.levelReward;
        // Pushed together so that index i means the same level in both vectors; level() indexes
        // the managers with the controller's level number.
        b.levels.push_back(level);
        b.levelManagers.push_back(manager);
    }

    GameObject* controller = e.CreateGameObject("GameManager");
    b.gm = controller->AddComponent<GameManager>();
    for (int i = 0; i < s.cars; ++i) b.gm->PlayerCars.push_back(PlayerCarTemplate(i));
    for (GameObject* level : b.levels) b.gm->Levels.emplace_back(level);
    for (GameObject* cut : b.cutScenes) b.gm->CutScene.emplace_back(cut);
    b.gm->CamreaOn = b.cameraObject;
    b.gm->Fade = b.fade;
    b.gm->OffConves = b.offConves;
    // The screen was made before the controller, so its link to the controller can be set only
    // now.
    b.ui->Gm = b.gm;
    return b;
}

// Every live object tagged "Enemy", in creation order.
inline std::vector<GameObject*> Enemies(const Engine& e) {
    std::vector<GameObject*> out;
    // A kill only requests destruction, so a dead car may still be in the object list until a
    // frame has run. Skipping it lets a test ask for the next living enemy right after a ramming.
    for (GameObject* o : e.Objects())
        if (o->CompareTag("Enemy") && !o->destroyRequested()) out.push_back(o);
    return out;
}

// The clips played on any source since the log was last drained, in order.
inline std::vector<std::string> PlayedClips(Engine& e) {
    std::vector<std::string> clips;
    // Draining empties the log, events of other kinds included, so a second call returns only the
    // clips played after this one. A test that needs other events has to read them before calling
    // this.
    for (const auto& event : e.events().Drain())
        if (event.value("event", "") == "sound") clips.push_back(event.value("clip", ""));
    return clips;
}

// Googletest makes a new fixture object for each test, so every test gets its own world and no
// health, kill count or event carries over.
class BattleFixture : public ::testing::Test {
protected:
    // A derived fixture that overrides SetUp has to call this one, as the engine would otherwise
    // have no damage rules and rammings would cost nothing.
    void SetUp() override { InstallBattleRules(); }
    // Makes an error reported to the engine fail the test even when all its own checks pass.
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }

    // The player's car: body collider, explosion, launcher with its raising tween.
    GameObject* PlayerCar(Vec3 at = {}) {
        // Unlike the template car, this one has a collider and all its pick-up effects, but it is
        // not known to any controller until it is passed to Controller(). HealthImage stays unset,
        // since the player's health shows on the HUD bar.
        GameObject* car = w.engine.CreateGameObject("PlayerCar");
        car->SetTag(std::string(tags::Player));
        car->transform().SetPosition(at);
        car->AddComponent<CarController>();
        car->AddComponent<BoxCollider>()->size = {2, 1, 4};
        auto* health = car->AddComponent<HealthManager>();
        GameObject* boom = w.engine.CreateGameObject("ExplosionParticle", car);
        boom->transform().localPosition = {0, 1, 0};
        boom->AddComponent<ParticleEffect>();
        health->ExplosionParticle = boom;
        health->HealParticle = Effect(car, "HealParticle");
        health->PowerPickUp = Effect(car, "PowerPickUp");
        health->ShieldPickUp = Effect(car, "ShieldPickUp");
        GameObject* launcher = w.engine.CreateGameObject("RocketLaucher", car);
        auto* raise = launcher->AddComponent<Tween>();
        raise->by = {0, 0.5f, 0};
        raise->duration = 0.3f;
        launcher->AddComponent<LauncherController>();
        health->RocketLaucher = launcher;
        return car;
    }

    // An enemy car: AI-driven (the driver held still so that positions stay put), with its
    // own health bar.
    GameObject* EnemyCar(Vec3 at = {0, 0, 30}) {
        GameObject* car = w.engine.CreateGameObject("EnemyCar");
        car->SetTag(std::string(tags::Enemy));
        car->transform().SetPosition(at);
        car->AddComponent<CarController>();
        car->AddComponent<AIDriver>()->SetEnabled(false);
        car->AddComponent<BoxCollider>()->size = {2, 1, 4};
        auto* health = car->AddComponent<HealthManager>();
        health->HealthImage = w.engine.CreateGameObject("HealthImage", car)->AddComponent<Image>();
        return car;
    }

    // The real battle screen, with what the damage and pick-up steps touch.
    UIController* BattleScreen() {
        GameObject* canvas = w.engine.CreateGameObject("Canvas");
        GameObject* hud = w.engine.CreateGameObject("GameplayPanel", canvas);
        GameObject* fail = w.engine.CreateGameObject("LevelFailPanel", canvas);
        fail->SetActive(false);
        GameObject* rocketBtn = w.engine.CreateGameObject("RocketBtn", hud);
        rocketBtn->SetActive(false);
        // Only the pieces used by the damage and pick-up tests are wired; Gm and the win panel
        // stay unset, so a test of the win sequence needs BuildBattle.
        auto* ui = canvas->AddComponent<UIController>();
        ui->GameplayPanel = hud;
        ui->LevelFailPanel = fail;
        ui->RocketBtn = rocketBtn;
        ui->HealthImage = w.engine.CreateGameObject("HealthImage", hud)->AddComponent<Image>();
        return ui;
    }

    // The real battle controller with one active level of `totalEnemies`, all spawned.
    GameManager* Controller(int totalEnemies, GameObject* playerCar = nullptr) {
        GameObject* level = w.engine.CreateGameObject("Level0");
        level->SetActive(false);
        auto* manager = level->AddComponent<LevelManager>();
        manager->TotalEnemies = totalEnemies;
        // Equal to TotalEnemies, so the level counts as fully spawned. It has to, because this
        // level has no spawn points or enemy templates to bring in another car.
        manager->CurrentEnemies = totalEnemies;
        auto* gm = w.engine.CreateGameObject("GameManager")->AddComponent<GameManager>();
        gm->Levels.emplace_back(level);
        w.Frames(1);  // its start sequence
        // Set after the frame, so that the car passed in is the one that stays, whatever the start
        // sequence did with the field.
        gm->PlayerCar = playerCar;
        return gm;
    }

    // Gives each pick-up its own clip name, so that Clips() shows which one was played.
    SoundManager* Sound() {
        auto* sound = test::AddSoundPlayer(w.engine);
        sound->PowerUp = "power";
        sound->Sheildin = "shield";
        sound->Rocketin = "rocket";
        sound->Healthin = "health";
        sound->CrateSound = "crate";
        sound->LevelFailedSound = "lose";
        return sound;
    }

    // A trigger zone with the component under test.
    template <class Zone>
    Zone* ZoneAt(const char* name, GameObject*& object) {
        // Hands back both the component and, through the reference, its object, because Enter()
        // takes the object.
        object = w.engine.CreateGameObject(name);
        object->AddComponent<BoxCollider>()->isTrigger = true;
        return object->AddComponent<Zone>();
    }

    void Enter(GameObject* zone, GameObject* car) {
        // Delivers the event directly, with no physics step, so the positions of zone and car do
        // not matter. Both need a collider, which the two car builders above provide.
        DeliverTriggerEnter(*zone->GetComponent<Collider>(), *car->GetComponent<Collider>());
    }

    static HealthManager& Health(GameObject* car) { return *car->GetComponent<HealthManager>(); }
    // For cars with their own bar only; on a car from PlayerCar() this would dereference an unset
    // image.
    static float Bar(GameObject* enemy) { return Health(enemy).HealthImage->fillAmount(); }

    std::vector<std::string> Clips() { return PlayedClips(w.engine); }

    TestWorld w;

private:
    ParticleEffect* Effect(GameObject* car, const char* name) {
        return w.engine.CreateGameObject(name, car)->AddComponent<ParticleEffect>();
    }
};

}  // namespace ry::test
