#pragma once
// The battle controller: starts the battle from the stored choices, spawns the player's car,
// runs the intro cut scene, and is where enemy deaths arrive.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"

namespace ry {

class GameObject;

class GameManager : public Component {
public:
    GameManager();

    std::vector<Prefab> PlayerCars;
    std::vector<Ref<GameObject>> Levels;
    int CurrentCar = 0;
    int CurrentLevel = 0;
    Ref<GameObject> PlayerCar;
    static inline GameManager* intance = nullptr;
    int RandomNumber = 0;
    std::vector<Ref<GameObject>> CutScene;
    Ref<GameObject> CamreaOn;
    Ref<GameObject> Fade;
    Ref<GameObject> OffConves;

    void Start() override;  // the start sequence
    void OnDestroy() override;

    void Onstart();
    void CutSceneOff();
    void AnEnemyisDead(bool isMissile);
    void ResetCamera();

private:
    void SpawnPlayer();
    Routine SlowMotion();
};

}  // namespace ry
