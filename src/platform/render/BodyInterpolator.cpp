#include "platform/render/BodyInterpolator.h"

#include <algorithm>

namespace ry {
namespace {

Pose Between(const Pose& a, const Pose& b, float t) {
    return {Vec3::Lerp(a.position, b.position, t), Quat::Lerp(a.rotation, b.rotation, t)};
}

}  // namespace

Pose Carried(const Pose& x, const Pose& from, const Pose& to) {
    const Quat turn = to.rotation * from.rotation.Inverse();
    return {to.position + turn * (x.position - from.position), turn * x.rotation};
}

void BodyInterpolator::BeginFrame(int steps, float alpha) {
    ++frame_;
    steps_ = std::max(steps, 0);
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
}

Pose BodyInterpolator::Drawn(const void* key, const Pose& now) {
    auto [it, added] = bodies_.try_emplace(key);
    Entry& e = it->second;
    const bool moved = !(now.position == e.current.position && now.rotation == e.current.rotation);
    if (added || (steps_ == 0 && moved)) {
        // New, or moved by something other than a step (placed by the game): no history.
        e.previous = e.current = now;
    } else if (steps_ > 0) {
        // With several steps in one frame the one before the latest was not seen; it lies
        // on the way there.
        e.previous = steps_ == 1
                         ? e.current
                         : Between(e.current, now,
                                   static_cast<float>(steps_ - 1) / static_cast<float>(steps_));
        e.current = now;
        if ((e.current.position - e.previous.position).SqrMagnitude() >
            kSnapDistance * kSnapDistance)
            e.previous = e.current;
    }
    e.seen = frame_;
    return Between(e.previous, e.current, alpha_);
}

void BodyInterpolator::EndFrame() {
    std::erase_if(bodies_, [this](const auto& kv) { return kv.second.seen != frame_; });
}

}  // namespace ry
