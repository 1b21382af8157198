#include "content/BattleScene.h"

#include <string>
#include <vector>

#include "battle/BattleRules.h"
#include "battle/GameManager.h"
#include "battle/UIController.h"
#include "content/AudioPlayers.h"
#include "content/BattleContent.h"
#include "content/BattleParts.h"
#include "content/CarLooks.h"
#include "content/CutSceneEnd.h"
#include "content/FollowPlayerCar.h"
#include "content/PickupTimers.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fx/FxParticles.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/sound/AudioListener.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleCamera.h"
#include "platform/weapon/Rocket.h"
#include "progress/SceneId.h"
#include "scene/LookAtScript.h"
#include "scene/Waypoint.h"
#include "scene/WaypointRider.h"

namespace ry {
namespace {

constexpr int kCutSceneCameraDepth = 10;

// Where the gameplay camera waits before it has a car to follow.
constexpr Vec3 kCameraStart{0, 12, -30};

const char* SceneName(GameMode mode) {
    return mode == GameMode::Derby ? "Derby" : "WhirlPool";
}

// FollowPlayerCar looks for the VehicleCamera on its own object, so the two must stay together
// here.
GameObject* BuildCamera(Engine& engine, GameObject& root, const CameraDef& def) {
    GameObject* o = engine.CreateGameObject("CamreaOn", &root);
    o->transform().localPosition = kCameraStart;
    o->AddComponent<FollowPlayerCar>();
    auto* camera = o->AddComponent<VehicleCamera>();
    camera->distance = def.distance;
    camera->height = def.height;
    camera->useHoodCameraMode = def.hood;
    camera->useWheelCameraMode = def.wheel;
    camera->useFixedCameraMode = def.fixed;
    camera->useCinematicCameraMode = def.cinematic;
    camera->useTopCameraMode = def.top;
    o->AddComponent<AudioListener>();
    o->AddComponent<Camera>();
    return o;
}

// A camera dolly rides the route of "Waypoints" (the rider finds the active one by name, so
// each cut scene keeps its own) and keeps turned to where the player's car waits.
GameObject* BuildCutScene(Engine& engine, GameObject& root, int index, const CutSceneDef& def,
                          const LookDef& marker) {
    // CutSceneEnd starts its countdown when enabled, so showing this object is what starts the
    // clock on the cut scene.
    GameObject* cut = engine.CreateGameObject("CutScene_" + std::to_string(index), &root);
    cut->AddComponent<CutSceneEnd>()->duration = def.duration;

    GameObject* route = engine.CreateGameObject("Waypoints", cut);
    int k = 0;
    for (const Vec3& point : def.waypoints) {
        GameObject* w = engine.CreateGameObject("Waypoint_" + std::to_string(k++), route);
        w->transform().localPosition = point;
        auto* look = w->AddComponent<MeshRenderer>();
        look->mesh = marker.mesh;
        look->color = marker.color;
        w->AddComponent<Waypoint>();
    }

    GameObject* dolly = engine.CreateGameObject("Dolly", cut);
    // The dolly starts on the first waypoint; front() needs a cut scene to have at least one.
    dolly->transform().localPosition = def.waypoints.front();
    dolly->AddComponent<WaypointRider>()->movementSpeed = def.speed;
    // The lens is a child of the dolly, so it is carried along the route while its own script
    // turns it.
    GameObject* lens = engine.CreateGameObject("CutCamera", dolly);
    lens->AddComponent<LookAtScript>();
    // Over the gameplay camera while its cut scene is shown.
    lens->AddComponent<Camera>()->depth = kCutSceneCameraDepth;

    cut->SetActive(false);
    return cut;
}

}  // namespace

void BuildBattleScene(Engine& engine, ContentLibrary& content, GameMode mode) {
    InstallBattleRules();
    const int m = static_cast<int>(mode);
    const PlayerCarsDef cars = LoadPlayerCars(content);
    const EnemiesDef enemies = LoadEnemies(content);
    const ModeDef def = LoadMode(content, m, enemies);
    Rocket::SetBlastLook(engine, cars.rocket.blastLook);
    // What the eye and the ear get of a battle: nothing left over from the last one, sparks
    // and a thud for every crash, and the ground's own dust (the WhirlPool's floor is wet).
    FxParticles::Of(engine).Clear();
    CarController::SetCollisionWatcher(&CarLooks::Collided);
    CarLooks::SetGroundSpray(engine, mode == GameMode::Derby ? Color{0.58f, 0.52f, 0.42f, 0.32f}
                                                             : Color{0.82f, 0.9f, 0.97f, 0.38f});
    // A battle entered straight from a script or a test has not passed the scenes that make
    // the players; one entered from the menu finds them there.
    EnsureAudioPlayers(engine, content);

    GameObject* root = engine.CreateGameObject(SceneName(mode));
    GameObject* gmObject = engine.CreateGameObject("GameManager", root);
    auto* gm = gmObject->AddComponent<GameManager>();
    for (const PlayerCarDef& car : cars.cars) gm->PlayerCars.push_back(PlayerCarPrefab(cars, car));

    int index = 0;
    for (const LevelDef& level : def.levels) {
        std::vector<Prefab> templates;
        for (const std::string& id : level.enemies)
            templates.push_back(EnemyPrefab(def.enemyName, *enemies.Find(id), enemies,
                                            cars.minCollisionForce, def.ai.SpeedAt(index),
                                            def.ai.AggressionAt(index)));
        gm->Levels.emplace_back(
            BuildLevel(engine, *gmObject, index++, level, def.looks, std::move(templates)));
    }

    gm->CamreaOn = BuildCamera(engine, *root, def.camera);
    const BattleScreen screen = BuildBattleScreen(engine, *root, content, *gm);
    if (screen.ui)
        if (GameObject* timers = engine.FindPath(Engine::PathOf(screen.ui->gameObject()) +
                                                 "/GameplayPanel/PickupTimers"))
            timers->AddComponent<PickupTimers>();
    gm->Fade = screen.fade;
    gm->OffConves = screen.offConves;

    index = 0;
    for (const CutSceneDef& cut : def.cutScenes)
        gm->CutScene.emplace_back(BuildCutScene(engine, *root, index++, cut, def.looks.marker));
}

}  // namespace ry
