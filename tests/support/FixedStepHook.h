#pragma once
// A stand-in for the physics world in engine tests: a system that runs the test's function at
// each fixed step, taken out of the engine when it goes.
#include <functional>
#include <utility>

#include "platform/engine/Engine.h"

namespace ry::test {

class FixedStepHook : public EngineSystem {
public:
    FixedStepHook(Engine& engine, std::function<void(float)> step)
        : engine_(engine), step_(std::move(step)) {
        engine_.AddSystem(*this);
    }
    ~FixedStepHook() override { engine_.RemoveSystem(*this); }
    FixedStepHook(const FixedStepHook&) = delete;
    FixedStepHook& operator=(const FixedStepHook&) = delete;

    void FixedStep(float dt) override { step_(dt); }

private:
    Engine& engine_;
    std::function<void(float)> step_;
};

}  // namespace ry::test
