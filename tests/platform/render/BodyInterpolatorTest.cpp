#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/FrameClock.h"
#include "platform/render/BodyInterpolator.h"

namespace ry {
namespace {

constexpr float kStep = 0.02f;
const int kBody = 0;

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A body crossing the arena at a steady speed, stepped by the engine's own frame clock and
// drawn at several frame rates: what is drawn moves the same distance every frame (smooth,
// whatever the rate) and lags the game by exactly one step.
TEST(BodyInterpolator, SteadyMotionIsDrawnSmoothlyOneStepBehindAtAnyFrameRate) {
    for (double fps : {30.0, 50.0, 60.0, 75.0, 144.0, 240.0}) {
        SCOPED_TRACE(fps);
        FrameClock clock(kStep);
        BodyInterpolator bodies;
        const float speed = 20;  // m/s
        int stepsRun = 0;
        double frameTime = 0;
        float lastX = 0;
        for (int frame = 0; frame < 200; ++frame) {
            const FrameClock::Advance adv = clock.Step(1.0 / fps, 1.0);
            stepsRun += adv.fixedSteps;
            frameTime += 1.0 / fps;
            const Pose now{{speed * kStep * static_cast<float>(stepsRun), 0, 0}, {}};
            bodies.BeginFrame(adv.fixedSteps, static_cast<float>(adv.alpha));
            const Pose drawn = bodies.Drawn(&kBody, now);
            bodies.EndFrame();
            if (frame < 10) {
                lastX = drawn.position.x;
                continue;  // the first steps have no history yet
            }
            EXPECT_NEAR(drawn.position.x, speed * static_cast<float>(frameTime - kStep), 1e-3f)
                << "frame " << frame;
            EXPECT_NEAR(drawn.position.x - lastX, speed / static_cast<float>(fps), 1e-3f)
                << "frame " << frame;
            lastX = drawn.position.x;
        }
    }
}

TEST(BodyInterpolator, TurnsTheShortWayBetweenSteps) {
    BodyInterpolator bodies;
    bodies.BeginFrame(1, 0);
    bodies.Drawn(&kBody, {{}, Quat::AngleAxis(350, Vec3::up())});
    bodies.BeginFrame(1, 0.5f);
    const Pose drawn = bodies.Drawn(&kBody, {{}, Quat::AngleAxis(10, Vec3::up())});
    // Halfway from -10 to +10 degrees is straight ahead, not round the back.
    ExpectNear(drawn.rotation * Vec3::forward(), Vec3::forward());
}

// What is drawn where it is, with no gliding: a body seen for the first time, one placed by
// the game between steps, one moved further in a step than any car drives.
TEST(BodyInterpolator, NewAndPlacedBodiesAreDrawnWhereTheyAre) {
    struct Case {
        const char* name;
        int steps;
        Vec3 to;
    };
    for (const Case& c :
         {Case{"placed between steps", 0, {3, 0, 0}},
          Case{"teleported in a step", 1, {BodyInterpolator::kSnapDistance + 1, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        BodyInterpolator bodies;
        bodies.BeginFrame(1, 0.5f);
        ExpectNear(bodies.Drawn(&kBody, {{}, {}}).position, {});  // new: where it is
        bodies.BeginFrame(c.steps, 0.5f);
        ExpectNear(bodies.Drawn(&kBody, {c.to, {}}).position, c.to);
    }
}

TEST(BodyInterpolator, SeveralStepsInOneFrameInterpolateFromTheStepBeforeTheLatest) {
    BodyInterpolator bodies;
    bodies.BeginFrame(1, 0);
    bodies.Drawn(&kBody, {{0, 0, 0}, {}});
    bodies.BeginFrame(3, 0.5f);
    // Steps at 1, 2, 3 m: drawn halfway between the second and the third.
    ExpectNear(bodies.Drawn(&kBody, {{3, 0, 0}, {}}).position, {2.5f, 0, 0});
    // A paused game (no steps) keeps drawing the same place.
    bodies.BeginFrame(0, 0.5f);
    ExpectNear(bodies.Drawn(&kBody, {{3, 0, 0}, {}}).position, {2.5f, 0, 0});
}

TEST(BodyInterpolator, ABodyGoneForAFrameStartsAfresh) {
    BodyInterpolator bodies;
    bodies.BeginFrame(1, 0);
    bodies.Drawn(&kBody, {{0, 0, 0}, {}});
    bodies.EndFrame();
    bodies.BeginFrame(1, 0);
    bodies.EndFrame();  // not asked for: forgotten
    bodies.BeginFrame(1, 0.5f);
    ExpectNear(bodies.Drawn(&kBody, {{4, 0, 0}, {}}).position, {4, 0, 0});
}

// A wheel a metre right of its car's centre stays there as the car is drawn turned.
TEST(BodyInterpolator, WhatABodyCarriesMovesAndTurnsWithIt) {
    const Pose from{{10, 0, 0}, {}};
    const Pose to{{12, 0, 0}, Quat::AngleAxis(90, Vec3::up())};
    const Pose wheel{{11, 0, 0}, {}};
    const Pose carried = Carried(wheel, from, to);
    ExpectNear(carried.position, to.position + to.rotation * Vec3{1, 0, 0});
    ExpectNear(carried.rotation * Vec3::forward(), to.rotation * Vec3::forward());
}

}  // namespace
}  // namespace ry
