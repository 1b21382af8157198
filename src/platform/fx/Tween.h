#pragma once
// Moves, turns or scales its own object over a short time (a launcher rising on a car, a
// pulsing claim button). Local values; scaled time, so it freezes with the game.
//
// The start is `from` when set, else the value the object had when the tween was first
// played (or rewound). The end is `to` when set, else start + `by`.
// Rotation values are Euler degrees (Quat::Euler order). With a start given as Euler angles
// (`from` set) the angles themselves are blended, so a spin of 360 turns fully; with the start
// taken from the object, `by` turns on top of it and `to` blends the shortest way.
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ry {

enum class TweenProperty { Position, Rotation, Scale };
enum class Ease { Linear, InQuad, OutQuad, InOutQuad };
enum class TweenLoop { Once, Restart, PingPong };

class Tween : public Component {
public:
    TweenProperty property = TweenProperty::Position;
    std::optional<Vec3> from;
    std::optional<Vec3> to;
    Vec3 by{};
    float duration = 0.5f;  // seconds; 0 or less jumps to the end
    Ease ease = Ease::OutQuad;
    TweenLoop loop = TweenLoop::Once;
    bool playOnStart = false;

    // Plays forward from where it is (a finished tween stays finished: Rewind first, or
    // Restart).
    void Play();
    // Jumps back to the start and stops.
    void Rewind();
    // Rewind and Play.
    void Restart();
    // Holds where it is; Play goes on from there.
    void Pause();

    float progress() const { return progress_; }  // 0..1 through the current run
    bool isPlaying() const { return playing_; }
    bool isComplete() const { return progress_ >= 1.0f && loop == TweenLoop::Once; }
    int playCount() const { return playCount_; }  // calls of Play and Restart

    // The eased fraction for a time fraction t in 0..1.
    static float Evaluate(Ease ease, float t);

    void Start() override;
    void Update() override;

private:
    void Capture();
    void Apply();

    bool captured_ = false;
    Vec3 base_{};
    Quat baseRotation_{};
    bool playing_ = false;
    bool backwards_ = false;  // the return half of a ping-pong
    float progress_ = 0;
    double elapsed_ = 0;  // seconds into the current run
    int playCount_ = 0;
};

}  // namespace ry
