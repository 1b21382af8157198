#include "scene/PlayerOnEnable.h"

#include <cstddef>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "progress/Keys.h"

namespace ry {

void PlayerOnEnable::Start() {
    CarNo = Prefs().GetInt(keys::CurrentCar, 0);
    // A store edited from outside may name a car this scene has no model for.
    if (CarNo < 0 || static_cast<std::size_t>(CarNo) >= Cars.size()) return;
    if (Cars[CarNo]) Cars[CarNo]->SetActive(true);
}

}  // namespace ry
