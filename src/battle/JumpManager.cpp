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
    // The jump is shown in the cinematic view for four seconds, then the player's own mode
    // comes back.
    if (auto* camera = FindObjectOfType<VehicleCamera>()) camera->StageCinematic(kCameraResetDelay);
    Invoke("ResetCamera", kCameraResetDelay);
}

// A player who switched the camera away meanwhile keeps the view; the zone then stays fired
// for the rest of the level. A kill staged during the jump keeps the cinematic view for its
// own time, and the zone is ready again all the same.
void JumpManager::ResetCamera() {
    auto* camera = FindObjectOfType<VehicleCamera>();
    if (!camera || camera->cameraMode != CameraMode::Cinematic) return;
    camera->EndStaging();
    isCalled = false;
}

}  // namespace ry
