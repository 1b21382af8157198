/*
 * Asks the device to quit as soon as the component starts.
 */
#include "frontend/QuitManager.h"

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"

namespace ry {

void QuitManager::Start() {
    GetDevice().Quit();
}

}  // namespace ry
