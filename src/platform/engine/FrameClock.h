#pragma once
// Turns a frame's real duration into fixed physics steps. A pure object: no clock inside.

namespace ry {

class FrameClock {
public:
    struct Advance {
        int fixedSteps = 0;   // fixed steps to run this frame
        double scaledDt = 0;  // game time this frame adds (less what a capped catch-up drops)
        double alpha = 0;     // fraction of a step left over, for interpolating what is drawn
    };

    // maxDt caps one frame's real time (a breakpoint or a stall does not become a jump);
    // maxSteps caps catch-up so a slow machine slows the game instead of spiralling.
    explicit FrameClock(double fixedDt = 0.02, double maxDt = 0.25, int maxSteps = 8)
        : fixedDt_(fixedDt), maxDt_(maxDt), maxSteps_(maxSteps) {}

    Advance Step(double realDt, double timeScale);

    double fixedDt() const { return fixedDt_; }
    double accumulated() const { return accumulator_; }
    void SetAccumulated(double seconds) { accumulator_ = seconds; }

private:
    double fixedDt_;
    double maxDt_;
    int maxSteps_;
    double accumulator_ = 0;
};

}  // namespace ry
