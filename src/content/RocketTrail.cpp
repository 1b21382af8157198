#include "content/RocketTrail.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/fx/FxParticles.h"
#include "platform/sound/AudioListener.h"
#include "platform/sound/SoundBus.h"
#include "platform/store/PreferenceStore.h"
#include "progress/Keys.h"

namespace ry {

void RocketTrail::Start() {
    last_ = transform().position();
    started_ = true;
}

void RocketTrail::LateUpdate() {
    // Kept for the blast, which may come while the scene is torn down, when the store may be
    // gone already.
    loud_ = Prefs().GetFloat(keys::AudioVolume, keys::kDefaultVolume) * AudioListener::volume();
    if (Time::deltaTime() <= 0) return;
    const Vec3 at = transform().position();
    const Vec3 back = transform().rotation() * Vec3{0, 0, -0.7f};
    FxParticles& fx = FxParticles::Of(gameObject().engine());
    const double now = Time::time();
    auto next = [this] {
        seed_ = seed_ * 1664525u + 1013904223u;
        return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
    };
    // Puffs every half metre of the flight since the last frame, so a fast rocket leaves an
    // unbroken line.
    const float step = Vec3::Distance(at, last_);
    const int puffs = std::clamp(static_cast<int>(step / 0.5f), 1, 12);
    for (int k = 0; k < puffs; ++k) {
        const float f = (static_cast<float>(k) + next()) / static_cast<float>(puffs);
        const Vec3 p = last_ + (at - last_) * f + back;
        fx.Emit({FxKind::Smoke,
                 p,
                 {(next() - 0.5f) * 0.4f, 0.4f + next() * 0.3f, (next() - 0.5f) * 0.4f},
                 now - (1 - f) * Time::deltaTime(),
                 1.3f + 0.6f * next(),
                 0.18f,
                 0.9f,
                 -0.2f,
                 0.6f,
                 {0.78f, 0.76f, 0.74f, 0.55f}});
    }
    fx.Emit({FxKind::Flame, at + back, {}, now, 0.09f, 0.45f, 0.2f, 0, 0, {1.0f, 0.7f, 0.3f, 1}});
    last_ = at;
}

void RocketTrail::OnDestroy() {
    if (!started_) return;
    SoundBus::Of(gameObject().engine()).Play("sfx/explosion", 0.9f * loud_);
}

}  // namespace ry
