/*
 * Advances one clip's position by scaled frame time while it plays, then stops or wraps at its
 * length.
 */
#include "platform/fx/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"

namespace ry {

void Animation::Play() {
    playing_ = true;
    time_ = 0;
}

void Animation::Stop() {
    playing_ = false;
    time_ = 0;
}

void Animation::OnEnable() {
    if (playAutomatically) Play();
}

void Animation::Update() {
    if (!playing_) return;
    time_ += Time::deltaTime();
    if (time_ + 1e-6 < length) return;
    if (!loop) {
        playing_ = false;
        time_ = length > 0 ? length : 0.0;
    } else if (length > 0) {
        // Drops all finished runs at once: 2.3 s into a 1 s clip leaves 0.3. The max stops the
        // slack from giving a negative time.
        time_ = std::max(0.0, time_ - length * std::floor((time_ + 1e-6) / length));
    } else {
        time_ = 0;
    }
}

}  // namespace ry
