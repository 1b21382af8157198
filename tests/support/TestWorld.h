#pragma once
// A fresh engine with an in-memory store and a recording device: what a game test needs.
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/device/FakeDevice.h"
#include "platform/engine/Engine.h"
#include "platform/store/MemoryPreferenceStore.h"

namespace ry::test {

inline constexpr double kFrame = 1.0 / 60.0;

struct TestWorld {
    explicit TestWorld(EngineConfig config = {}) : engine(config), device(engine.events()) {
        engine.SetStore(&store);
        engine.SetDevice(&device);
    }

    // Runs frames of 1/60 s real time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // Runs frames until `seconds` of real time have passed.
    void Wait(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // The object at `path`; a missing one fails the test with the path.
    GameObject& At(const std::string& path) {
        GameObject* o = engine.FindPath(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }

    Engine engine;
    MemoryPreferenceStore store;
    FakeDevice device;
};

}  // namespace ry::test
