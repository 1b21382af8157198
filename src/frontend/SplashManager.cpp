#include "frontend/SplashManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "progress/Keys.h"
#include "progress/SceneId.h"

namespace ry {

// Nothing is remembered: the consent panel greets every launch.
void SplashManager::AcceptGDPR() {
    SetActive(GDPRPanel, false);
    LoadScene(static_cast<int>(SceneId::Loading));
}

}  // namespace ry
