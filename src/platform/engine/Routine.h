#pragma once
// Routines: C++20 coroutines run by the engine once a frame, after Update.
//
//   Routine HealthManager::PickedPowerUp() {
//       hasPowerPick = true;
//       co_await WaitForSeconds{10};
//       hasPowerPick = false;
//   }
//   ...
//   StartCoroutine(PickedPowerUp());
//
// Every wait lasts into a later frame than the one it began in, wherever in the frame that was.
// A routine belongs to the component that started it and ends, never to be resumed, when
// that component's object is deactivated or removed (which includes its scene unloading).
// With g++ 12: one co_await per statement, parameters by value, no coroutine lambdas.
#include <coroutine>
#include <exception>
#include <utility>

namespace ry {

enum class WaitKind { None, NextFrame, Scaled, Realtime, Condition };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;                    // scaled or real time the wait ends
        bool (*condition)(void*) = nullptr;  // WaitKind::Condition: resume once it holds
        void* conditionArg = nullptr;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle Release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

// Waits this many seconds of game time (stopped while Time::timeScale() is 0).
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits this many seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};

// Resumes in the first routine pass in which `done(arg)` holds (net requests, ad loads).
struct WaitUntil {
    bool (*done)(void*) = nullptr;
    void* arg = nullptr;
    bool await_ready() const noexcept { return done && done(arg); }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::Condition;
        h.promise().condition = done;
        h.promise().conditionArg = arg;
    }
    void await_resume() const noexcept {}
};

}  // namespace ry
