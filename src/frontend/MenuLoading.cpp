/*
 * Waits out a fixed time in a coroutine begun by Start, then switches to the menu scene.
 */
#include "frontend/MenuLoading.h"

#include "platform/engine/Engine.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry {

void MenuLoading::Start() {
    StartCoroutine(LoadScene());
}

Routine MenuLoading::LoadScene() {
    co_await WaitForSeconds{kWait};
    ry::LoadScene(static_cast<int>(SceneId::Menu));
}

}  // namespace ry
