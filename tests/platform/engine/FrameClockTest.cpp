// The frame clock: real frame time in, fixed steps and the interpolation remainder out.
#include "platform/engine/FrameClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"

namespace ry {
namespace {

// The expected count is frameDt * timeScale * frames / 0.02. HalfSpeed, for example, gives 1/60 *
// 0.5 * 60 = 0.5 s of game time, which is 25 steps.
struct StepCase {
    const char* name;
    double frameDt;
    double timeScale;
    int frames;
    int steps;
};

class FrameClockSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(FrameClockSteps, CountsFixedStepsOverManyFrames) {
    const StepCase& c = GetParam();
    FrameClock clock(0.02, 0.25, 8);
    int steps = 0;
    double scaled = 0;
    for (int i = 0; i < c.frames; ++i) {
        auto adv = clock.Step(c.frameDt, c.timeScale);
        steps += adv.fixedSteps;
        scaled += adv.scaledDt;
        // The remainder stays below one whole step; a full step left over should have been run in
        // this frame.
        EXPECT_GE(adv.alpha, 0.0);
        EXPECT_LT(adv.alpha, 1.0);
    }
    EXPECT_EQ(steps, c.steps);
    // None of these frames is long enough to reach the catch-up cap, so no game time may be lost.
    EXPECT_NEAR(scaled, c.frameDt * c.timeScale * c.frames, 1e-9);
}

// Every total falls exactly on a step boundary, while 1/60 has no exact binary form. A sum that
// rounds slightly short must not cost a step, such as 2999 instead of 3000 over sixty seconds.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameClockSteps,
    ::testing::Values(StepCase{"SixtyFramesAtFullSpeed", 1.0 / 60, 1.0, 60, 50},
                      StepCase{"SixtySecondsAtFullSpeed", 1.0 / 60, 1.0, 3600, 3000},
                      StepCase{"HalfSpeed", 1.0 / 60, 0.5, 60, 25},
                      StepCase{"Paused", 1.0 / 60, 0.0, 60, 0},
                      StepCase{"ThirtyFps", 1.0 / 30, 1.0, 30, 50},
                      StepCase{"ExactlyOneStepAFrame", 0.02, 1.0, 50, 50},
                      StepCase{"DoubleSpeed", 1.0 / 60, 2.0, 60, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// The first 0.005 s is a quarter of a step. Adding 0.025 makes 0.03: one step runs and 0.01 stays,
// half a step. A frame of zero length leaves that remainder as it is.
TEST(FrameClock, TheRemainderIsTheFractionOfAStepLeftOver) {
    FrameClock clock(0.02, 0.25, 8);
    auto a = clock.Step(0.005, 1.0);
    EXPECT_EQ(a.fixedSteps, 0);
    EXPECT_NEAR(a.alpha, 0.25, 1e-9);
    auto b = clock.Step(0.025, 1.0);
    EXPECT_EQ(b.fixedSteps, 1);
    EXPECT_NEAR(b.alpha, 0.5, 1e-9);
    EXPECT_NEAR(clock.accumulated(), 0.01, 1e-12);
    auto c = clock.Step(0.0, 1.0);
    EXPECT_EQ(c.fixedSteps, 0);
    EXPECT_NEAR(c.alpha, 0.5, 1e-9);
    auto d = clock.Step(-1.0, 1.0);  // a clock going backwards adds nothing
    EXPECT_EQ(d.fixedSteps, 0);
    EXPECT_NEAR(d.scaledDt, 0.0, 1e-12);
}

// Of the ten steps due in 0.2 s, eight run and the other two are dropped, so scaledDt is 0.16 and
// the remainder is zero.
TEST(FrameClock, CatchUpIsCappedAndTheLostTimeIsNotGameTime) {
    FrameClock clock(0.02, 0.25, 8);
    auto stall = clock.Step(0.2, 1.0);  // ten steps due
    EXPECT_EQ(stall.fixedSteps, 8);
    EXPECT_NEAR(stall.scaledDt, 8 * 0.02, 1e-9) << "game time must slow with the simulation";
    EXPECT_NEAR(stall.alpha, 0.0, 1e-9);

    auto huge = clock.Step(30.0, 1.0);  // a breakpoint
    EXPECT_EQ(huge.fixedSteps, 8);
    EXPECT_LE(huge.scaledDt, 0.25);

    // Half a step is due. Had the dropped time been kept, this short frame would have run steps as
    // well.
    auto next = clock.Step(0.01, 1.0);  // no debt carried over into the next frame
    EXPECT_EQ(next.fixedSteps, 0);
    EXPECT_NEAR(next.alpha, 0.5, 1e-9);
}

// In the engine, game time and fixed time stay within one step of each other, whatever the
// frames look like.
TEST(FrameClock, EngineGameTimeNeverRunsAheadOfTheSimulation) {
    Engine engine;
    // Ordinary frames mixed with a zero one and long stalls: 0.5 s and 2 s would need 25 and 100
    // steps of 0.02 s.
    const std::vector<double> frames = {1.0 / 60, 0.5,   0.001, 0.3,  1.0 / 30, 0.0,
                                        0.19,     0.021, 2.0,   0.05, 1.0 / 144};
    // The engine is not reset between rounds, so later rounds start from the remainder the last
    // one left.
    for (int round = 0; round < 3; ++round)
        for (double dt : frames) {
            engine.Frame(dt);
            double lead = Time::time() - Time::fixedTime();
            EXPECT_GE(lead, -1e-6) << "after a frame of " << dt;
            EXPECT_LT(lead, 0.02 + 1e-6) << "after a frame of " << dt;
            // The render alpha is the same lead, expressed as a fraction of a step.
            EXPECT_NEAR(engine.renderAlpha(), lead / 0.02, 1e-3);
        }
}

}  // namespace
}  // namespace ry
