#include "frontend/ShowroomBackdrop.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/fx/VirtualCamera.h"

namespace ry {
namespace {

// Above every car's shot while the garage is shut, below all of them while it shows.
constexpr int kBackdropPriority = 30;
constexpr int kGaragePriority = 0;
constexpr float kTau = 6.2831853f;

}  // namespace

void ShowroomBackdrop::Update() {
    VirtualCamera* camera = shot.get();
    if (!camera) return;
    camera->priority = garage && garage->activeInHierarchy() ? kGaragePriority : kBackdropPriority;
    // Real time: the sweep goes on at its pace whatever the game's clock does.
    const float t = static_cast<float>(Time::unscaledTime());
    const float angle = period > 0 ? sweep * std::sin(kTau * t / period) : 0;
    Transform& at = camera->transform();
    at.localPosition = target + Vec3{std::sin(angle) * radius, height, std::cos(angle) * radius};
    at.localRotation = Quat::LookRotation(target - at.localPosition);
}

}  // namespace ry
