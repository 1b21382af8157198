#include "battle/GameManager.h"

#include <cstddef>

#include "ads/AdsInappManager.h"
#include "battle/HealthManager.h"
#include "battle/LevelManager.h"
#include "battle/UIController.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/Tween.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleCamera.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry {
namespace {

constexpr float kSlowMotionScale = 0.5f;
constexpr float kSlowMotionSeconds = 0.5f;
constexpr float kCameraResetDelay = 4.0f;

template <class T>
bool InRange(int index, const std::vector<T>& items) {
    // An empty list has no valid index, so even the fallback 0 that Start uses can fail here; that
    // is why SpawnPlayer checks again.
    return index >= 0 && static_cast<std::size_t>(index) < items.size();
}

// The gameplay camera; a scene that keeps it elsewhere still gets its kills staged.
VehicleCamera* CameraOf(const GameManager& gm) {
    if (gm.CamreaOn)
        if (auto* camera = gm.CamreaOn->GetComponentInChildren<VehicleCamera>(true)) return camera;
    return FindObjectOfType<VehicleCamera>();
}

}  // namespace

GameManager::GameManager() {
    // AnEnemyisDead passes this same string to Invoke, so the two must change together.
    RegisterInvokable("ResetCamera", &GameManager::ResetCamera);
}

void GameManager::Start() {
    intance = this;
    Time::SetTimeScale(1);
    if (AdsInappManager::instance) AdsInappManager::instance->ShowBanner();
    CurrentCar = Prefs().GetInt(keys::CurrentCar, 0);
    CurrentLevel = Prefs().GetInt(keys::CurrentLevel, 0);
    // Only a store edited from outside holds an index the scene does not have.
    if (!InRange(CurrentCar, PlayerCars)) CurrentCar = 0;
    if (!InRange(CurrentLevel, Levels)) CurrentLevel = 0;
    SpawnPlayer();
    if (Prefs().GetInt(keys::menuStart, 0) != 0)
        CutSceneOff();
    else
        Onstart();
}

void GameManager::OnDestroy() {
    if (intance == this) intance = nullptr;
}

void GameManager::SpawnPlayer() {
    GameObject* level = InRange(CurrentLevel, Levels) ? Levels[CurrentLevel].get() : nullptr;
    if (level) level->SetActive(true);
    if (!InRange(CurrentCar, PlayerCars)) return;

    Vec3 position{};
    Quat rotation{};
    // Without a level, a LevelManager or a spawn point, the car is still created, at the default
    // position and rotation.
    LevelManager* manager = level ? level->GetComponent<LevelManager>() : nullptr;
    if (manager && manager->PlayerSpawnPosition) {
        position = manager->PlayerSpawnPosition->transform().position();
        rotation = manager->PlayerSpawnPosition->transform().rotation();
    }
    PlayerCar = Instantiate(PlayerCars[CurrentCar], position, rotation);

    // A car whose rocket is unlocked in the store starts with the launcher raised and the button
    // shown, without needing the pick-up.
    if (Prefs().GetInt(keys::CarRocket(CurrentCar), 0) != keys::kUnlockMarker) return;
    auto* health = PlayerCar->GetComponent<HealthManager>();
    if (health && health->RocketLaucher)
        if (auto* raise = health->RocketLaucher->GetComponent<Tween>()) raise->Play();
    if (auto* ui = FindObjectOfType<UIController>()) SetActive(ui->RocketBtn, true);
}

void GameManager::Onstart() {
    if (Prefs().GetInt(keys::CurrentMode, 0) != static_cast<int>(GameMode::Derby)) return;
    // A scene built without intro cut scenes has nothing to wait for.
    if (CutScene.empty()) {
        CutSceneOff();
        return;
    }
    if (auto* ui = FindObjectOfType<UIController>()) SetActive(ui->GameplayPanel, false);
    SetActive(OffConves, false);
    SetActive(Fade, true);
    SetActive(PlayerCar, false);
    // With three scenes this asks for Range(0, 3) and relies on getting 0, 1 or 2. The choice is
    // kept in a field so that CutSceneOff can switch off the same scene.
    RandomNumber = Random::Range(0, static_cast<int>(CutScene.size()));
    SetActive(CutScene[RandomNumber], true);
}

// Also runs when no cut scene was shown, so each step has to work from either state. RandomNumber
// is then still its initial 0 unless set elsewhere.
void GameManager::CutSceneOff() {
    if (auto* ui = FindObjectOfType<UIController>()) SetActive(ui->GameplayPanel, true);
    SetActive(OffConves, true);
    if (InRange(RandomNumber, CutScene)) SetActive(CutScene[RandomNumber], false);
    SetActive(Fade, false);
    SetActive(CamreaOn, true);
    SetActive(PlayerCar, true);
    // The camera follows the car the player actually drives, not a template.
    if (CamreaOn && PlayerCar)
        if (auto* camera = CamreaOn->GetComponentInChildren<VehicleCamera>(true))
            camera->SetTarget(PlayerCar->GetComponent<CarController>());
}

void GameManager::AnEnemyisDead(bool isMissile) {
    LevelManager* level = nullptr;
    if (InRange(CurrentLevel, Levels) && Levels[CurrentLevel])
        level = Levels[CurrentLevel]->GetComponent<LevelManager>();
    if (level) {
        ++level->DeadEnemies;
        if (isMissile) ++level->MissileKills;
    }

    if (!isMissile && PlayerCar) {
        // A ramming kill happens at the player's car, so that is where it explodes.
        auto* health = PlayerCar->GetComponent<HealthManager>();
        if (health && health->ExplosionParticle)
            if (auto* boom = health->ExplosionParticle->GetComponent<ParticleEffect>())
                boom->Play();
    }

    if (level) {
        if (level->CurrentEnemies < level->TotalEnemies &&
            level->DeadEnemies < level->TotalEnemies) {
            level->SpawnAnotherEnemy();
        } else if (level->DeadEnemies >= level->TotalEnemies) {
            if (auto* ui = FindObjectOfType<UIController>()) ui->BeginResult(true);
        }
    }

    if (!isMissile) {
        // The kill is shown in the cinematic view for its four seconds, whatever mode the
        // player's camera button has chosen; the reset then gives the player that mode back.
        if (auto* camera = CameraOf(*this)) camera->StageCinematic(kCameraResetDelay);
        StartCoroutine(SlowMotion());
        Invoke("ResetCamera", kCameraResetDelay);
    }
    GetDevice().Vibrate();
}

Routine GameManager::SlowMotion() {
    Time::SetTimeScale(kSlowMotionScale);
    co_await WaitForSecondsRealtime{kSlowMotionSeconds};
    // A pause pressed during the slow motion set 0 and must stay paused.
    if (Time::timeScale() == kSlowMotionScale) Time::SetTimeScale(1);
}

// A player who switched the camera away meanwhile keeps the view, and a later kill still
// being shown keeps its own.
void GameManager::ResetCamera() {
    if (auto* camera = CameraOf(*this)) camera->EndStaging();
}

}  // namespace ry
