/*
 * Looks up the player's car once at start, then turns toward its current position every frame;
 * without a target nothing turns.
 */
#include "scene/LookAtScript.h"

#include "battle/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace ry {

void LookAtScript::Start() {
    GameManager* gm = GameManager::intance ? GameManager::intance : FindObjectOfType<GameManager>();
    if (gm) target = gm->PlayerCar;
}

void LookAtScript::Update() {
    if (target) transform().LookAt(target->transform().position());
}

}  // namespace ry
