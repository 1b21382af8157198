#include "content/BattleScene.h"

#include <string>
#include <vector>

#include "battle/BattleRules.h"
#include "battle/GameManager.h"
#include "content/AudioPlayers.h"
#include "content/BattleContent.h"
#include "content/BattleParts.h"
#include "content/CutSceneEnd.h"
#include "content/FollowPlayerCar.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/sound/AudioListener.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleCamera.h"
#include "scene/LookAtScript.h"
#include "scene/Waypoint.h"
#include "scene/WaypointRider.h"

namespace ry {
namespace {

// Where the gameplay camera waits before it has a car to follow.
constexpr Vec3 kCameraStart{0, 12, -30};

const char* SceneName(GameMode mode) {
    return mode == GameMode::Derby ? "Derby" : "WhirlPool";
}

GameObject* BuildCamera(Engine& engine, GameObject& root, const CameraSpec& spec) {
    GameObject* o = engine.CreateGameObject("CamreaOn", &root);
    o->transform().localPosition = kCameraStart;
    o->AddComponent<FollowPlayerCar>();
    auto* camera = o->AddComponent<VehicleCamera>();
    camera->distance = spec.distance;
    camera->height = spec.height;
    camera->useHoodCameraMode = spec.hood;
    camera->useWheelCameraMode = spec.wheel;
    camera->useFixedCameraMode = spec.fixed;
    camera->useCinematicCameraMode = spec.cinematic;
    camera->useTopCameraMode = spec.top;
    o->AddComponent<AudioListener>();
    return o;
}

// A camera dolly rides the route of "Waypoints" (the rider finds the active one by name, so
// each cut scene keeps its own) and keeps turned to where the player's car waits.
GameObject* BuildCutScene(Engine& engine, GameObject& root, int index, const CutSceneSpec& spec,
                          const LookSpec& marker) {
    GameObject* cut = engine.CreateGameObject("CutScene_" + std::to_string(index), &root);
    cut->AddComponent<CutSceneEnd>()->duration = spec.duration;

    GameObject* route = engine.CreateGameObject("Waypoints", cut);
    int k = 0;
    for (const Vec3& point : spec.waypoints) {
        GameObject* w = engine.CreateGameObject("Waypoint_" + std::to_string(k++), route);
        w->transform().localPosition = point;
        auto* look = w->AddComponent<MeshRenderer>();
        look->mesh = marker.mesh;
        look->color = marker.color;
        w->AddComponent<Waypoint>();
    }

    GameObject* dolly = engine.CreateGameObject("Dolly", cut);
    dolly->transform().localPosition = spec.waypoints.front();
    dolly->AddComponent<WaypointRider>()->movementSpeed = spec.speed;
    engine.CreateGameObject("CutCamera", dolly)->AddComponent<LookAtScript>();

    cut->SetActive(false);
    return cut;
}

}  // namespace

void BuildBattleScene(Engine& engine, ContentLibrary& content, GameMode mode) {
    InstallBattleRules();
    const int m = static_cast<int>(mode);
    const PlayerCarsSpec cars = LoadPlayerCars(content);
    const EnemiesSpec enemies = LoadEnemies(content);
    const ModeSpec spec = LoadMode(content, m, enemies);
    // A battle entered straight from a script or a test has not passed the scenes that make
    // the players; one entered from the menu finds them there.
    EnsureAudioPlayers(engine, content);

    GameObject* root = engine.CreateGameObject(SceneName(mode));
    GameObject* gmObject = engine.CreateGameObject("GameManager", root);
    auto* gm = gmObject->AddComponent<GameManager>();
    for (const PlayerCarSpec& car : cars.cars) gm->PlayerCars.push_back(PlayerCarPrefab(cars, car));

    int index = 0;
    for (const LevelSpec& level : spec.levels) {
        std::vector<Prefab> templates;
        for (const std::string& id : level.enemies)
            templates.push_back(
                EnemyPrefab(spec.enemyName, *enemies.Find(id), enemies, cars.minCollisionForce));
        gm->Levels.emplace_back(
            BuildLevel(engine, *gmObject, index++, level, spec.looks, std::move(templates)));
    }

    gm->CamreaOn = BuildCamera(engine, *root, spec.camera);
    const BattleScreen screen = BuildBattleScreen(engine, *root, content, *gm);
    gm->Fade = screen.fade;
    gm->OffConves = screen.offConves;

    index = 0;
    for (const CutSceneSpec& cut : spec.cutScenes)
        gm->CutScene.emplace_back(BuildCutScene(engine, *root, index++, cut, spec.looks.marker));
}

}  // namespace ry
