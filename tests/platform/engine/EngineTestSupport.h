#pragma once
// Shared pieces of the engine tests: a component that journals every engine call it gets and
// runs hooks the test sets, and a fixture that owns one engine per test.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"

namespace ry::enginetest {

constexpr double kFrame = 1.0 / 60.0;

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> entries;
    return entries;
}

inline void Note(std::string entry) {
    Journal().push_back(std::move(entry));
}

// The journal entries that start with `prefix` ("a." for everything object a's probe saw).
inline std::vector<std::string> Only(std::string_view prefix) {
    std::vector<std::string> out;
    for (auto& e : Journal())
        if (std::string_view(e).substr(0, prefix.size()) == prefix) out.push_back(e);
    return out;
}

inline long Count(std::string_view entry) {
    return std::count(Journal().begin(), Journal().end(), entry);
}

// Records "<id>.<Call>" for every engine call; each call may also run a hook.
class Probe : public Component {
public:
    using Hook = std::function<void(Probe&)>;

    explicit Probe(std::string id = "p") : id(std::move(id)) {
        RegisterInvokable("Ping", [this] { Note(this->id + ".Ping"); });
        RegisterInvokable("Pong", [this] { Note(this->id + ".Pong"); });
    }

    std::string id;
    Hook onAwake, onEnable, onStart, onFixedUpdate, onUpdate, onLateUpdate, onGUI, onDisable,
        onDestroy;
    std::function<void(Probe&, Collider&)> onTrigger;

    void Awake() override { Run("Awake", onAwake); }
    void OnEnable() override { Run("OnEnable", onEnable); }
    void Start() override { Run("Start", onStart); }
    void FixedUpdate() override { Run("FixedUpdate", onFixedUpdate); }
    void Update() override { Run("Update", onUpdate); }
    void LateUpdate() override { Run("LateUpdate", onLateUpdate); }
    void OnGUI() override { Run("OnGUI", onGUI); }
    void OnDisable() override { Run("OnDisable", onDisable); }
    void OnDestroy() override { Run("OnDestroy", onDestroy); }
    void OnTriggerEnter(Collider& other) override {
        Note(id + ".OnTriggerEnter(" + other.name() + ")");
        if (onTrigger) onTrigger(*this, other);
    }

private:
    void Run(const char* call, const Hook& hook) {
        Note(id + "." + call);
        if (hook) hook(*this);
    }
};

// Runs routines whose frames hold a guard that writes to the runner when the frame is
// destroyed: a frame that outlives its component shows up under AddressSanitizer.
class Runner : public Component {
public:
    static inline int framesEnded = 0;  // routine frames destroyed, all runners together

    int resumed = 0;  // times one of its routines got past a wait
    bool unwound = false;

    struct Guard {
        Runner* owner;
        ~Guard() {
            owner->unwound = true;
            ++framesEnded;
        }
    };

    Routine Every(float seconds) {
        Guard guard{this};
        for (;;) {
            co_await WaitForSeconds{seconds};
            ++resumed;
            Note(name() + ".tick");
        }
    }
    Routine EveryFrame() {
        Guard guard{this};
        for (;;) {
            co_await NextFrame{};
            ++resumed;
        }
    }
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        Journal().clear();
        Runner::framesEnded = 0;
    }

    // An object named `name` with a probe of the same id.
    Probe* Make(const std::string& name, GameObject* parent = nullptr) {
        return engine.CreateGameObject(name, parent)->AddComponent<Probe>(name);
    }
    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }

    Engine engine;
};

}  // namespace ry::enginetest
