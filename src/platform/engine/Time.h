#pragma once
// The frame's clocks, written by the engine at each frame and fixed step. Game code reads
// these and writes timeScale; it never reads the wall clock.

namespace ry {

struct Time {
    static inline float timeScale = 1.0f;  // 0 pauses game time; fixed steps stop too
    static inline float deltaTime = 0.0f;  // scaled; the fixed step length inside a fixed step
    static inline float unscaledDeltaTime = 0.0f;
    static inline float fixedDeltaTime = 0.02f;
    static inline double time = 0.0;          // scaled seconds since the engine started
    static inline double unscaledTime = 0.0;  // real seconds since the engine started
    static inline double fixedTime = 0.0;
    static inline long frameCount = 0;

    static void Reset() {
        timeScale = 1.0f;
        deltaTime = unscaledDeltaTime = 0.0f;
        fixedDeltaTime = 0.02f;
        time = unscaledTime = fixedTime = 0.0;
        frameCount = 0;
    }
};

}  // namespace ry
