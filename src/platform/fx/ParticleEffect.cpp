/*
 * Times a burst on the scaled clock from Play until its duration runs out, then ends it and can
 * destroy its object.
 */
#include "platform/fx/ParticleEffect.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace ry {

void ParticleEffect::Play() {
    if (!gameObject().activeInHierarchy()) return;
    playing_ = true;
    elapsed_ = 0;
    ++playCount_;
}

void ParticleEffect::Stop() {
    playing_ = false;
}

void ParticleEffect::Awake() {
    if (playOnAwake) Play();
}

void ParticleEffect::Update() {
    if (!playing_) return;
    elapsed_ += Time::deltaTime();
    // A looping effect never gets past this line, so destroyWhenDone does not apply to it.
    if (loop || elapsed_ + 1e-6 < duration) return;
    playing_ = false;
    if (destroyWhenDone) gameObject().engine().Destroy(&gameObject());
}

}  // namespace ry
