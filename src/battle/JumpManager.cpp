#include "battle/JumpManager.h"

#include "battle/BattleRules.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleCamera.h"

namespace ry {
namespace {

constexpr float kCameraResetDelay = 4.0f;

}  // namespace

JumpManager::JumpManager() {
    RegisterInvokable("ResetCamera", &JumpManager::ResetCamera);
}

void JumpManager::OnTriggerEnter(Collider& other) {
    GameObject& root = other.transform().root().gameObject();
    if (!root.CompareTag(tags::Player) || isCalled) return;
    isCalled = true;
    if (auto* camera = FindObjectOfType<VehicleCamera>()) {
        camera->cameraMode = CameraMode::Cinematic;
        camera->ChangeCamera();
    }
    Invoke("ResetCamera", kCameraResetDelay);
}

// A player who switched the camera away meanwhile keeps the view; the zone then stays fired
// for the rest of the level.
void JumpManager::ResetCamera() {
    auto* camera = FindObjectOfType<VehicleCamera>();
    if (!camera || camera->cameraMode != CameraMode::Cinematic) return;
    camera->ChangeCamera();
    isCalled = false;
}

}  // namespace ry
