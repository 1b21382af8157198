#pragma once
// Where to draw rigid bodies between fixed steps. Physics moves a body only at a fixed step
// (50 a second), so a frame shown at any other rate would see it stand and jump; drawn between
// its poses of the last two steps, by the fraction of a step since the latest one, it moves
// smoothly at any frame rate, one step behind the game. Only what is drawn moves: the game's
// state is never touched, so headless runs stay the same.
#include <unordered_map>

#include "platform/engine/Math.h"

namespace ry {

struct Pose {
    Vec3 position{};
    Quat rotation{};
};

// `x` moved rigidly along with a body that is at `from` and is drawn at `to` (a wheel or a
// bar over a car goes where its car is drawn).
Pose Carried(const Pose& x, const Pose& from, const Pose& to);

class BodyInterpolator {
public:
    // A body that moves further than this in one step was placed, not moved: it is drawn
    // where it is, without gliding across the arena.
    static constexpr float kSnapDistance = 10;

    // A new frame: `steps` fixed steps ran since the last one; `alpha` is the fraction of a
    // step that has passed since the latest.
    void BeginFrame(int steps, float alpha);
    // Where to draw the body `key` this frame; `now` is its pose after the latest step.
    Pose Drawn(const void* key, const Pose& now);
    // Forgets the bodies not asked for since BeginFrame (gone, or no longer bodies).
    void EndFrame();

private:
    struct Entry {
        Pose previous, current;
        long seen = 0;
    };
    std::unordered_map<const void*, Entry> bodies_;
    long frame_ = 0;
    int steps_ = 0;
    float alpha_ = 0;
};

}  // namespace ry
