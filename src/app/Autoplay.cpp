#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AutoPilot.h"
#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/GameInputs.h"
#include "app/RealTimeLoop.h"
#include "app/backends/sdl/WindowBackend.h"
#include "battle/GameManager.h"
#include "battle/HealthManager.h"
#include "battle/LevelManager.h"
#include "battle/UIController.h"
#include "content/Scenes.h"
#include "platform/device/DesktopDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleCamera.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// A level not decided in this much game time is given up as lost.
constexpr double kGiveUpSeconds = 600;
// A decided level shows its result panel this much later at the most.
constexpr double kResultSeconds = 30;

// The camera counts as inside a collider when one comes nearer its eye than its near plane.
constexpr float kNearPlane = 0.3f;
constexpr CameraMode kModes[] = {CameraMode::ThirdPerson, CameraMode::Hood,      CameraMode::Wheel,
                                 CameraMode::Fixed,       CameraMode::Cinematic, CameraMode::Top};

// Each level's bot its own draws, none of them the next level's.
std::uint32_t BotSeed(std::uint64_t runSeed, int played) {
    std::uint64_t z = runSeed + 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(played + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>(z ^ (z >> 31));
}

bool Shown(const Ref<GameObject>& panel) {
    return panel && panel->activeInHierarchy();
}

// The frames of a level in which the camera followed the player's car, and of those the ones
// it stood inside a static collider or had the arena between it and the car.
struct CameraCounts {
    int frames = 0;
    int inside = 0;
    int blocked = 0;

    void Watch(Engine& engine) {
        auto* camera = engine.FindObjectOfType<VehicleCamera>();
        PhysicsWorld* world = PhysicsWorld::For(engine);
        CarController* car = camera ? camera->playerCar.get() : nullptr;
        if (!world || !car || !car->gameObject().activeInHierarchy()) return;
        ++frames;
        const GameObject* body = &car->gameObject();
        const Vec3 eye = camera->transform().position();
        if (!world->OverlapSphere(eye, kNearPlane, body, Solids::Static).empty()) ++inside;
        const Vec3 toCar = car->transform().position() - eye;
        if (world->Raycast(eye, toCar, toCar.Magnitude(), body, Solids::Static)) ++blocked;
    }
};

// The config's "autoplay" section may name the camera mode the bot plays in, as if it had
// pressed the camera button that often at the start of each level.
std::optional<CameraMode> ChosenCamera(const nlohmann::json& config, std::ostream& err) {
    const auto section = config.find("autoplay");
    if (section == config.end()) return CameraMode::ThirdPerson;
    const auto camera = section->find("camera");
    if (!section->is_object() || camera == section->end()) return CameraMode::ThirdPerson;
    if (camera->is_string())
        for (CameraMode mode : kModes)
            if (CameraModeName(mode) == camera->get<std::string>()) return mode;
    err << "ramyard: config: autoplay.camera: expected one of third-person, hood, wheel, fixed, "
           "cinematic, top\n";
    return std::nullopt;
}

}  // namespace

