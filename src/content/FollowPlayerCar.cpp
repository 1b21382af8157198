/*
 * Checks each frame until the camera has a car, and simply tries again later while the
 * GameManager, its PlayerCar or the CarController is absent.
 */
#include "content/FollowPlayerCar.h"

#include "battle/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/VehicleCamera.h"

namespace ry {

void FollowPlayerCar::Update() {
    auto* camera = gameObject().GetComponent<VehicleCamera>();
    if (!camera || camera->playerCar) return;
    GameManager* gm = GameManager::intance;
    if (!gm || !gm->PlayerCar) return;
    if (auto* car = gm->PlayerCar->GetComponent<CarController>()) camera->SetTarget(car);
}

}  // namespace ry
