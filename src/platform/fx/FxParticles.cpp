/*
 * Keeps the engine's visual effects in bounded lists and works out the camera shake. Emit and Mark
 * share Push, which overwrites in a circle once a list is full; Leave shifts its short list
 * instead. The shake is stored as start, strength and length, from which ShakeAt derives the
 * offset.
 */
#include "platform/fx/FxParticles.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

namespace ry {

FxParticles& FxParticles::Of(Engine& engine) {
    return engine.State<FxParticles>();
}

template <class T>
void FxParticles::Push(std::vector<T>& ring, std::size_t& next, std::size_t cap, const T& item) {
    if (ring.size() < cap) {
        ring.push_back(item);
        return;
    }
    // At the cap `next` is the oldest slot, so order in the vector no longer follows age.
    ring[next] = item;
    next = (next + 1) % cap;
}

void FxParticles::Emit(const FxParticle& p) {
    Push(particles_, nextParticle_, kMaxParticles, p);
}

void FxParticles::Mark(const FxDecal& d) {
    Push(decals_, nextDecal_, kMaxDecals, d);
}

void FxParticles::Leave(FxWreck w) {
    // Only the latest few: a wreck is a moment's sight, not scenery.
    constexpr std::size_t kMaxWrecks = 8;
    if (wrecks_.size() >= kMaxWrecks) wrecks_.erase(wrecks_.begin());
    wrecks_.push_back(std::move(w));
}

void FxParticles::Shake(double now, float strength, float seconds) {
    if (strength <= 0 || seconds <= 0) return;
    const Vec2 current = ShakeAt(now);
    if (std::hypot(current.x, current.y) > strength && now - shakeStart_ < shakeSeconds_) return;
    shakeStart_ = now;
    shakeStrength_ = strength;
    shakeSeconds_ = seconds;
}

Vec2 FxParticles::ShakeAt(double now) const {
    const double t = now - shakeStart_;
    if (t < 0 || t >= shakeSeconds_) return {};
    const float fade = 1 - static_cast<float>(t) / shakeSeconds_;
    // Squared fade: halfway through a 0.4 m shake, 0.1 m of amplitude is left.
    const float a = shakeStrength_ * fade * fade;
    const auto ft = static_cast<float>(t);
    // Two unrelated wobbles, so the view shakes rather than swings.
    return {a * std::sin(ft * 71.0f) * std::cos(ft * 23.0f), a * std::sin(ft * 53.0f + 1.3f)};
}

void FxParticles::Clear() {
    particles_.clear();
    decals_.clear();
    wrecks_.clear();
    // The cursors restart with the emptied lists, or the first overwrite after a refill could miss
    // the oldest entry.
    nextParticle_ = nextDecal_ = 0;
    shakeStart_ = -1e9;
}

}  // namespace ry
