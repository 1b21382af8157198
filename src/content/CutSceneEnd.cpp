/*
 * Each time the component is enabled, a coroutine waits out `duration` and then calls CutSceneOff
 * on the GameManager, if there is one.
 */
#include "content/CutSceneEnd.h"

#include "battle/GameManager.h"
#include "platform/engine/Engine.h"

namespace ry {

void CutSceneEnd::OnEnable() {
    StartCoroutine(EndAfterDuration());
}

Routine CutSceneEnd::EndAfterDuration() {
    co_await WaitForSeconds{duration};
    GameManager* gm = GameManager::intance ? GameManager::intance : FindObjectOfType<GameManager>();
    if (gm) gm->CutSceneOff();
}

}  // namespace ry
