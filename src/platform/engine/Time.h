#pragma once
// The frame's clocks. Each engine owns its own (a new engine starts at zero, so a test never
// resets anything); the engine writes them at each frame and fixed step. Game code reads them
// and sets the time scale; it never reads the wall clock.

namespace ry {

struct TimeState {
    float timeScale = 1.0f;  // 0 pauses game time; fixed steps stop too
    float deltaTime = 0.0f;  // scaled; the fixed step length inside a fixed step
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    double time = 0.0;          // scaled seconds since the engine started
    double unscaledTime = 0.0;  // real seconds since the engine started
    double fixedTime = 0.0;
    long frameCount = 0;

    bool operator==(const TimeState&) const = default;
};

// The clocks of the running engine.
class Time {
public:
    static float timeScale() { return current_->timeScale; }
    static void SetTimeScale(float scale) { current_->timeScale = scale; }
    static float deltaTime() { return current_->deltaTime; }
    static float unscaledDeltaTime() { return current_->unscaledDeltaTime; }
    static float fixedDeltaTime() { return current_->fixedDeltaTime; }
    static double time() { return current_->time; }
    static double unscaledTime() { return current_->unscaledTime; }
    static double fixedTime() { return current_->fixedTime; }
    static long frameCount() { return current_->frameCount; }

private:
    friend class Engine;
    // Outside any engine the clocks stand still at zero.
    static inline TimeState idle_{};
    static inline TimeState* current_ = &idle_;
};

}  // namespace ry
