/*
 * Turns scaled frame time into a progress of 0 to 1 and writes the eased value to one local
 * property of the object. Capture stores the object's starting value before the first Apply, which
 * computes each pose from that value and the progress, not from the previous frame. Update ends or
 * wraps a run. Play and Rewind also apply at once, so the object is in place before the next
 * Update.
 */
#include "platform/fx/Tween.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace ry {

float Tween::Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

void Tween::Capture() {
    // Only the first call records, so replaying a `by` tween does not add its offset again.
    if (captured_) return;
    captured_ = true;
    Transform& t = transform();
    switch (property) {
        case TweenProperty::Position:
            base_ = t.localPosition;
            break;
        case TweenProperty::Scale:
            base_ = t.localScale;
            break;
        case TweenProperty::Rotation:
            baseRotation_ = t.localRotation;
            break;
    }
}

void Tween::Apply() {
    // On the way back the fraction runs from 1 to 0 before easing, so the same curve is retraced.
    const float e = Evaluate(ease, backwards_ ? 1 - progress_ : progress_);
    Transform& t = transform();
    if (property == TweenProperty::Rotation) {
        if (from) {
            Vec3 end = to ? *to : *from + by;
            Vec3 a = Vec3::Lerp(*from, end, e);
            t.localRotation = Quat::Euler(a.x, a.y, a.z);
        } else if (to) {
            t.localRotation = Quat::Lerp(baseRotation_, Quat::Euler(to->x, to->y, to->z), e);
        } else {
            Vec3 a = by * e;
            t.localRotation = (baseRotation_ * Quat::Euler(a.x, a.y, a.z)).Normalized();
        }
        return;
    }
    const Vec3 start = from ? *from : base_;
    const Vec3 end = to ? *to : start + by;
    const Vec3 v = Vec3::Lerp(start, end, e);
    if (property == TweenProperty::Position)
        t.localPosition = v;
    else
        t.localScale = v;
}

void Tween::Play() {
    ++playCount_;
    Capture();
    if (isComplete()) return;
    if (duration <= 0) {
        // Nothing to animate over: land on the end at once.
        playing_ = false;
        backwards_ = false;
        elapsed_ = 0;
        progress_ = 1;
    } else {
        playing_ = true;
    }
    Apply();
}

void Tween::Rewind() {
    // Apply reads the base, so a Rewind before the first Play must record it first.
    Capture();
    playing_ = false;
    backwards_ = false;
    progress_ = 0;
    elapsed_ = 0;
    Apply();
}

void Tween::Restart() {
    Rewind();
    Play();
}

void Tween::Pause() {
    playing_ = false;
}

void Tween::Start() {
    if (playOnStart && !playing_) Play();
}

void Tween::Update() {
    if (!playing_) return;
    if (duration <= 0) {
        progress_ = 1;
        playing_ = false;
        Apply();
        return;
    }
    // Seconds in double, with a hair of slack: thirty frames of 1/60 s end a 0.5 s tween on
    // the thirtieth frame, not the thirty-first.
    elapsed_ += Time::deltaTime();
    double runs = (elapsed_ + 1e-6) / duration;
    if (runs < 1) {
        progress_ = static_cast<float>(elapsed_ / duration);
    } else if (loop == TweenLoop::Once) {
        progress_ = 1;
        elapsed_ = duration;
        playing_ = false;
    } else {
        const int whole = static_cast<int>(runs);
        // Drops all finished runs at once: 1.2 s into a 0.5 s tween, `whole` is 2, leaving 0.2 s
        // and a progress of 0.4. The max covers a run that the slack counted as finished slightly
        // early.
        elapsed_ = std::max(0.0, elapsed_ - whole * static_cast<double>(duration));
        progress_ = static_cast<float>(elapsed_ / duration);
        // An even number of finished runs leaves the direction as it was.
        if (loop == TweenLoop::PingPong && whole % 2 == 1) backwards_ = !backwards_;
    }
    Apply();
}

}  // namespace ry