int RunAutoplay(Game& game, int levels, std::ostream& out, std::ostream& err, BotSkill skill,
                bool realTime) {
    Engine& engine = game.engine();
    PreferenceStore& prefs = engine.prefs();
    const std::optional<CameraMode> chosen = ChosenCamera(game.config(), err);
    if (!chosen) return 2;
    // Straight into play, as the restart and next-level buttons enter a battle.
    prefs.SetInt(keys::menuStart, 1);
    const int mode = prefs.GetInt(keys::CurrentMode, 0);
    engine.LoadSceneNow(static_cast<int>(mode == 0 ? SceneId::Derby : SceneId::WhirlPool));

    // Watched, game time runs with the wall clock. A display without vsync (a virtual one)
    // would spin, so a frame never ends sooner than a 60 Hz one would.
    RealTimeLoop watched(kFrame);
    bool closed = false;
    auto frame = [&] {
        if (realTime)
            closed = !watched.Step(game);
        else
            game.Step(kFrame);
    };
    for (int played = 0; played < levels; ++played) {
        // The battle's start sequence spawns the car in the scene's first frame.
        for (int k = 0; k < 3 && !(GameManager::intance && PlayerCar(engine)); ++k) frame();
        if (closed) return 0;
        GameManager* gm = GameManager::intance;
        UIController* ui = engine.FindObjectOfType<UIController>();
        CarController* car = PlayerCar(engine);
        if (!gm || !ui || !car) {
            err << "ramyard: autoplay: no battle to play\n";
            return 1;
        }
        SeatAutoPilot(engine, *car, skill, BotSeed(game.seed(), played));
        if (auto* camera = engine.FindObjectOfType<VehicleCamera>())
            for (int k = 0; k < 6 && camera->chosenMode() != *chosen; ++k) camera->ChangeCamera();
        const int levelMode = prefs.GetInt(keys::CurrentMode, 0);
        const int level = gm->CurrentLevel;
        auto* manager = gm->Levels[static_cast<std::size_t>(level)]->GetComponent<LevelManager>();
        auto* health = car->gameObject().GetComponent<HealthManager>();
        // The last kill or the player's wreck decides the level; its panel follows a moment
        // later, and a level decided just before the give-up is not given up.
        auto decided = [&] {
            return (manager && manager->TotalEnemies > 0 &&
                    manager->DeadEnemies >= manager->TotalEnemies) ||
                   (health && health->max_health <= 0);
        };
        const double start = Time::time();
        bool won = false;
        CameraCounts camera;
        while (Time::time() - start < kGiveUpSeconds ||
               (decided() && Time::time() - start < kGiveUpSeconds + kResultSeconds)) {
            frame();
            camera.Watch(engine);
            if (Shown(ui->LevelCompletePanel) || Shown(ui->TreasireCompletePanel)) {
                won = true;
                break;
            }
            if (Shown(ui->LevelFailPanel)) break;
            if (closed) return 0;
        }
        nlohmann::ordered_json line{{"mode", levelMode},
                                    {"level", level},
                                    {"result", won ? "won" : "lost"},
                                    {"seconds", std::round((Time::time() - start) * 100) / 100},
                                    {"kills", manager ? manager->DeadEnemies : 0},
                                    {"rocket_kills", manager ? manager->MissileKills : 0},
                                    {"health", health ? std::max(health->max_health, 0) : 0},
                                    {"skill", std::string(BotSkillName(skill))},
                                    {"frames", camera.frames},
                                    {"camera_inside", camera.inside},
                                    {"camera_blocked", camera.blocked}};
        out << line.dump() << '\n' << std::flush;
        if (played + 1 == levels) break;
        Ref<UIController> press(ui);
        engine.QueueInput([press, won] {
            if (!press) return;
            if (won)
                press->LoadnextLevel();
            else
                press->Restart();
        });
        frame();
        if (engine.errorCount() > 0) {
            err << "ramyard: autoplay: the game reported an error\n";
            return 1;
        }
    }
    return 0;
}

int RunAutoplayWindow(const CommandLine& commandLine, std::ostream& out, std::ostream& err) {
    std::unique_ptr<Game> game;
    try {
        // Not scripted: frames are held to the display's rate, for a person to watch.
        game = OpenWindowGame(commandLine, false, err);
        dynamic_cast<WindowBackend&>(game->backend()).ShowTouchPads(false);
    } catch (const std::exception& e) {
        err << "ramyard: " << e.what() << '\n';
        return 2;
    }
    const int status = RunAutoplay(*game, *commandLine.autoplay, out, err,
                                   commandLine.botSkill.value_or(BotSkill::Expert), true);
    return game->Close() ? status : kExitProgressNotSaved;
}

}  // namespace ry
